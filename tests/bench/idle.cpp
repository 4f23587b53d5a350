// The floor for the launcher's memory: a hidden window and a message loop,
// nothing else, built like the product. Built with IDLE_WITH_HOOK it also
// has a thread with a low-level keyboard hook that passes every key: the
// floor for the launcher while it takes keys over. Built with IDLE_SHOWN its
// window is a visible 300 x 200 popup: the floor for a program whose window
// the user waits to see. Built with IDLE_SHOWS_WINDOW it registers
// Windows+A and brings the window whose handle its command line gives (in
// decimal) to the front on each press: the floor for a key that shows a
// window already open. Built with IDLE_TAKES_B it has a thread whose
// low-level hook swallows Windows+B and posts to its window, which starts
// the program its command line names with the rest as parameters
// (ShellExecuteA): the floor for a key taken over by the launcher's hook.
#include <windows.h>
#ifdef IDLE_TAKES_B
#include <shellapi.h>
#endif

#ifdef IDLE_TAKES_B
static HWND floorWindow;
static bool windowsKeyDown;
static bool swallowingB;

static LRESULT CALLBACK takeWindowsB(int code, WPARAM message, LPARAM data) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (code == HC_ACTION && (key->vkCode == VK_LWIN || key->vkCode == VK_RWIN)) windowsKeyDown = down;
    if (code == HC_ACTION && key->vkCode == 'B' && (swallowingB || (down && windowsKeyDown))) {
        if (down && !swallowingB) PostMessageA(floorWindow, WM_APP, 0, 0);
        swallowingB = down;
        return 1;
    }
    return CallNextHookEx(nullptr, code, message, data);
}

// The program and its parameters from the command line: the first word
// after the floor's own name, and the rest (the benchmark's paths hold no
// spaces).
static char startedFile[MAX_PATH];
static const char* startedParameters = "";

static void readCommandLine() {
    const char* text = GetCommandLineA();
    bool quoted = false;
    while (*text != '\0' && (quoted || *text != ' ')) quoted ^= *text++ == '"';
    while (*text == ' ') ++text;
    int length = 0;
    while (*text != '\0' && *text != ' ' && length < MAX_PATH - 1) startedFile[length++] = *text++;
    startedFile[length] = '\0';
    while (*text == ' ') ++text;
    startedParameters = text;
}
#endif

#ifdef IDLE_WITH_HOOK
static LRESULT CALLBACK passEveryKey(int code, WPARAM message, LPARAM data) {
    return CallNextHookEx(nullptr, code, message, data);
}

#endif

#if defined(IDLE_WITH_HOOK) || defined(IDLE_TAKES_B)
static DWORD WINAPI runHook(void*) {
#ifdef IDLE_TAKES_B
    HOOKPROC decide = takeWindowsB;
#else
    HOOKPROC decide = passEveryKey;
#endif
    HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, decide, GetModuleHandleA(nullptr), 0);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    }
    UnhookWindowsHookEx(hook);
    return 0;
}
#endif

#ifdef IDLE_SHOWS_WINDOW
static HWND shownWindow;
#endif

static LRESULT CALLBACK idleWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
#ifdef IDLE_SHOWS_WINDOW
    if (message == WM_HOTKEY) {
        SetForegroundWindow(shownWindow);
        return 0;
    }
#endif
#ifdef IDLE_TAKES_B
    if (message == WM_APP) {
        ShellExecuteA(window, nullptr, startedFile, startedParameters, nullptr, SW_SHOW);
        return 0;
    }
#endif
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
    HWND window = CreateWindowExA(0, "OrvexIdleFloor", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
#endif
#ifdef IDLE_SHOWS_WINDOW
    ULONG_PTR handle = 0;
    for (const char* digit = GetCommandLineA(); *digit != '\0'; ++digit) {
        if (*digit == ' ') handle = 0;
        else if (*digit >= '0' && *digit <= '9') handle = handle * 10 + static_cast<ULONG_PTR>(*digit - '0');
    }
    shownWindow = reinterpret_cast<HWND>(handle);
    RegisterHotKey(window, 1, MOD_WIN, 'A');
#else
    (void)window;
#endif
#ifdef IDLE_TAKES_B
    floorWindow = window;
    readCommandLine();
    CreateThread(nullptr, 64 * 1024, runHook, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
#endif
#ifdef IDLE_WITH_HOOK
    CreateThread(nullptr, 64 * 1024, runHook, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
#endif
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
