#include "harness.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>

namespace harness {

// Wine maps the Unix root to drive Z:.
static std::string windowsPathOf(const char* unixPath) {
    std::string path = std::string("Z:") + unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string distFolder() { return windowsPathOf(ORVEX_DIST_DIR_UNIX); }
std::string testProgramsFolder() { return windowsPathOf(ORVEX_TEST_PROGRAMS_DIR_UNIX); }

TempFolder::TempFolder(const char* tag) {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static unsigned counter = 0;
    for (;;) {
        char name[MAX_PATH];
        wsprintfA(name, "%s%s-%lu-%u", base, tag, GetCurrentProcessId(), ++counter);
        if (CreateDirectoryA(name, nullptr)) {
            path_ = name;
            return;
        }
    }
}

TempFolder::~TempFolder() { removeTree(path_); }

void removeTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

std::string makeDeepFolder(const std::string& base, size_t length) {
    std::string deep = base;
    while (deep.size() < length) {
        size_t left = length - deep.size() - 1;  // after the backslash
        size_t part = std::min<size_t>(60, left);
        // A single byte left over could not be made into a folder.
        if (left - part == 1) --part;
        if (part == 0) {
            ADD_FAILURE() << "no folder of length " << length << " below " << base;
            return "";
        }
        deep += "\\" + std::string(part, 'd');
        if (!CreateDirectoryA(deep.c_str(), nullptr)) {
            ADD_FAILURE() << "cannot create " << deep;
            return "";
        }
    }
    return deep;
}

std::string readFile(const std::string& path) { return readFileW(widen(path)); }

void writeFile(const std::string& path, const std::string& bytes) { writeFileW(widen(path), bytes); }

bool fileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void copyFileOrFail(const std::string& from, const std::string& to) {
    ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE)) << from << " -> " << to;
}

EnvironmentVariable::EnvironmentVariable(const std::string& name, const std::string& value) : name_(name) {
    DWORD size = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
    existed_ = size != 0;
    if (existed_) {
        std::vector<char> text(size);
        GetEnvironmentVariableA(name.c_str(), text.data(), size);
        before_ = text.data();
    }
    EXPECT_TRUE(SetEnvironmentVariableA(name.c_str(), value.c_str())) << name;
}

EnvironmentVariable::~EnvironmentVariable() {
    SetEnvironmentVariableA(name_.c_str(), existed_ ? before_.c_str() : nullptr);
}

DWORD scaled(DWORD ms) {
    static const double factor = [] {
        char text[32] = "";
        if (GetEnvironmentVariableA("ORVEX_WAIT_SCALE", text, sizeof text) == 0) return 1.0;
        double value = atof(text);
        return value > 1.0 ? value : 1.0;
    }();
    return static_cast<DWORD>(ms * factor);
}

// Pumps for exactly ms milliseconds: the polling step of waitUntil.
static void pumpFor(DWORD ms) {
    DWORD start = GetTickCount();
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(10);
    } while (GetTickCount() - start < ms);
}

void pump(DWORD ms) { pumpFor(scaled(ms)); }

bool waitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    timeoutMs = scaled(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return condition();
        pumpFor(20);
    }
}

Process Process::start(const std::string& exePath, const std::string& workingFolder, const std::string& arguments) {
    Process process;
    std::string commandLine = "\"" + exePath + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    std::string folder = workingFolder;
    if (folder.empty()) folder = exePath.substr(0, exePath.find_last_of('\\'));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    BOOL started = CreateProcessA(exePath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                                  &startup, &info);
    // Wine's CreateProcess has failed now and then with ERROR_INTERNAL_ERROR
    // right after the test killed another process (seen once in the test
    // that kills the editor during its saves); Windows has no such failure.
    // One more try a moment later.
    if (!started && GetLastError() == ERROR_INTERNAL_ERROR) {
        Sleep(200);
        started = CreateProcessA(exePath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                                 &startup, &info);
    }
    if (!started) {
        ADD_FAILURE() << "cannot start " << exePath << " (error " << GetLastError() << ")";
        return process;
    }
    CloseHandle(info.hThread);
    process.handle_ = info.hProcess;
    process.id_ = info.dwProcessId;
    return process;
}

