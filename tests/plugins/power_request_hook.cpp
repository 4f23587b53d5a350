// A hook the tests install system-wide: the system loads this library into
// the desktop's process, where it reports every monitor-power command that
// reaches the desktop window to the test's watcher window.
#include <windows.h>

#include "power_request_hook.h"

extern "C" __declspec(dllexport) LRESULT CALLBACK powerRequestHook(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_SYSCOMMAND && (call->wParam & 0xFFF0) == SC_MONITORPOWER &&
        call->hwnd == GetDesktopWindow()) {
        HWND watcher = FindWindowA(kPowerWatcherClass, nullptr);
        if (watcher != nullptr) PostMessageA(watcher, kPowerRequestSeen, call->wParam, call->lParam);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
