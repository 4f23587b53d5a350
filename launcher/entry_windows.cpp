#include "entry_windows.h"

#include "launcher_constants.h"
#include "module_folder.h"
#include "shell_link.h"  // readShortcutTarget
#include "system_function.h"

typedef BOOL(WINAPI* QueryImageFunction)(HANDLE, DWORD, LPWSTR, PDWORD);
typedef DWORD(WINAPI* ModuleNameFunction)(HANDLE, HMODULE, LPWSTR, DWORD);
typedef HRESULT(WINAPI* WindowAttributeFunction)(HWND, DWORD, PVOID, DWORD);
typedef BOOL(WINAPI* HungFunction)(HWND);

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
    queryImage = systemFunction<QueryImageFunction>(GetModuleHandleA(kImageLibrary), kQueryImageFunction);
    // Before Vista: psapi's name of the process's first module.
    if (queryImage == nullptr)
        moduleName = systemFunction<ModuleNameFunction>(LoadLibraryA(kModuleNameLibrary), kModuleNameFunction);
    windowAttribute =
        systemFunction<WindowAttributeFunction>(LoadLibraryA(kWindowAttributeLibrary), kWindowAttributeFunction);
    isHung = systemFunction<HungFunction>(GetModuleHandleA(kHungLibrary), kHungFunction);
}

bool isSwitchableWindow(HWND window) {
    if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return false;
    LONG extended = GetWindowLongA(window, GWL_EXSTYLE);
    if (extended & WS_EX_TOOLWINDOW) return false;
    if ((GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION && !(extended & WS_EX_APPWINDOW))
        return false;
    lookUpFunctions();
    DWORD cloaked = 0;
    if (windowAttribute != nullptr &&
        SUCCEEDED(windowAttribute(window, kCloakedAttribute, &cloaked, sizeof cloaked)) && cloaked != 0)
        return false;
    return true;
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

// Whether the process runs the program at image.
static bool runsImage(DWORD process, const wchar_t* image) {
    lookUpFunctions();
    HANDLE handle = openForQuery(process);
    if (handle == nullptr) return false;
    wchar_t path[kImagePathSize];
    DWORD size = kImagePathSize;
    bool known = false;
    if (queryImage != nullptr) known = queryImage(handle, 0, path, &size) != FALSE;
    else if (moduleName != nullptr) known = moduleName(handle, nullptr, path, kImagePathSize) != 0;
    CloseHandle(handle);
    return known && lstrcmpiW(path, image) == 0;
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
        if (query->image == nullptr) return false;
        for (int i = 0; i < asked; ++i) {
            if (processes[i] == process) return matches[i];
        }
        bool match = runsImage(process, query->image);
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
    const WindowMark* mark = search.query->mark;
    bool marked = mark != nullptr && mark->window == window && mark->process == process;
    if (!marked && !search.processMatches(process)) return TRUE;
    if (!isSwitchableWindow(window)) return TRUE;
    // A window whose program stopped answering could not come forward.
    if (isHung != nullptr && isHung(window)) return TRUE;
    search.out[search.count++] = window;
    return search.count < search.max;
}

}  // namespace

int findEntryWindows(const EntryWindowsQuery& query, HWND* out, int max) {
    if (query.mark == nullptr && query.image == nullptr) return 0;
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

void carryOutShow(const ShowDecision& decision) {
    // Async: a program that is slow to answer does not hold up the launcher.
    if (decision.action == ShowAction::minimize) {
        ShowWindowAsync(decision.target, SW_MINIMIZE);
        return;
    }
    if (IsIconic(decision.target)) ShowWindowAsync(decision.target, SW_RESTORE);
    SetForegroundWindow(decision.target);
    if (decision.sendBack != nullptr) {
        SetWindowPos(decision.sendBack, decision.behind, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_ASYNCWINDOWPOS);
    }
}

static bool endsWith(const char* file, const char* extension) {
    int length = lstrlenA(file);
    int tail = lstrlenA(extension);
    return length >= tail && lstrcmpiA(file + length - tail, extension) == 0;
}

bool programImage(const char* file, const char* folder, wchar_t* out, int outSize) {
    bool shortcut = endsWith(file, kShortcutExtension);
    if (!shortcut && !endsWith(file, kProgramExtension)) return false;
    char inFolder[MAX_PATH];
    const char* path = pathInModuleFolder(file, folder, inFolder, MAX_PATH);
    char found[MAX_PATH];
    // A file the launcher's folder does not hold goes to the shell as it
    // stands; the system's search is the nearest to where the shell finds it.
    if (path == file) {
        DWORD length = SearchPathA(nullptr, file, nullptr, MAX_PATH, found, nullptr);
        if (length == 0 || length >= MAX_PATH) return false;
        path = found;
    }
    char target[MAX_PATH];
    if (shortcut) {
        if (!readShortcutTarget(path, target) || !endsWith(target, kProgramExtension)) return false;
        path = target;
    }
    wchar_t wide[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) == 0) return false;
    wchar_t full[MAX_PATH];
    DWORD length = GetFullPathNameW(wide, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return false;
    // Processes report their image by its long name.
    length = GetLongPathNameW(full, out, static_cast<DWORD>(outSize));
    if (length == 0 || length >= static_cast<DWORD>(outSize)) lstrcpynW(out, full, outSize);
    return true;
}