Process Process::startW(const std::wstring& exePath, const std::wstring& workingFolder,
                        const std::wstring& arguments) {
    Process process;
    std::wstring commandLine = L"\"" + exePath + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    std::wstring folder = workingFolder;
    if (folder.empty()) folder = exePath.substr(0, exePath.find_last_of(L'\\'));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    if (!CreateProcessW(exePath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &info)) {
        ADD_FAILURE() << "cannot start " << utf8Of(exePath) << " (error " << GetLastError() << ")";
        return process;
    }
    CloseHandle(info.hThread);
    process.handle_ = info.hProcess;
    process.id_ = info.dwProcessId;
    return process;
}

Process Process::startInWesternCodePage(const std::wstring& exePath, const std::wstring& arguments) {
    // Wine runs a Unix program handed to CreateProcess as one. C.UTF-8 is
    // on every Debian system, and Wine takes code page 1252 from it, as from
    // en_US.UTF-8; the plain C locale would give 1252 too, but then Wine
    // cannot open a program whose path is outside ASCII.
    std::wstring line = L"/usr/bin/env LANG=C.UTF-8 LC_ALL=C.UTF-8 wine \"" + exePath + L"\"";
    if (!arguments.empty()) line += L" " + arguments;
    std::wstring folder = exePath.substr(0, exePath.find_last_of(L'\\'));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::vector<wchar_t> text(line.begin(), line.end());
    text.push_back(L'\0');
    if (!CreateProcessW(L"Z:\\usr\\bin\\env", text.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &info)) {
        ADD_FAILURE() << "cannot start the Wine loader for " << utf8Of(exePath) << " (error " << GetLastError()
                      << ")";
        return Process();
    }
    CloseHandle(info.hThread);
    // The loader lives as long as the program: a program that ended before
    // it was seen (one that hands over to a copy already running) leaves
    // the loader's ended process, which tells its exit code.
    DWORD pid = 0;
    waitUntil([&] { return (pid = processIdOf(exePath, 0)) != 0 || WaitForSingleObject(info.hProcess, 0) == 0; },
              20000);
    if (pid != 0) {
        CloseHandle(info.hProcess);
        return attach(pid);
    }
    Process loader;
    loader.handle_ = info.hProcess;
    loader.id_ = info.dwProcessId;
    if (loader.running()) ADD_FAILURE() << utf8Of(exePath) << " did not start in code page 1252";
    return loader;
}

Process Process::attach(DWORD pid) {
    Process process;
    process.handle_ = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    if (process.handle_ == nullptr) {
        ADD_FAILURE() << "cannot open process " << pid;
        return process;
    }
    process.id_ = pid;
    return process;
}

Process::Process(Process&& other) noexcept : handle_(other.handle_), id_(other.id_) {
    other.handle_ = nullptr;
    other.id_ = 0;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        kill();
        handle_ = other.handle_;
        id_ = other.id_;
        other.handle_ = nullptr;
        other.id_ = 0;
    }
    return *this;
}

Process::~Process() { kill(); }

bool Process::running() const {
    return handle_ != nullptr && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT;
}

DWORD Process::waitForExit(DWORD timeoutMs) {
    if (handle_ == nullptr) return STILL_ACTIVE;
    waitUntil([this] { return !running(); }, timeoutMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(handle_, &code);
    return code;
}

void Process::kill() {
    if (handle_ == nullptr) return;
    if (running()) {
        TerminateProcess(handle_, 1);
        WaitForSingleObject(handle_, scaled(5000));
    }
    CloseHandle(handle_);
    handle_ = nullptr;
    id_ = 0;
}

static bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.c_str(),
                                                          static_cast<int>(prefix.size()), prefix.c_str(),
                                                          static_cast<int>(prefix.size())) == CSTR_EQUAL;
}

// Calls visit with each running process whose program path begins with
// prefix (compared without regard to case), opened to be queried, ended and
// waited for, and with that path.
static void visitProcesses(const std::string& prefix, const std::function<void(HANDLE, const char*)>& visit) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                     entry.th32ProcessID);
        if (process == nullptr) continue;
        char image[MAX_PATH * 2] = "";
        DWORD size = sizeof image;
        if (QueryFullProcessImageNameA(process, 0, image, &size) && startsWithIgnoringCase(image, prefix) &&
            WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            visit(process, image);
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
}

// Ends the processes running a program from folder; returns how many.
static int endProcessesOnce(const std::string& folder) {
    int ended = 0;
    visitProcesses(folder + "\\", [&](HANDLE process, const char*) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, scaled(3000));
        ++ended;
    });
    return ended;
}

