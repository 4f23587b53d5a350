// Pinfront: the foreground window goes into the topmost band, or out of it
// when it is already there.
#include "pinfront_constants.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    HWND window = GetForegroundWindow();
    LONG style = GetWindowLongA(window, GWL_EXSTYLE);
    HWND place = (style & kTopmostStyle) ? kOutOfTopmost : kIntoTopmost;
    SetWindowPos(window, place, 0, 0, 0, 0, kZOrderOnly);
    return 0;
}
