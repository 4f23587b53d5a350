// Helpers for tests that drive the real programs under Wine: folders and
// files, processes, windows and message boxes of other processes, keys.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace harness {

// The product as laid out for users (dist/win32 or dist/win64, as built),
// as a Windows path.
std::string distFolder();
// Programs built only for the tests (the probe, test plug-ins).
std::string testProgramsFolder();

// A fresh, empty folder under %TEMP%; removed with its content by the destructor.
class TempFolder {
public:
    explicit TempFolder(const char* tag = "orvex");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

void removeTree(const std::string& path);
// Creates folders below the existing folder base until the path is exactly
// length bytes long, for tests at the edge of the path buffers. Returns the
// path; a failure of the test (and "") when it cannot be made.
std::string makeDeepFolder(const std::string& base, size_t length);
std::string readFile(const std::string& path);  // "" when missing
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// The system's text for error as the programs quote it (trailing line
// break removed), or "エラーコード N" where it has none.
std::string systemText(DWORD error);
// The file or folder behind path, links followed, as the system names it
// ("" when it cannot be opened).
std::string finalPathOf(const std::string& path);
// Makes a symbolic link at link to target, a file or a folder; true once
// the link leads there.
bool makeSymbolicLink(const std::string& link, const std::string& target);
void copyFileOrFail(const std::string& from, const std::string& to);

// Every wait and time-out of the tests is written for a native machine and
// goes through scaled(): ORVEX_WAIT_SCALE (set by the run inside the
// emulated 32-bit guest, where programs start several times slower)
// multiplies it. pump() and waitUntil() scale on their own.
DWORD scaled(DWORD ms);

// Calls condition every 20 ms, pumping this thread's messages, until it
// holds or timeoutMs has passed; returns its last answer.
bool waitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000);
// Pumps this thread's messages for ms milliseconds.
void pump(DWORD ms);

class Process {
public:
    Process() = default;
    // Starts exePath with an optional command line tail in workingFolder
    // (the exe's own folder when empty).
    static Process start(const std::string& exePath, const std::string& workingFolder = "",
                         const std::string& arguments = "");
    // The same with wide paths, for names outside the code page.
    static Process startW(const std::wstring& exePath, const std::wstring& workingFolder = L"",
                          const std::wstring& arguments = L"");
    // Starts exePath through the Wine loader as a Unix process whose locale
    // is C.UTF-8, so that the program runs with code page 1252: Wine takes
    // the code page from the Unix process's locale, and an environment
    // block handed to CreateProcess does not change it. The Process is the
    // program itself (found by its path), or, when the program ended before
    // it was seen, the loader's ended process.
    static Process startInWesternCodePage(const std::wstring& exePath, const std::wstring& arguments = L"");
    // A process some other program started, such as the editor the launcher opens.
    static Process attach(DWORD pid);
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process();
    DWORD id() const { return id_; }
    HANDLE handle() const { return handle_; }
    bool running() const;
    // Exit code, or STILL_ACTIVE when it has not ended within timeoutMs.
    DWORD waitForExit(DWORD timeoutMs = 5000);
    void kill();

private:
    HANDLE handle_ = nullptr;
    DWORD id_ = 0;
};

// An environment variable of the test process, set while the object lives
// and then put back as it was: the programs the test starts meanwhile
// inherit it (Process hands them the test's own environment).
class EnvironmentVariable {
public:
    EnvironmentVariable(const std::string& name, const std::string& value);
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    std::string name_;
    std::string before_;
    bool existed_ = false;
};

// Ends every process whose program lies in folder (or below it), and keeps
// doing so until none has turned up for settleMs: programs may start others.
void endProcessesIn(const std::string& folder, DWORD settleMs = 1500);

// How many processes run the program at exePath (a full path).
int processesRunning(const std::string& exePath);

// The texts of a list box of any process that holds its items' strings,
// row by row, each cut at its tabs into columns.
std::vector<std::vector<std::string>> listBoxTexts(HWND list);

// Top-level windows of a process (all processes when pid is 0) whose class
// is className (any class when null).
std::vector<HWND> windowsOf(DWORD pid, const char* className = nullptr);
HWND waitForWindow(DWORD pid, const char* className, DWORD timeoutMs = 5000);
std::string windowText(HWND window);
std::string className(HWND window);

