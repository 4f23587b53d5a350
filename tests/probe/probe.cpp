// A stand-in program for the tests: it appends what it was started with
// (its parameters, its current folder and its show command) to "<its own
// path>.log", in UTF-8 so that names outside the code page come through.
// One record per start, written at once:
//   "args=<the command line after the program's name>\r\n"
//   "cwd=<the current folder>\r\n"
//   "show=<the show command, SW_...; 10 (SW_SHOWDEFAULT) when none was given>\r\n"
// Without a parameter it then ends; its first parameter can make it a
// program with windows instead (class kProbeClass, title "<own file name> <n>"):
//   window     one window, shown as a program's first window is
//   windows2   two such windows
//   hidden     one window that is never shown
//   minimized  one window shown minimized
//   behind     one window shown without taking the front, as Windows shows
//              the window of a program that was refused it
//   restores   the same, at its normal size whatever show command it was
//              given, as a program that restores its last placement
//   front      writes the process of the window in front at its start to
//              "<own path>.front" (decimal), then ends without a window
//   starter F  starts program F of its own folder with "window", then ends
//              without a window, as the small starters of packaged apps do
//   wait ...   a program slow to start: once the file "<own path>.go"
//              exists, goes on as the rest of its parameters say
//   dialog     one window and a modal dialog of it in front ("<name> dialog"),
//              the window disabled while the dialog is open
//   hangs      one window, whose program stops answering when the window
//              gets WM_APP, until the event kResumeEvent is set (a minute
//              at most)
// Started without parameters, the text of "<its own path>.args" (UTF-8),
// when there is such a file, stands for them: an entry without parameters
// can start a program with windows.
// A program with windows ends when the last of them is closed.
#include <windows.h>

#include <string>

static const wchar_t kProbeClass[] = L"OrvexProbeWindow";
static const wchar_t kResumeEvent[] = L"OrvexProbeResume";
static const DWORD kLongestHangMs = 60000;
// Room for its own path and for the current folder, in characters.
static const int kPathRoom = 1024;

static const wchar_t* skipProgramName(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') ++line;
        if (*line == L'"') ++line;
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

// What follows the word word at the start of arguments (and a blank), or null.
static const wchar_t* afterWord(const wchar_t* arguments, const wchar_t* word) {
    int length = lstrlenW(word);
    for (int i = 0; i < length; ++i) {
        if (arguments[i] != word[i]) return nullptr;
    }
    wchar_t next = arguments[length];
    if (next != L'\0' && next != L' ') return nullptr;
    return arguments + length + (next == L' ' ? 1 : 0);
}

static int windowsOpen = 0;

static bool hangs = false;

static LRESULT CALLBACK probeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP && hangs) {
        HANDLE resume = OpenEventW(SYNCHRONIZE, FALSE, kResumeEvent);
        if (resume != nullptr) {
            WaitForSingleObject(resume, kLongestHangMs);
            CloseHandle(resume);
        }
        return 0;
    }
    // A dialog that closes gives its owner back the keyboard.
    if (message == WM_DESTROY && GetWindow(window, GW_OWNER) != nullptr) EnableWindow(GetWindow(window, GW_OWNER), TRUE);
    if (message == WM_DESTROY && --windowsOpen == 0) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

static std::string utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    int count = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                    nullptr);
    std::string bytes(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], count, nullptr, nullptr);
    return bytes;
}

