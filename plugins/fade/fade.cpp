// Fade40, Fade60, Fade80: the foreground window shows at kAlpha opacity.
#include "fade_constants.h"
#include "layered.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    LayeredTarget target;
    if (!openLayeredTarget(target)) return 0;
    // Only the layered bit may change: the window keeps topmost and the rest.
    LONG style = GetWindowLongA(target.window, GWL_EXSTYLE);
    SetWindowLongA(target.window, GWL_EXSTYLE, style | WS_EX_LAYERED);
    target.setAttributes(target.window, kNoColourKey, kAlpha, LWA_ALPHA);
    FreeLibrary(target.library);
    return 0;
}
