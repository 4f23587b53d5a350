// Fade100: the foreground window is opaque again.
#include "fade_constants.h"
#include "layered.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The function is never called here; finding it only tells that the
    // system has layered windows, so that all four warn alike where it has none.
    LayeredTarget target;
    if (!openLayeredTarget(target)) return 0;
    LONG style = GetWindowLongA(target.window, GWL_EXSTYLE);
    SetWindowLongA(target.window, GWL_EXSTYLE, style & ~WS_EX_LAYERED);
    // Without the bit the window would keep showing its last layered picture
    // until something else repaints it.
    RedrawWindow(target.window, nullptr, nullptr, kRepaintFlags);
    FreeLibrary(target.library);
    return 0;
}
