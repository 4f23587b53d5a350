#include "entry_windows.h"

#include <shobjidl.h>

#include "launcher_constants.h"
#include "module_folder.h"
#include "settings_format.h"
#include "shell_link.h"  // readShortcutTarget, shortcutHasArguments
#include "system_function.h"

typedef BOOL(WINAPI* QueryImageFunction)(HANDLE, DWORD, LPWSTR, PDWORD);
typedef DWORD(WINAPI* ModuleNameFunction)(HANDLE, HMODULE, LPWSTR, DWORD);
typedef HRESULT(WINAPI* WindowAttributeFunction)(HWND, DWORD, PVOID, DWORD);
typedef BOOL(WINAPI* HungFunction)(HWND);
typedef HRESULT(WINAPI* ComStartFunction)(LPVOID);
typedef HRESULT(WINAPI* CreateInstanceFunction)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);

// Functions newer than the oldest system the launcher runs on, looked up on
// first use; null where the system lacks them.
static bool looked;
static QueryImageFunction queryImage;
static ModuleNameFunction moduleName;
static WindowAttributeFunction windowAttribute;
static HungFunction isHung;

static void lookUpFunctions() {
    if (looked) return;
    looked = true;
    queryImage = systemFunction<QueryImageFunction>(GetModuleHandleW(kImageLibrary), kQueryImageFunction);
    // Before Vista: psapi's name of the process's first module.
    if (queryImage == nullptr)
        moduleName = systemFunction<ModuleNameFunction>(LoadLibraryW(kModuleNameLibrary), kModuleNameFunction);
    windowAttribute =
        systemFunction<WindowAttributeFunction>(LoadLibraryW(kWindowAttributeLibrary), kWindowAttributeFunction);
    isHung = systemFunction<HungFunction>(GetModuleHandleW(kHungLibrary), kHungFunction);
}

// Visible, not owned, not a tool window, with a caption: what Alt+Tab lists.
static bool hasSwitchableShape(HWND window) {
    if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return false;
    LONG extended = GetWindowLongW(window, GWL_EXSTYLE);
    if (extended & WS_EX_TOOLWINDOW) return false;
    return (GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION || (extended & WS_EX_APPWINDOW);
}

static bool isCloaked(HWND window) {
    lookUpFunctions();
    DWORD cloaked = 0;
    return windowAttribute != nullptr &&
           SUCCEEDED(windowAttribute(window, kCloakedAttribute, &cloaked, sizeof cloaked)) && cloaked != 0;
}

bool isSwitchableWindow(HWND window) {
    return hasSwitchableShape(window) && !isCloaked(window);
}

// The shell's virtual desktops (Windows 10 on), made the first time a
// cloaked window is asked about and kept: Wine and older systems never get
// that far, or have no such object and never ask again. COM stays started
// on the launcher's thread from then on.
static bool desktopsTried;
static IVirtualDesktopManager* desktopManager;

static IVirtualDesktopManager* desktops() {
    if (desktopsTried) return desktopManager;
    desktopsTried = true;
    HMODULE library = LoadLibraryW(kComLibrary);
    auto start = systemFunction<ComStartFunction>(library, kComStartFunction);
    auto create = systemFunction<CreateInstanceFunction>(library, kCreateInstanceFunction);
    if (start == nullptr || create == nullptr || FAILED(start(nullptr))) return nullptr;
    if (FAILED(create(kVirtualDesktopManagerClass, nullptr, CLSCTX_INPROC_SERVER, kVirtualDesktopManagerInterface,
                      reinterpret_cast<void**>(&desktopManager))))
        desktopManager = nullptr;
    return desktopManager;
}

// A cloaked window the user can still reach: one on another virtual
// desktop, which showing it switches to. Other cloaked windows (the frames
// of suspended packaged apps) are not there for the user.
static bool isOnAnotherDesktop(HWND window) {
    IVirtualDesktopManager* manager = desktops();
    BOOL onCurrent = TRUE;
    if (manager == nullptr) return false;
    if (FAILED(manager->IsWindowOnCurrentVirtualDesktop(window, &onCurrent))) {
        // The object lives in the shell: after the shell restarted it answers
        // nothing more. A new one is made at the next question.
        manager->Release();
        desktopManager = nullptr;
        desktopsTried = false;
        return false;
    }
    return !onCurrent;
}

// A process handle good for asking its times and image: the limited right
// (Vista on) reaches programs run as administrator too.
static HANDLE openForQuery(DWORD process) {
    HANDLE handle = OpenProcess(kQueryLimitedInformation, FALSE, process);
    if (handle == nullptr) handle = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process);
    return handle;
}

