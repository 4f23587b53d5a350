// Fade100: the foreground window is opaque again.
#include "fade_constants.h"
#include "layered.h"
#include "window_change.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The function is never called here; finding it only tells that the
    // system has layered windows, so that all four warn alike where it has none.
    LayeredTarget target;
    if (!openLayeredTarget(target)) return 0;
    DWORD error = 0;
    bool changed = windowAnswers(target.window, error) && changeExtendedStyle(target.window, 0, WS_EX_LAYERED, error);
    // Without the bit the window would keep showing its last layered picture
    // until something else repaints it.
    if (changed && !RedrawWindow(target.window, nullptr, nullptr, kRepaintFlags)) {
        error = GetLastError();
        changed = false;
    }
    if (!changed) showRefusedChange(target.window, error);
    FreeLibrary(target.library);
    return 0;
}
