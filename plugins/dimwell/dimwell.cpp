// Dimwell: puts the display into its low-power state.
#include "dimwell_constants.h"

// The program's only export (named in dimwell_<arch>.def). Nothing in the
// product calls it; it keeps the Windows API calling convention for outside
// callers that look it up.
extern "C" int WINAPI qzVeskInformation(int, int, int, int) {
    return kInformationAnswer;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    HWND desktop = GetDesktopWindow();
    Sleep(kPauseMs);
    SendMessageW(desktop, WM_SYSCOMMAND, SC_MONITORPOWER, kLowPower);
    return 0;
}
