#include "start_watch.h"

#include <stdlib.h>
#include <tlhelp32.h>

#include "key_watch.h"  // claimForegroundRight
#include "launcher_constants.h"
#include "system_function.h"

bool mayAdopt(const WatchedStart& start, const WatchedWindow& window) {
    if (window.wasThere) return false;
    if (window.ofStart) return true;
    if (window.ofOtherStart || start.startRunning) return false;
    return !(window.inFront && start.userMovedOn);
}

ForwardStep decideBringForward(const LeftBehind& facts) {
    if (facts.launcherShowed || !facts.frontAsAtKey) return ForwardStep::leave;
    if (!facts.showAsked && (!facts.ofStart || facts.minimized || facts.startedMinimized)) return ForwardStep::leave;
    if (!facts.givenItsMoment || facts.modifiersDown) return ForwardStep::wait;
    return ForwardStep::bring;
}

namespace {

// A list of windows that grows as needed: a desktop can hold any number of
// top-level windows (every program's hidden ones count), and a window past
// a fixed end would look new. whole turns false when memory ran out.
struct WindowList {
    HWND* items;
    int count;
    int room;
    bool whole;

    void clear() {
        count = 0;
        whole = true;
    }
    void add(HWND window) {
        if (count == room) {
            int larger = room == 0 ? kWindowListStart : room * 2;
            auto* grown = static_cast<HWND*>(realloc(items, static_cast<size_t>(larger) * sizeof(HWND)));
            if (grown == nullptr) {
                whole = false;
                return;
            }
            items = grown;
            room = larger;
        }
        items[count++] = window;
    }
    bool holds(HWND window) const {
        for (int i = 0; i < count; ++i) {
            if (items[i] == window) return true;
        }
        return false;
    }
    void release() {
        free(items);
        *this = WindowList{};
    }
};

BOOL CALLBACK listWindow(HWND window, LPARAM list) {
    reinterpret_cast<WindowList*>(list)->add(window);
    return TRUE;
}

void listTopLevelWindows(WindowList& list) {
    list.clear();
    EnumWindows(listWindow, reinterpret_cast<LPARAM>(&list));
}

// One start being watched.
struct StartWatch {
    DWORD identity;
    UINT keyCode;
    HWND frontAtKey;
    HANDLE process;  // held open, so that its identifier names no other process meanwhile
    DWORD processId;  // 0 when unknown
    FILETIME processStart;
    DWORD began;
    // The windows open at the start, those the launcher showed since, and
    // those the user was at: never the start's.
    WindowList passedOver;
    // Input since the keys of the press were let go.
    bool keysLetGo;
    DWORD inputAtLetGo;
    bool userMovedOn;
    HWND found;
    DWORD foundAt;
    bool foundOfStart;
    bool showAsked;
    bool launcherShowed;
    bool startedMinimized;
    bool cameIdle;  // the started process has waited for input
    // The window the key found, where the launcher's own took the front
    // for Windows' question: the keyboard goes back there once the start
    // has settled without a window of its own.
    HWND giveFrontTo;
};

// In the order of their starts: of two starts that could each take a
// window, the earlier one does.
StartWatch watches[kMaxStartWatches];
int watchCount;
// The top-level windows at the latest look.
WindowList windowsNow;

WindowMark marks[kMaxEntries];
DWORD markNoted[kMaxEntries];
DWORD markSequence;

typedef DWORD(WINAPI* ProcessIdFunction)(HANDLE);

// GetProcessId exists from Windows XP SP1 on; before, the started process is
// not known and no window is brought forward.
DWORD processIdOf(HANDLE process) {
    static bool looked;
    static ProcessIdFunction processId;
    if (!looked) {
        looked = true;
        processId = systemFunction<ProcessIdFunction>(GetModuleHandleW(kImageLibrary), kProcessIdFunction);
    }
    return process != nullptr && processId != nullptr ? processId(process) : 0;
}

// The processes as they are at one look, taken once the look needs a parent.
struct ProcessSnapshot {
    HANDLE snapshot = INVALID_HANDLE_VALUE;
    bool taken = false;

