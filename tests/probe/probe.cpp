// A stand-in program for the tests: it appends what it was started with
// (its parameters and its current folder) to "<its own path>.log". Without
// a parameter it then ends; its first parameter can make it a program with
// windows instead (class kProbeClass, title "<own file name> <n>"):
//   window     one window, shown as a program's first window is
//   windows2   two such windows
//   hidden     one window that is never shown
//   minimized  one window shown minimized
//   behind     one window shown without taking the front, as Windows shows
//              the window of a program that was refused it
//   starter F  starts program F of its own folder with "window", then ends
//              without a window, as the small starters of packaged apps do
//   wait ...   a program slow to start: once the file "<own path>.go"
//              exists, goes on as the rest of its parameters say
// A program with windows ends when the last of them is closed.
#include <windows.h>

static const char kProbeClass[] = "OrvexProbeWindow";

static const char* skipProgramName(const char* line) {
    if (*line == '"') {
        ++line;
        while (*line != '\0' && *line != '"') ++line;
        if (*line == '"') ++line;
    } else {
        while (*line != '\0' && *line != ' ' && *line != '\t') ++line;
    }
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

// What follows the word word at the start of arguments (and a blank), or null.
static const char* afterWord(const char* arguments, const char* word) {
    int length = lstrlenA(word);
    for (int i = 0; i < length; ++i) {
        if (arguments[i] != word[i]) return nullptr;
    }
    char next = arguments[length];
    if (next != '\0' && next != ' ') return nullptr;
    return arguments + length + (next == ' ' ? 1 : 0);
}

static int windowsOpen = 0;

static LRESULT CALLBACK probeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY && --windowsOpen == 0) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

static void logStart(const char* own, const char* arguments) {
    char logPath[MAX_PATH + 8];
    wsprintfA(logPath, "%s.log", own);
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    // One record per start: "args=...\r\ncwd=...\r\n".
    HANDLE log = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0,
                             nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(log, "args=", 5, &written, nullptr);
    WriteFile(log, arguments, lstrlenA(arguments), &written, nullptr);
    WriteFile(log, "\r\ncwd=", 6, &written, nullptr);
    WriteFile(log, folder, lstrlenA(folder), &written, nullptr);
    WriteFile(log, "\r\n", 2, &written, nullptr);
    CloseHandle(log);
}

// The test makes the file when the program is to go on; a program left
// waiting gives up after a minute.
static void waitForGo(const char* own) {
    char goPath[MAX_PATH + 8];
    wsprintfA(goPath, "%s.go", own);
    for (int i = 0; i < 3000 && GetFileAttributesA(goPath) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(20);
}

static int startBeside(const char* own, const char* program) {
    char command[2 * MAX_PATH + 16];
    lstrcpynA(command, own, MAX_PATH);
    for (int i = lstrlenA(command) - 1; i >= 0 && command[i] != '\\'; --i) command[i] = '\0';
    wsprintfA(command + lstrlenA(command), "%s window", program);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return 1;
    // Windows lets the program a foreground process started take the front.
    AllowSetForegroundWindow(process.dwProcessId);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    char own[MAX_PATH];
    GetModuleFileNameA(nullptr, own, MAX_PATH);
    const char* arguments = skipProgramName(GetCommandLineA());
    logStart(own, arguments);
    if (const char* rest = afterWord(arguments, "wait")) {
        waitForGo(own);
        arguments = rest;
    }

    if (const char* program = afterWord(arguments, "starter")) return startBeside(own, program);
    int count = 0;
    int show = SW_SHOW;
    if (afterWord(arguments, "window")) count = 1;
    else if (afterWord(arguments, "windows2")) count = 2;
    else if (afterWord(arguments, "hidden")) count = 1, show = SW_HIDE;
    else if (afterWord(arguments, "minimized")) count = 1, show = SW_SHOWMINIMIZED;
    else if (afterWord(arguments, "behind")) count = 1, show = SW_SHOWNOACTIVATE;
    if (count == 0) return 0;

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = probeWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kProbeClass;
    RegisterClassA(&windowClass);
    const char* name = own + lstrlenA(own);
    while (name > own && name[-1] != '\\') --name;
    for (int n = 1; n <= count; ++n) {
        char title[MAX_PATH + 16];
        wsprintfA(title, "%s %d", name, n);
        HWND window = CreateWindowExA(0, kProbeClass, title, WS_OVERLAPPEDWINDOW, 150 + 40 * n, 150 + 40 * n, 300, 200,
                                      nullptr, nullptr, instance, nullptr);
        if (window == nullptr) return 1;
        ++windowsOpen;
        ShowWindow(window, show);
        if (show == SW_SHOW) SetForegroundWindow(window);
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
