// Pinfront: the foreground window goes into the topmost band, or out of it
// when it is already there.
#include <windows.h>

#include "window_change.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    HWND window = GetForegroundWindow();
    DWORD error = 0;
    bool changed = windowAnswers(window, error);
    if (changed) {
        bool topmost = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0;
        SetLastError(0);
        changed = SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE) != FALSE;
        if (!changed) error = GetLastError();
        // A window may veto the move while the call still answers success:
        // the band it ended in tells.
        if (changed && ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) != topmost) {
            changed = false;
            error = 0;
        }
    }
    if (!changed) showRefusedChange(window, error);
    return 0;
}
