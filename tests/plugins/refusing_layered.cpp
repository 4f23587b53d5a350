// A layered-window function that refuses every window, for a copy of Fade60
// built to load it: Windows can refuse the attributes after it took the
// layered style (a window of higher rank, a window closing), which Wine
// never does on its own.
#include <windows.h>

extern "C" __declspec(dllexport) BOOL WINAPI refuseLayeredAttributes(HWND, COLORREF, BYTE, DWORD) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
