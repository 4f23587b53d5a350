// The floor for the launcher's memory: a hidden window and a message loop,
// nothing else, built like the product. Built with IDLE_WITH_HOOK it also
// has a thread with a low-level keyboard hook that passes every key: the
// floor for the launcher while it takes keys over. Built with IDLE_SHOWN its
// window is a visible 300 x 200 popup: the floor for a program whose window
// the user waits to see.
#include <windows.h>

#ifdef IDLE_WITH_HOOK
static LRESULT CALLBACK passEveryKey(int code, WPARAM message, LPARAM data) {
    return CallNextHookEx(nullptr, code, message, data);
}

static DWORD WINAPI runHook(void*) {
    HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, passEveryKey, GetModuleHandleA(nullptr), 0);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    }
    UnhookWindowsHookEx(hook);
    return 0;
}
#endif

static LRESULT CALLBACK idleWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = idleWndProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "OrvexIdleFloor";
    RegisterClassExA(&windowClass);
#ifdef IDLE_SHOWN
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "OrvexIdleFloor", "", WS_POPUP | WS_BORDER, 100, 100, 300, 200,
                                  nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
#else
    CreateWindowExA(0, "OrvexIdleFloor", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
#endif
#ifdef IDLE_WITH_HOOK
    CreateThread(nullptr, 64 * 1024, runHook, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
#endif
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
