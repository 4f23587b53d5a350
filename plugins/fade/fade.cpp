// Fade40, Fade60, Fade80: the foreground window shows at kAlpha opacity.
#include "fade_constants.h"
#include "layered.h"
#include "window_change.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    LayeredTarget target;
    if (!openLayeredTarget(target)) return 0;
    // Only the layered bit may change: the window keeps topmost and the rest.
    DWORD error = 0;
    bool wasLayered = (GetWindowLongW(target.window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    bool changed = windowAnswers(target.window, error) && changeExtendedStyle(target.window, WS_EX_LAYERED, 0, error);
    if (changed && !target.setAttributes(target.window, kNoColourKey, kAlpha, LWA_ALPHA)) {
        error = GetLastError();
        changed = false;
        // Windows draws a layered window only once its attributes are set:
        // left layered without them, the window would vanish.
        DWORD ignored = 0;
        if (!wasLayered) changeExtendedStyle(target.window, 0, WS_EX_LAYERED, ignored);
    }
    if (!changed) showRefusedChange(target.window, error);
    FreeLibrary(target.library);
    return 0;
}