// A message box of another process, read off the screen.
struct MessageBoxSeen {
    HWND window = nullptr;
    std::string caption;
    std::string text;
    bool found() const { return window != nullptr; }
};
MessageBoxSeen waitForMessageBox(DWORD pid, DWORD timeoutMs = 5000);
// Presses the box's first button (OK) and waits until the box is gone.
void closeMessageBox(const MessageBoxSeen& box);
// Presses the box's button IDYES, IDNO, ... (a failure when it has none) and
// waits until the box is gone.
void pressMessageBoxButton(const MessageBoxSeen& box, int button);
// Closes every message box the process shows; returns how many there were.
int closeAllMessageBoxes(DWORD pid);

// The display scaling, as a DPI (96 is 100 %, 144 is 150 %), of the
// programs started while the object lives; its end sets 96 again, which
// the other tests of the run expect. Wine treats every program as
// DPI-aware and takes the DPI from LogPixels under HKCU\Control
// Panel\Desktop once, when the program starts; Windows would take a
// changed scaling only at the next sign-in.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi);
    ~ScreenDpi();
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;
};

// The screen's pixels in area (screen coordinates), row by row from the
// top, each 0x00RRGGBB.
std::vector<DWORD> screenPixels(const RECT& area);

// A visible top-level window of the test, brought to the foreground so that
// keys sent with SendInput are taken by this process.
class ForegroundWindow {
public:
    ForegroundWindow(const char* title = "orvex test window", DWORD exStyle = 0);
    ~ForegroundWindow();
    HWND handle() const { return window_; }
    bool bringToFront();

private:
    HWND window_ = nullptr;
};

// A thread of the test process with a message loop of its own, for what
// must answer while the test thread waits: a low-level keyboard hook, or
// a window that holds hotkeys. setup runs on the thread before the
// constructor returns, teardown on it after its loop has ended.
class MessageThread {
public:
    MessageThread(std::function<void()> setup, std::function<void()> teardown);
    ~MessageThread();
    MessageThread(const MessageThread&) = delete;
    MessageThread& operator=(const MessageThread&) = delete;

private:
    static DWORD WINAPI run(void* self);
    std::function<void()> setup_, teardown_;
    HANDLE ready_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
};

// Presses the keys in order and releases them in reverse order.
void pressKeys(const std::vector<WORD>& keys);

// The launcher's Windows-key chord: Windows, optional modifiers, then the key.
void pressWinChord(const std::vector<WORD>& modifiers, WORD key);

// Names outside the code page. The helpers above keep their texts in the
// test's code page (932); these take and give UTF-16.

// A name piece that fits no single code page: accented Latin letters, the
// euro sign, Korean and an emoji (a surrogate pair).
extern const wchar_t kOutsideCodePage[];

std::wstring widen(const std::string& text);  // from the test's code page
std::wstring fromUtf8(const std::string& text);
std::string utf8Of(const std::wstring& text);  // for messages and logs

// TempFolder for a wide tag: tag, process id and a counter, under %TEMP%.
class WideTempFolder {
public:
    explicit WideTempFolder(const std::wstring& tag);
    ~WideTempFolder();
    WideTempFolder(const WideTempFolder&) = delete;
    WideTempFolder& operator=(const WideTempFolder&) = delete;
    const std::wstring& path() const { return path_; }
    std::wstring file(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

void removeTreeW(const std::wstring& path);
std::string readFileW(const std::wstring& path);  // "" when missing
void writeFileW(const std::wstring& path, const std::string& bytes);
bool fileExistsW(const std::wstring& path);
void copyFileOrFailW(const std::wstring& from, const std::wstring& to);

// Copies the product as users unpack it (the launcher, the editor and
// Plugins\*.exe) from distFolder() into folder.
void copyProductInto(const std::wstring& folder);

// The id of the one process running exePath (a full path), waiting up to
// timeoutMs for it to appear; 0 when none did.
DWORD processIdOf(const std::wstring& exePath, DWORD timeoutMs = 10000);

std::wstring windowTextW(HWND window);

// A message box of another process, its texts read in UTF-16.
struct MessageBoxSeenW {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
    bool found() const { return window != nullptr; }
};
MessageBoxSeenW waitForMessageBoxW(DWORD pid, DWORD timeoutMs = 5000);
void closeMessageBox(const MessageBoxSeenW& box);
void pressMessageBoxButton(const MessageBoxSeenW& box, int button);

}  // namespace harness