// The show command the program was given, as WinMain would get it.
static int showCommand() {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

static void logStart(const std::wstring& own, const wchar_t* arguments) {
    wchar_t folder[kPathRoom] = L"";
    GetCurrentDirectoryW(kPathRoom, folder);
    std::string record = "args=" + utf8(arguments) + "\r\ncwd=" + utf8(folder) +
                         "\r\nshow=" + std::to_string(showCommand()) + "\r\n";
    // In one write, so that a reader never sees half a record.
    HANDLE log = CreateFileW((own + L".log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, 0, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(log, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(log);
}

// The test makes the file when the program is to go on; a program left
// waiting gives up after a minute.
static void waitForGo(const std::wstring& own) {
    std::wstring goPath = own + L".go";
    for (int i = 0; i < 3000 && GetFileAttributesW(goPath.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(20);
}

static int startBeside(const std::wstring& own, const wchar_t* program) {
    std::wstring command = own.substr(0, own.find_last_of(L'\\') + 1) + program + L" window";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 1;
    // Windows lets the program a foreground process started take the front.
    AllowSetForegroundWindow(process.dwProcessId);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

static int logFront(const std::wstring& own) {
    DWORD process = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &process);
    std::string text = std::to_string(process);
    HANDLE file = CreateFileW((own + L".front").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}

// The parameters "<own path>.args" holds in UTF-8, "" without the file.
static std::wstring storedArguments(const std::wstring& own) {
    HANDLE file = CreateFileW((own + L".args").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::wstring();
    char bytes[4096];
    DWORD read = 0;
    ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(file);
    wchar_t text[4096];
    int count = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(read), text, 4096);
    return std::wstring(text, static_cast<size_t>(count));
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    wchar_t ownPath[kPathRoom] = L"";
    GetModuleFileNameW(nullptr, ownPath, kPathRoom);
    const std::wstring own = ownPath;
    const wchar_t* arguments = skipProgramName(GetCommandLineW());
    logStart(own, arguments);
    static std::wstring stored;
    if (*arguments == L'\0') {
        stored = storedArguments(own);
        arguments = stored.c_str();
    }
    if (const wchar_t* rest = afterWord(arguments, L"wait")) {
        waitForGo(own);
        arguments = rest;
    }

    if (const wchar_t* program = afterWord(arguments, L"starter")) return startBeside(own, program);
    if (afterWord(arguments, L"front")) return logFront(own);
    int count = 0;
    int show = SW_SHOW;
    if (afterWord(arguments, L"window")) count = 1;
    else if (afterWord(arguments, L"windows2")) count = 2;
    else if (afterWord(arguments, L"hidden")) count = 1, show = SW_HIDE;
    else if (afterWord(arguments, L"minimized")) count = 1, show = SW_SHOWMINIMIZED;
    else if (afterWord(arguments, L"behind")) count = 1, show = SW_SHOWNOACTIVATE;
    bool restores = afterWord(arguments, L"restores") != nullptr;
    if (restores) count = 1, show = SW_SHOWNOACTIVATE;
    else if (afterWord(arguments, L"hangs")) count = 1, hangs = true;
    bool dialog = afterWord(arguments, L"dialog") != nullptr;
    if (dialog) count = 1;
    if (count == 0) return 0;

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = probeWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kProbeClass;
    RegisterClassW(&windowClass);
    const std::wstring name = own.substr(own.find_last_of(L'\\') + 1);
    for (int n = 1; n <= count; ++n) {
        std::wstring title = name + L" " + std::to_wstring(n);
        HWND window = CreateWindowExW(0, kProbeClass, title.c_str(), WS_OVERLAPPEDWINDOW, 150 + 40 * n, 150 + 40 * n,
                                      300, 200, nullptr, nullptr, instance, nullptr);
        if (window == nullptr) return 1;
        ++windowsOpen;
        ShowWindow(window, show);
        // The first ShowWindow may have been given the start's show command
        // in place of the program's; a placement is taken as it is.
        if (restores) {
            WINDOWPLACEMENT placement = {};
            placement.length = sizeof placement;
            GetWindowPlacement(window, &placement);
            placement.showCmd = SW_SHOWNOACTIVATE;
            SetWindowPlacement(window, &placement);
        }
        if (show == SW_SHOW) SetForegroundWindow(window);
        if (dialog) {
            title = name + L" dialog";
            HWND box = CreateWindowExW(WS_EX_DLGMODALFRAME, kProbeClass, title.c_str(),
                                       WS_POPUP | WS_CAPTION | WS_SYSMENU, 250, 250, 240, 120, window, nullptr,
                                       instance, nullptr);
            if (box == nullptr) return 1;
            ++windowsOpen;
            EnableWindow(window, FALSE);
            ShowWindow(box, SW_SHOW);
            SetForegroundWindow(box);
        }
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
