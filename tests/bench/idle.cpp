// The floor for the launcher's memory: a hidden window and a message loop,
// nothing else, built like the product.
#include <windows.h>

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
    CreateWindowExA(0, "OrvexIdleFloor", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