int processesRunning(const std::string& exePath) {
    int count = 0;
    // The exact path: a prefix of it would also count longer names.
    visitProcesses(exePath, [&](HANDLE, const char* image) {
        if (lstrlenA(image) == static_cast<int>(exePath.size())) ++count;
    });
    return count;
}

std::vector<std::vector<std::string>> listBoxTexts(HWND list) {
    std::vector<std::vector<std::string>> rows;
    // The system carries LB_GETTEXT's text across the process boundary. Asked
    // in Unicode: from another process Wine hands the ANSI form the Unicode
    // bytes unconverted, and counts its length in characters.
    int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        LRESULT length = SendMessageW(list, LB_GETTEXTLEN, row, 0);
        if (length == LB_ERR) break;
        std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
        length = SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(&wide[0]));
        wide.resize(length == LB_ERR ? 0 : static_cast<size_t>(length));
        std::string text(wide.size() * 2, '\0');
        text.resize(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()),
                                                             &text[0], static_cast<int>(text.size()), nullptr, nullptr)));
        std::vector<std::string> columns;
        size_t start = 0;
        for (size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1) {
            columns.push_back(text.substr(start, tab - start));
        }
        columns.push_back(text.substr(start));
        rows.push_back(columns);
    }
    return rows;
}

void endProcessesIn(const std::string& folder, DWORD settleMs) {
    settleMs = scaled(settleMs);
    DWORD quietSince = GetTickCount();
    while (GetTickCount() - quietSince < settleMs) {
        if (endProcessesOnce(folder) > 0) quietSince = GetTickCount();
        pump(50);
    }
}

// The system's text for error, as the programs quote it, or the programs'
// own words where it has none (Wine has none for ERROR_FILE_READ_ONLY).
std::string systemText(DWORD error) {
    char text[512] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) text[--length] = '\0';
    if (length == 0) wsprintfA(text, "エラーコード %lu", error);
    return text;
}

// The file or folder behind path, links followed, as the system names it.
std::string finalPathOf(const std::string& path) {
    typedef DWORD(WINAPI * FinalPath)(HANDLE, LPSTR, DWORD, DWORD);
    auto finalPath = reinterpret_cast<FinalPath>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (finalPath == nullptr || file == INVALID_HANDLE_VALUE) return "";
    char found[MAX_PATH + 8] = "";
    DWORD length = finalPath(file, found, sizeof found, 0);
    CloseHandle(file);
    std::string name(found, length < sizeof found ? length : 0);
    return name.compare(0, 4, "\\\\?\\") == 0 ? name.substr(4) : name;
}

// A symbolic link at link to target (a file or a folder). Wine's CreateSymbolicLink answers
// success and makes nothing: there the link is made on the Unix side by ln,
// which Wine starts like any program, with the Unix paths Wine gives.
bool makeSymbolicLink(const std::string& link, const std::string& target) {
    typedef char*(CDECL * UnixName)(LPCWSTR);
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr) {
        typedef BOOLEAN(WINAPI * MakeLink)(LPCSTR, LPCSTR, DWORD);
        auto makeLink = reinterpret_cast<MakeLink>(
            reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSymbolicLinkA")));
        return makeLink != nullptr && makeLink(link.c_str(), target.c_str(), 0);
    }
    auto unixPath = [&](const std::string& path) {
        wchar_t wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
        char* name = unixName(wide);
        std::string result = name != nullptr ? name : "";
        HeapFree(GetProcessHeap(), 0, name);
        return result;
    };
    // Wine splits the command line by Windows' rules before it hands it to ln.
    std::string command = "/bin/ln -s \"" + unixPath(target) + "\" \"" + unixPath(link) + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine's handle of a Unix program may be signalled before the program
    // has run: the link itself is what is waited for.
    return waitUntil([&] { return finalPathOf(link) == target; }, 5000);
}

namespace {
struct WindowSearch {
    DWORD pid;
    const char* className;
    std::vector<HWND> found;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (search->pid != 0 && pid != search->pid) return TRUE;
    if (search->className != nullptr && className(window) != search->className) return TRUE;
    search->found.push_back(window);
    return TRUE;
}
}  // namespace