    DWORD parentOf(DWORD process) {
        if (!taken) {
            taken = true;
            snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        }
        if (snapshot == INVALID_HANDLE_VALUE) return 0;
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
            if (entry.th32ProcessID == process) return entry.th32ParentProcessID;
        }
        return 0;
    }
    ~ProcessSnapshot() {
        if (snapshot != INVALID_HANDLE_VALUE) CloseHandle(snapshot);
    }
};

// The started process, or one it started. A process keeps the identifier of
// its parent after the parent has ended, and that identifier may have
// belonged to an older process: a child is one that began after the start.
bool isOfStart(const StartWatch& watch, DWORD process, ProcessSnapshot& processes) {
    if (watch.processId == 0) return false;
    if (process == watch.processId) return true;
    if (processes.parentOf(process) != watch.processId) return false;
    FILETIME started;
    return processStartTime(process, started) && CompareFileTime(&started, &watch.processStart) >= 0;
}

bool startRunning(const StartWatch& watch) {
    return watch.process != nullptr && WaitForSingleObject(watch.process, 0) == WAIT_TIMEOUT;
}

// Whether the started process has come to wait for input, once. Windows
// answers so for good once it has; Wine's answer is an event that one
// question uses up until the program waits anew: the answer is kept.
void followIdle(StartWatch& watch) {
    if (!watch.cameIdle && startRunning(watch)) watch.cameIdle = WaitForInputIdle(watch.process, 0) == 0;
}

// Whether the start may still bring a window: the started process has
// not yet come to wait for input (a program that has, with nothing shown,
// keeps its windows hidden), or it ended and handed over, or the shell
// named none. Until the watch's time is up.
bool stillStarting(StartWatch& watch) {
    followIdle(watch);
    // A start that handed over (a document, a folder, a packaged app's
    // starter) is watched for its window a short while only: a press after
    // that starts again rather than waiting for a window that may not come.
    if (!startRunning(watch)) return GetTickCount() - watch.began < kHandOverGraceMs;
    return !watch.cameIdle;
}

bool isDown(int key) { return GetAsyncKeyState(key) < 0; }

bool modifiersDown() {
    return isDown(VK_LWIN) || isDown(VK_RWIN) || isDown(VK_MENU) || isDown(VK_CONTROL) || isDown(VK_SHIFT);
}

DWORD lastInputTime() {
    LASTINPUTINFO info = {sizeof info, 0};
    return GetLastInputInfo(&info) ? info.dwTime : 0;
}

// The press's own keys go up after the start, and that is input too: what
// counts is input after the last of them was seen up. (Input in the moment
// between their release and the next look is taken for theirs.)
void followInput(StartWatch& watch, DWORD lastInput) {
    if (watch.keysLetGo && lastInput != watch.inputAtLetGo) watch.userMovedOn = true;
    if (modifiersDown() || isDown(static_cast<int>(watch.keyCode))) {
        watch.keysLetGo = false;
    } else if (!watch.keysLetGo) {
        watch.keysLetGo = true;
        watch.inputAtLetGo = lastInput;
    }
}

// The entry's own place, else one whose window is gone, else the one noted
// longest ago.
int markPlaceFor(DWORD identity) {
    int spare = -1;
    int oldest = 0;
    for (int i = 0; i < kMaxEntries; ++i) {
        if (marks[i].window != nullptr && marks[i].entryIdentity == identity) return i;
        if (spare < 0 && !markHolds(marks[i])) spare = i;
        if (markSequence - markNoted[i] > markSequence - markNoted[oldest]) oldest = i;
    }
    return spare >= 0 ? spare : oldest;
}