bool processStartTime(DWORD process, FILETIME& started) {
    HANDLE handle = openForQuery(process);
    if (handle == nullptr) return false;
    FILETIME ended, kernel, user;
    BOOL known = GetProcessTimes(handle, &started, &ended, &kernel, &user);
    CloseHandle(handle);
    return known != FALSE;
}

bool markHolds(const WindowMark& mark) {
    if (mark.window == nullptr || !IsWindow(mark.window)) return false;
    DWORD process = 0;
    GetWindowThreadProcessId(mark.window, &process);
    if (process != mark.process) return false;
    // A process that could not be asked when the window was noted (one of
    // higher rank) is known by its identifier alone.
    if (mark.processStart.dwLowDateTime == 0 && mark.processStart.dwHighDateTime == 0) return true;
    FILETIME started;
    return processStartTime(process, started) && CompareFileTime(&started, &mark.processStart) == 0;
}

// Whether the process runs the program: the same path, or another path to
// the same file (a link, a junction, a subst drive). A file that cannot be
// opened is compared by its path alone.
static bool runsProgram(DWORD process, const ProgramFile& program) {
    lookUpFunctions();
    HANDLE handle = openForQuery(process);
    if (handle == nullptr) return false;
    wchar_t path[kImagePathSize];
    DWORD size = kImagePathSize;
    bool known = false;
    if (queryImage != nullptr) known = queryImage(handle, 0, path, &size) != FALSE;
    else if (moduleName != nullptr) known = moduleName(handle, nullptr, path, kImagePathSize) != 0;
    CloseHandle(handle);
    if (!known) return false;
    if (samePathText(path, program.path)) return true;
    FileIdentity identity;
    // Only a local drive is asked: a program run from a share that is gone
    // would hold up every key for the network's time-out.
    return program.identified && onLocalDrive(path) && readFileIdentity(path, identity) == 0 &&
           sameFile(identity, program.identity);
}

namespace {

// One look through the top-level windows. Each process is asked for its
// image once: a program with many windows costs one question.
struct WindowSearch {
    const EntryWindowsQuery* query;
    HWND* out;
    int max;
    int count;
    DWORD ownProcess;
    DWORD processes[kProcessesAskedPerLook];
    bool matches[kProcessesAskedPerLook];
    int asked;

    bool processMatches(DWORD process) {
        if (query->program == nullptr) return false;
        for (int i = 0; i < asked; ++i) {
            if (processes[i] == process) return matches[i];
        }
        bool match = runsProgram(process, *query->program);
        // Past the table's room a process is asked again: slower, still right.
        if (asked < kProcessesAskedPerLook) {
            processes[asked] = process;
            matches[asked++] = match;
        }
        return match;
    }
};

BOOL CALLBACK lookAtWindow(HWND window, LPARAM data) {
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search.ownProcess) return TRUE;
    // The window's own looks first: asking its process costs far more.
    if (!hasSwitchableShape(window)) return TRUE;
    const WindowMark* mark = search.query->mark;
    bool marked = mark != nullptr && mark->window == window && mark->process == process;
    if (!marked && !search.processMatches(process)) return TRUE;
    // Asked last and only of the entry's windows: the shell answers it.
    if (isCloaked(window) && !isOnAnotherDesktop(window)) return TRUE;
    search.out[search.count++] = window;
    return search.count < search.max;
}

}  // namespace