std::vector<HWND> windowsOf(DWORD pid, const char* wantedClass) {
    WindowSearch search{pid, wantedClass, {}};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND waitForWindow(DWORD pid, const char* wantedClass, DWORD timeoutMs) {
    HWND window = nullptr;
    waitUntil(
        [&] {
            auto found = windowsOf(pid, wantedClass);
            window = found.empty() ? nullptr : found.front();
            return window != nullptr;
        },
        timeoutMs);
    return window;
}

std::string windowText(HWND window) {
    char text[2048] = "";
    // WM_GETTEXT reads the text of another process's control too. Not
    // SMTO_ABORTIFHUNG: the system calls a thread hung after 5 s without
    // asking for messages, which a program just started under emulation can
    // be while its first message box appears.
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, scaled(2000),
                        nullptr);
    return text;
}

std::string className(HWND window) {
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

static bool isMessageBox(HWND window) {
    return className(window) == "#32770" && IsWindowVisible(window) && GetDlgItem(window, 0xFFFF) != nullptr;
}

MessageBoxSeen waitForMessageBox(DWORD pid, DWORD timeoutMs) {
    MessageBoxSeen seen;
    waitUntil(
        [&] {
            for (HWND window : windowsOf(pid, "#32770")) {
                if (!isMessageBox(window)) continue;
                seen.window = window;
                return true;
            }
            return false;
        },
        timeoutMs);
    if (seen.window != nullptr) {
        seen.caption = windowText(seen.window);
        seen.text = windowText(GetDlgItem(seen.window, 0xFFFF));
    }
    return seen;
}

void closeMessageBox(const MessageBoxSeen& box) {
    if (box.window == nullptr) return;
    // The box may wait in a modal loop of another process: post, do not send.
    PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    waitUntil([&] { return !IsWindow(box.window); }, 3000);
}

void pressMessageBoxButton(const MessageBoxSeen& box, int button) {
    if (box.window == nullptr) return;
    HWND control = GetDlgItem(box.window, button);
    if (control == nullptr) {
        ADD_FAILURE() << "the box has no button " << button << ": " << box.text;
        return;
    }
    PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    waitUntil([&] { return !IsWindow(box.window); }, 3000);
}

int closeAllMessageBoxes(DWORD pid) {
    int count = 0;
    for (;;) {
        MessageBoxSeen box = waitForMessageBox(pid, 300);
        if (!box.found()) return count;
        closeMessageBox(box);
        ++count;
    }
}

static void setLogPixels(DWORD dpi) {
    HKEY desktop = nullptr;
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &desktop, nullptr);
    ASSERT_EQ(status, ERROR_SUCCESS) << "cannot open HKCU\\Control Panel\\Desktop";
    status = RegSetValueExA(desktop, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    RegCloseKey(desktop);
    ASSERT_EQ(status, ERROR_SUCCESS) << "cannot set LogPixels to " << dpi;
}

ScreenDpi::ScreenDpi(DWORD dpi) { setLogPixels(dpi); }

ScreenDpi::~ScreenDpi() { setLogPixels(USER_DEFAULT_SCREEN_DPI); }

static LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

MessageThread::MessageThread(std::function<void()> setup, std::function<void()> teardown)
    : setup_(std::move(setup)), teardown_(std::move(teardown)) {
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, run, this, 0, &threadId_);
    WaitForSingleObject(ready_, INFINITE);
}

MessageThread::~MessageThread() {
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(ready_);
}

DWORD WINAPI MessageThread::run(void* self) {
    auto* thread = static_cast<MessageThread*>(self);
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    thread->setup_();
    SetEvent(thread->ready_);
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    if (thread->teardown_) thread->teardown_();
    return 0;
}

ForegroundWindow::ForegroundWindow(const char* title, DWORD exStyle) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = testWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = "OrvexTestWindow";
        RegisterClassA(&windowClass);
        registered = true;
    }
    window_ = CreateWindowExA(exStyle, "OrvexTestWindow", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    bringToFront();
}

ForegroundWindow::~ForegroundWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
}

bool ForegroundWindow::bringToFront() {
    return waitUntil(
        [&] {
            if (GetForegroundWindow() == window_) return true;
            SetForegroundWindow(window_);
            return GetForegroundWindow() == window_;
        },
        3000);
}

void pressKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
        inputs.push_back(input);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *it;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(*it, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    pump(50);
}

void pressWinChord(const std::vector<WORD>& modifiers, WORD key) {
    std::vector<WORD> keys{VK_LWIN};
    keys.insert(keys.end(), modifiers.begin(), modifiers.end());
    keys.push_back(key);
    pressKeys(keys);
}