void noteWindow(StartWatch& watch, HWND window, bool ofStart, DWORD now) {
    int place = markPlaceFor(watch.identity);
    markNoted[place] = ++markSequence;
    WindowMark& mark = marks[place];
    mark.window = window;
    GetWindowThreadProcessId(window, &mark.process);
    mark.entryIdentity = watch.identity;
    if (!processStartTime(mark.process, mark.processStart)) mark.processStart = FILETIME{0, 0};
    watch.found = window;
    watch.foundAt = now;
    watch.foundOfStart = ofStart;
    // Taken: no other start's watch takes it too.
    for (int i = 0; i < watchCount; ++i) {
        if (&watches[i] != &watch && watches[i].found == nullptr) watches[i].passedOver.add(window);
    }
}

// The window the watch takes for its start at this look, or null. The one
// in front first: a program's new window comes to the front, unless
// Windows kept it from it.
HWND pickWindow(StartWatch& watch, HWND front, ProcessSnapshot& processes, bool& ofStart) {
    WatchedStart start = {startRunning(watch), watch.userMovedOn};
    DWORD ownProcess = GetCurrentProcessId();
    for (int i = -1; i < windowsNow.count; ++i) {
        HWND window = i < 0 ? front : windowsNow.items[i];
        if (window == nullptr || (i >= 0 && window == front)) continue;
        // The cheap tests first.
        if (!IsWindowVisible(window) || watch.passedOver.holds(window)) continue;
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == ownProcess || !isSwitchableWindow(window)) continue;
        WatchedWindow seen = {false, isOfStart(watch, process, processes), false, window == front};
        // A list cut short by want of memory cannot tell a new window from
        // an old one: only the start's own windows are surely new.
        if (!watch.passedOver.whole && !seen.ofStart) continue;
        for (int w = 0; w < watchCount && !seen.ofStart && !seen.ofOtherStart; ++w) {
            if (&watches[w] != &watch) seen.ofOtherStart = isOfStart(watches[w], process, processes);
        }
        if (mayAdopt(start, seen)) {
            ofStart = seen.ofStart;
            return window;
        }
        // The user went to it: it stays theirs.
        if (seen.inFront && start.userMovedOn && !seen.ofStart) watch.passedOver.add(window);
    }
    return nullptr;
}

// True once the watch is done with the window it found.
bool bringForwardIfLeftBehind(StartWatch& watch, HWND front, DWORD now) {
    HWND window = watch.found;
    if (!IsWindow(window) || front == window) return true;
    LeftBehind facts = {watch.foundOfStart,
                        watch.showAsked,
                        watch.launcherShowed,
                        front == nullptr || front == watch.frontAtKey,
                        IsIconic(window) != FALSE,
                        modifiersDown(),
                        now - watch.foundAt >= kOwnFrontMs,
                        watch.startedMinimized};
    ForwardStep step = decideBringForward(facts);
    if (step == ForwardStep::wait) return false;
    if (step == ForwardStep::bring) {
        claimForegroundRight();
        if (watch.showAsked) carryOutShow(ShowDecision{ShowAction::show, window, nullptr, nullptr});
        else SetForegroundWindow(window);
    }
    return true;
}

// True when it gave the front back: the launcher's window still has it,
// and the start came to nothing of its own to show (it waits for input
// with nothing shown, or handed over and its moment passed, or the watch
// is over). A window that comes later is brought forward from there.
bool giveFrontBackIfSettled(StartWatch& watch, HWND launcherWindow, HWND front, bool over) {
    if (watch.giveFrontTo == nullptr || watch.found != nullptr) return false;
    if (front != launcherWindow) {
        watch.giveFrontTo = nullptr;
        return false;
    }
    if (!over && stillStarting(watch)) return false;
    HWND back = watch.giveFrontTo;
    watch.giveFrontTo = nullptr;
    if (!IsWindow(back)) return false;
    watch.frontAtKey = back;
    SetForegroundWindow(back);
    return true;
}

void endWatch(int at) {
    StartWatch& watch = watches[at];
    if (watch.process != nullptr) CloseHandle(watch.process);
    watch.passedOver.release();
    for (int i = at + 1; i < watchCount; ++i) watches[i - 1] = watches[i];
    watches[--watchCount] = StartWatch{};
}

