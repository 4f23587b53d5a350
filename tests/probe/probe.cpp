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
//   dialog     one window and a modal dialog of it in front ("<name> dialog"),
//              the window disabled while the dialog is open
//   hangs      one window, whose program stops answering when the window
//              gets WM_APP, until the event kResumeEvent is set (a minute
//              at most)
// Started without parameters, the text of "<its own path>.args", when there
// is such a file, stands for them: an entry without parameters can start
// a program with windows.
// A program with windows ends when the last of them is closed.
#include <windows.h>

static const char kProbeClass[] = "OrvexProbeWindow";
static const char kResumeEvent[] = "OrvexProbeResume";
static const DWORD kLongestHangMs = 60000;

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

static bool hangs = false;

static LRESULT CALLBACK probeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP && hangs) {
        HANDLE resume = OpenEventA(SYNCHRONIZE, FALSE, kResumeEvent);
        if (resume != nullptr) {
            WaitForSingleObject(resume, kLongestHangMs);
            CloseHandle(resume);
        }
        return 0;
    }
    // A dialog that closes gives its owner back the keyboard.
    if (message == WM_DESTROY && GetWindow(window, GW_OWNER) != nullptr) EnableWindow(GetWindow(window, GW_OWNER), TRUE);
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
    static char stored[MAX_PATH] = "";
    if (*arguments == '\0') {
        char argsPath[MAX_PATH + 8];
        wsprintfA(argsPath, "%s.args", own);
        HANDLE file = CreateFileA(argsPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD read = 0;
        if (file != INVALID_HANDLE_VALUE) {
            ReadFile(file, stored, sizeof stored - 1, &read, nullptr);
            CloseHandle(file);
        }
        stored[read] = '\0';
        arguments = stored;
    }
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
    else if (afterWord(arguments, "hangs")) count = 1, hangs = true;
    bool dialog = afterWord(arguments, "dialog") != nullptr;
    if (dialog) count = 1;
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
        if (dialog) {
            wsprintfA(title, "%s dialog", name);
            HWND box = CreateWindowExA(WS_EX_DLGMODALFRAME, kProbeClass, title, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                       250, 250, 240, 120, window, nullptr, instance, nullptr);
            if (box == nullptr) return 1;
            ++windowsOpen;
            EnableWindow(window, FALSE);
            ShowWindow(box, SW_SHOW);
            SetForegroundWindow(box);
        }
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