std::vector<DWORD> screenPixels(const RECT& area) {
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    std::vector<DWORD> pixels;
    if (width <= 0 || height <= 0) return pixels;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    const DWORD* first = static_cast<const DWORD*>(bits);
    pixels.assign(first, first + static_cast<size_t>(width) * height);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
    return pixels;
}

const wchar_t kOutsideCodePage[] = L"Café ü € 한글 😀";

static std::wstring wideOf(UINT codePage, const std::string& text) {
    if (text.empty()) return std::wstring();
    int count = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], count);
    return wide;
}

std::wstring widen(const std::string& text) { return wideOf(CP_ACP, text); }
std::wstring fromUtf8(const std::string& text) { return wideOf(CP_UTF8, text); }

std::string utf8Of(const std::wstring& text) {
    if (text.empty()) return std::string();
    int count =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], count, nullptr, nullptr);
    return bytes;
}

WideTempFolder::WideTempFolder(const std::wstring& tag) {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static unsigned counter = 0;
    for (;;) {
        std::wstring name = std::wstring(base) + tag + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(++counter);
        if (CreateDirectoryW(name.c_str(), nullptr)) {
            path_ = name;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            ADD_FAILURE() << "cannot make " << utf8Of(name) << " (error " << GetLastError() << ")";
            return;
        }
    }
}

WideTempFolder::~WideTempFolder() {
    if (!path_.empty()) removeTreeW(path_);
}

void removeTreeW(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTreeW(child);
            } else {
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

std::string readFileW(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void writeFileW(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << utf8Of(path);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

bool fileExistsW(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void copyFileOrFailW(const std::wstring& from, const std::wstring& to) {
    ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << utf8Of(from) << " -> " << utf8Of(to);
}

void copyProductInto(const std::wstring& folder) {
    const std::wstring dist = widen(distFolder());
    copyFileOrFailW(dist + L"\\qztamlo.exe", folder + L"\\qztamlo.exe");
    copyFileOrFailW(dist + L"\\qzovxset.exe", folder + L"\\qzovxset.exe");
    CreateDirectoryW((folder + L"\\Plugins").c_str(), nullptr);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((dist + L"\\Plugins\\*.exe").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << "no plug-ins in " << utf8Of(dist);
    do {
        copyFileOrFailW(dist + L"\\Plugins\\" + found.cFileName, folder + L"\\Plugins\\" + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

DWORD processIdOf(const std::wstring& exePath, DWORD timeoutMs) {
    DWORD pid = 0;
    waitUntil(
        [&] {
            HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
            if (snapshot == INVALID_HANDLE_VALUE) return false;
            PROCESSENTRY32W entry = {};
            entry.dwSize = sizeof entry;
            for (BOOL more = Process32FirstW(snapshot, &entry); more && pid == 0;
                 more = Process32NextW(snapshot, &entry)) {
                HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                                             entry.th32ProcessID);
                if (process == nullptr) continue;
                wchar_t image[2048] = L"";
                DWORD size = 2048;
                if (QueryFullProcessImageNameW(process, 0, image, &size) &&
                    lstrcmpiW(image, exePath.c_str()) == 0 && WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
                    pid = entry.th32ProcessID;
                CloseHandle(process);
            }
            CloseHandle(snapshot);
            return pid != 0;
        },
        timeoutMs);
    return pid;
}

std::wstring windowTextW(HWND window) {
    wchar_t text[2048] = L"";
    // As windowText: not SMTO_ABORTIFHUNG.
    SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, scaled(2000),
                        nullptr);
    return text;
}

MessageBoxSeenW waitForMessageBoxW(DWORD pid, DWORD timeoutMs) {
    MessageBoxSeen seen = waitForMessageBox(pid, timeoutMs);
    MessageBoxSeenW wide;
    if (seen.found()) {
        wide.window = seen.window;
        wide.caption = windowTextW(seen.window);
        wide.text = windowTextW(GetDlgItem(seen.window, 0xFFFF));
    }
    return wide;
}

static MessageBoxSeen narrowBox(const MessageBoxSeenW& box) {
    MessageBoxSeen seen;
    seen.window = box.window;
    seen.text = utf8Of(box.text);
    return seen;
}

void closeMessageBox(const MessageBoxSeenW& box) { closeMessageBox(narrowBox(box)); }
void pressMessageBoxButton(const MessageBoxSeenW& box, int button) {
    pressMessageBoxButton(narrowBox(box), button);
}

}  // namespace harness