// True when the watch is over.
bool lookOnce(StartWatch& watch, HWND front, DWORD now, DWORD lastInput, bool& listed, ProcessSnapshot& processes) {
    followInput(watch, lastInput);
    if (watch.found == nullptr) {
        followIdle(watch);
        if (!listed) {
            listTopLevelWindows(windowsNow);
            listed = true;
        }
        bool ofStart = false;
        HWND window = pickWindow(watch, front, processes, ofStart);
        if (window == nullptr) return now - watch.began >= kStartWatchMs;
        noteWindow(watch, window, ofStart, now);
    }
    // Once found, the window has as long as the look had to come forward:
    // held modifiers may keep it waiting.
    return bringForwardIfLeftBehind(watch, front, now) || now - watch.foundAt >= kStartWatchMs;
}

}  // namespace

const WindowMark* startedWindow(DWORD identity) {
    for (const WindowMark& mark : marks) {
        if (mark.window != nullptr && mark.entryIdentity == identity && markHolds(mark)) return &mark;
    }
    return nullptr;
}

void watchStart(HWND launcherWindow, DWORD identity, UINT keyCode, WindowChoice window, HWND frontAtKey,
                HANDLE process) {
    if (watchCount == kMaxStartWatches) endWatch(0);
    StartWatch& watch = watches[watchCount++];
    watch = StartWatch{};
    watch.identity = identity;
    watch.keyCode = keyCode;
    watch.frontAtKey = frontAtKey;
    watch.startedMinimized = window == kWindowMinimized;
    watch.process = process;
    watch.processId = processIdOf(process);
    FILETIME ended, kernel, user;
    if (watch.processId != 0 && !GetProcessTimes(process, &watch.processStart, &ended, &kernel, &user))
        watch.processId = 0;
    listTopLevelWindows(watch.passedOver);
    watch.began = GetTickCount();
    SetTimer(launcherWindow, kStartWatchTimer, kStartWatchPollMs, nullptr);
}

void giveFrontBackWhenSettled(HWND window) {
    if (watchCount > 0) watches[watchCount - 1].giveFrontTo = window;
}

bool showWhenStarted(DWORD identity, HWND frontAtKey) {
    for (int i = watchCount - 1; i >= 0; --i) {
        StartWatch& watch = watches[i];
        if (watch.identity != identity || watch.found != nullptr || !stillStarting(watch)) continue;
        watch.showAsked = true;
        watch.launcherShowed = false;
        watch.frontAtKey = frontAtKey;
        // A new press: input from here on is the user's again.
        watch.keysLetGo = false;
        watch.userMovedOn = false;
        return true;
    }
    return false;
}

void launcherShowed(HWND window) {
    for (int i = 0; i < watchCount; ++i) {
        watches[i].launcherShowed = true;
        watches[i].passedOver.add(window);
    }
}

// Looked for on a timer rather than told by SetWinEventHook: under Wine the
// events of other processes' windows never reached the launcher, and a look
// every 50 ms for a few seconds costs next to nothing.
void lookForStartedWindows(HWND launcherWindow) {
    HWND front = GetForegroundWindow();
    DWORD now = GetTickCount();
    DWORD lastInput = lastInputTime();
    bool listed = false;
    ProcessSnapshot processes;
    for (int i = 0; i < watchCount;) {
        bool over = lookOnce(watches[i], front, now, lastInput, listed, processes);
        if (giveFrontBackIfSettled(watches[i], launcherWindow, front, over)) front = GetForegroundWindow();
        if (over) endWatch(i);
        else ++i;
    }
    if (watchCount == 0) endStartWatches(launcherWindow);
}

void endStartWatches(HWND launcherWindow) {
    KillTimer(launcherWindow, kStartWatchTimer);
    while (watchCount > 0) endWatch(watchCount - 1);
    windowsNow.release();
}