int findEntryWindows(const EntryWindowsQuery& query, HWND* out, int max) {
    if (query.mark == nullptr && query.program == nullptr) return 0;
    lookUpFunctions();
    WindowSearch search = {};
    search.query = &query;
    search.out = out;
    search.max = max;
    search.ownProcess = GetCurrentProcessId();
    // Top-level windows come front first.
    EnumWindows(lookAtWindow, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

HWND frontRootOwner(HWND front) {
    if (front == nullptr) return nullptr;
    HWND root = GetAncestor(front, GA_ROOTOWNER);
    if (root == nullptr) root = front;
    return IsIconic(root) ? nullptr : root;
}

ShowDecision decideShow(RunningChoice choice, const HWND* windows, int count, HWND front) {
    ShowDecision decision = {ShowAction::start, nullptr, nullptr, nullptr};
    if (choice == kStartAnother || count == 0) return decision;
    int inFront = -1;
    for (int i = 0; i < count; ++i) {
        if (windows[i] == front) inFront = i;
    }
    decision.action = ShowAction::show;
    if (inFront < 0) {
        decision.target = windows[0];
    } else if (count == 1) {
        decision.target = front;
        if (choice == kShowOrMinimize) decision.action = ShowAction::minimize;
    } else {
        // The most recently used of the others; the one in front goes last,
        // so that pressing on goes through them all.
        decision.target = windows[inFront == 0 ? 1 : 0];
        if (inFront != count - 1) {
            decision.sendBack = front;
            decision.behind = windows[count - 1];
        }
    }
    return decision;
}

static bool takesKeyboard(HWND window) {
    return window != nullptr && IsWindowVisible(window) && IsWindowEnabled(window);
}

// EnumWindows, front first: replaces *data (a window) by the first window
// it owns, directly or through others, that can take the keyboard.
static BOOL CALLBACK lookForOwnedWindow(HWND window, LPARAM data) {
    HWND* found = reinterpret_cast<HWND*>(data);
    if (window == *found || GetAncestor(window, GA_ROOTOWNER) != *found || !takesKeyboard(window)) return TRUE;
    *found = window;
    return FALSE;
}

// The window to activate for target: its last active popup when that can
// take the keyboard, as Alt+Tab and the taskbar do. A window kept disabled
// by a modal dialog whose last active popup is itself (as Wine may report)
// gives way to the front-most window it owns that can.
static HWND activeWindowOf(HWND target) {
    HWND popup = GetLastActivePopup(target);
    if (popup != target && takesKeyboard(popup)) return popup;
    if (IsWindowEnabled(target)) return target;
    HWND found = target;
    EnumWindows(lookForOwnedWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

void carryOutShow(const ShowDecision& decision) {
    // Async: a program that is slow to answer holds up the launcher at most
    // for the restore of a minimized window, and one that stopped answering
    // not at all.
    if (decision.action == ShowAction::minimize) {
        ShowWindowAsync(decision.target, SW_MINIMIZE);
        return;
    }
    lookUpFunctions();
    if (IsIconic(decision.target)) {
        ShowWindowAsync(decision.target, SW_RESTORE);
        // The restore and the activation both go to the window's thread, and
        // the activation can be overtaken there: by what the program had not
        // yet done (the end of its own minimize, which activates another
        // window), or by the restore activating the disabled owner of a
        // dialog. Activated while still minimized, a window takes no
        // keyboard focus. So the activation waits until the program is done
        // with the restore: a message sent after the restore was seen comes
        // back only then. A program that stopped answering is not waited
        // for: Windows restores and activates its window when it answers.
        DWORD began = GetTickCount();
        bool restored = false;
        while (!restored && (isHung == nullptr || !isHung(decision.target))) {
            restored = !IsIconic(decision.target);
            DWORD waited = GetTickCount() - began;
            DWORD_PTR ignored;
            if (waited >= kRestoreWaitMs ||
                !SendMessageTimeoutW(decision.target, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                     kRestoreWaitMs - waited, &ignored))
                break;
            if (IsIconic(decision.target)) Sleep(kRestorePollMs);
        }
    }
    SetForegroundWindow(activeWindowOf(decision.target));
    if (decision.sendBack != nullptr) {
        SetWindowPos(decision.sendBack, decision.behind, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_ASYNCWINDOWPOS);
    }
}

static bool endsWith(const wchar_t* file, const wchar_t* extension) {
    int length = lstrlenW(file);
    int tail = lstrlenW(extension);
    return length >= tail && lstrcmpiW(file + length - tail, extension) == 0;
}

// A name without any folder: the shell looks for it along the search path
// and then under App Paths.
static bool isBareName(const wchar_t* file) {
    for (const wchar_t* c = file; *c != L'\0'; ++c) {
        if (*c == L'\\' || *c == L'/' || *c == L':') return false;
    }
    return true;
}

bool appPathValue(const wchar_t* value, wchar_t* out, int outSize) {
    while (*value == L' ' || *value == L'\t') ++value;
    wchar_t path[kPathSize];
    int length = 0;
    if (*value == L'"') {
        // What follows the closing quotation mark is not part of the name.
        for (++value; value[length] != L'\0' && value[length] != L'"'; ++length) {}
    } else {
        length = lstrlenW(value);
        while (length > 0 && (value[length - 1] == L' ' || value[length - 1] == L'\t')) --length;
    }
    if (length == 0 || length >= kPathSize) return false;
    lstrcpynW(path, value, length + 1);
    DWORD expanded = ExpandEnvironmentStringsW(path, out, static_cast<DWORD>(outSize));
    return expanded > 1 && expanded <= static_cast<DWORD>(outSize);
}

// The program App Paths registers under name, for the user first, then for
// the machine. A 32-bit launcher on 64-bit Windows reads the same view of
// the registry as the shell it starts programs through.
static bool appPathOf(const wchar_t* name, wchar_t* out, int outSize) {
    wchar_t key[MAX_PATH + 64];
    int prefix = lstrlenW(kAppPathsKey);
    // No key's name is that long: nothing is registered under it.
    if (prefix + lstrlenW(name) >= MAX_PATH + 64) return false;
    lstrcpynW(key, kAppPathsKey, MAX_PATH + 64);
    lstrcpynW(key + prefix, name, MAX_PATH + 64 - prefix);
    static const HKEY roots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    for (HKEY root : roots) {
        HKEY opened;
        if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) continue;
        wchar_t value[kPathSize + 1] = {};
        DWORD type = 0;
        DWORD size = sizeof value - sizeof value[0];
        LONG read = RegQueryValueExW(opened, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
        RegCloseKey(opened);
        if (read == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && appPathValue(value, out, outSize))
            return true;
    }
    return false;
}

bool programImage(const wchar_t* file, const wchar_t* folder, ProgramFile& out) {
    bool shortcut = endsWith(file, kShortcutExtension);
    if (!shortcut && !endsWith(file, kProgramExtension)) return false;
    wchar_t inFolder[kPathSize];
    wchar_t found[kExtendedPathSize];
    wchar_t target[kPathSize];
    wchar_t full[kExtendedPathSize];
    const wchar_t* path = pathInModuleFolder(file, folder, inFolder, kPathSize);
    // A file the launcher's folder does not hold goes to the shell as it
    // stands, which looks for it as SearchPath does, then in App Paths.
    if (path == file) {
        DWORD length = SearchPathW(nullptr, FilePath(file).text, nullptr, kExtendedPathSize, found, nullptr);
        path = length != 0 && length < kExtendedPathSize ? found : nullptr;
    }
    // A shortcut that hands its program arguments opens something of its
    // own: like an entry with parameters, it finds its windows by its starts.
    if (shortcut) {
        if (path == nullptr || shortcutHasArguments(path) || !readShortcutTarget(path, target) ||
            !endsWith(target, kProgramExtension))
            return false;
        path = target;
    } else if (path == nullptr) {
        if (!isBareName(file) || !appPathOf(file, target, kPathSize)) return false;
        path = target;
    }
    DWORD length = GetFullPathNameW(path, kExtendedPathSize, full, nullptr);
    if (length == 0 || length >= kExtendedPathSize) return false;
    // Processes report their image by its long name.
    if (!longForm(full, out.path, kPathSize)) return false;
    out.identified = readFileIdentity(out.path, out.identity) == 0 && out.identity.exists;
    return true;
}
