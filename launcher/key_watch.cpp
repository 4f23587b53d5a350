#include "key_watch.h"

#include "launcher_constants.h"

// Everything below but the exported functions runs on the watch thread.
// Windows skips a low-level hook that does not answer in time and, from
// Windows 7 on, removes it without a word, so the hook has a thread of its
// own that does nothing else: it decides and posts, while the launcher's
// thread starts programs and shows boxes.

static KeyWatchState state;
static WatchedKey watched[kMaxEntries];
static int watchedCount;
static LPARAM watchedGeneration;
// The next table, handed over by the launcher's thread.
static WatchedKey pendingKeys[kMaxEntries];
static int pendingCount;
static LPARAM pendingGeneration;
static DWORD pendingMissedRelease;

static HWND launcherWindow;
static HANDLE watchThread;
static DWORD watchThreadId;
static HANDLE watchReady;
static DWORD installError;
static HHOOK hook;
// GetTickCount when the hook last ran or was installed, and how many
// events it was called for; read by the launcher's thread.
static volatile DWORD hookLastRan;
static volatile DWORD hookEvents;
// The launcher's thread's last look at the keyboard while input came that
// the hook did not see: the keys then, and the hook's count before it.
static KeySnapshot lastLook;
static DWORD eventsAtLastLook;
static bool lastLookHolds;

static bool systemKeyDown(UINT keyCode) {
    return GetAsyncKeyState(static_cast<int>(keyCode)) < 0;
}

static void fillInput(INPUT& input, WORD keyCode, DWORD flags) {
    ZeroMemory(&input, sizeof input);
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = keyCode;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(keyCode, 0));
    input.ki.dwFlags = flags;
    input.ki.dwExtraInfo = kOwnInputMark;
}

// The mask key's press and release.
static void sendMask() {
    INPUT inputs[2];
    fillInput(inputs[0], static_cast<WORD>(kMaskKey), 0);
    fillInput(inputs[1], static_cast<WORD>(kMaskKey), KEYEVENTF_KEYUP);
    SendInput(2, inputs, sizeof(INPUT));
}

static LRESULT CALLBACK watchKeys(int code, WPARAM message, LPARAM data) {
    if (code != HC_ACTION) return CallNextHookEx(nullptr, code, message, data);
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    hookLastRan = GetTickCount();
    hookEvents = hookEvents + 1;
    bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    KeyDecision decision = decideKey(state, *key, down, watched, watchedCount, systemKeyDown);
    // The mask goes in from inside the hook: input sent now is taken before
    // the events still queued behind the key, so it comes while the
    // Windows key is down even when its release came in the same batch.
    // SendInput waits for every program's hook to see the mask, so a hook
    // that hangs could make this one miss its time; such a hook holds up
    // every key of the machine anyway, and a removed hook is found again.
    if (decision.sendMask) sendMask();
    if (decision.startEntry != 0) PostMessageW(launcherWindow, kTakenOverKeyMessage, decision.startEntry, watchedGeneration);
    return decision.swallow ? 1 : CallNextHookEx(nullptr, code, message, data);
}

void claimForegroundRight() {
    sendMask();
}

static DWORD installHook() {
    hookLastRan = GetTickCount();
    hook = SetWindowsHookExW(WH_KEYBOARD_LL, watchKeys, GetModuleHandleW(nullptr), 0);
    return hook != nullptr ? 0 : GetLastError();
}

static void takePendingTable() {
    watchedCount = pendingCount;
    for (int i = 0; i < watchedCount; ++i) watched[i] = pendingKeys[i];
    watchedGeneration = pendingGeneration;
    state.missedReleaseMs = pendingMissedRelease;
}

static DWORD WINAPI runKeyWatch(void*) {
    MSG message;
    // The thread's queue, before anyone posts to it.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    // Windows gives a low-level hook a few hundred milliseconds to answer;
    // right after a start, when the machine is busiest, a thread of normal
    // priority can miss that and lose the hook.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    takePendingTable();
    adoptSystemKeys(state, systemKeyDown);
    installError = installHook();
    SetEvent(watchReady);
    if (hook == nullptr) return 0;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd != nullptr) continue;
        switch (message.message) {
        case kWatchTableMessage:
            takePendingTable();
            SetEvent(watchReady);
            break;
        case kTimingMessage:
            state.missedReleaseMs = pendingMissedRelease;
            break;
        case kReinstallMessage:
            // Whether Windows removed it or not, the old handle goes first:
            // two hooks of ours would see each key twice.
            UnhookWindowsHookEx(hook);
            installHook();
            adoptSystemKeys(state, systemKeyDown);
            state.missedReleaseMs = pendingMissedRelease;
            break;
        }
    }
    UnhookWindowsHookEx(hook);
    hook = nullptr;
    return 0;
}

static DWORD startThread() {
    installError = ERROR_GEN_FAILURE;
    watchThread = CreateThread(nullptr, kWatchStackSize, runKeyWatch, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION,
                               &watchThreadId);
    if (watchThread == nullptr) return GetLastError();
    WaitForSingleObject(watchReady, INFINITE);
    if (installError == 0) return 0;
    DWORD error = installError;
    stopKeyWatch();
    return error;
}

static bool threadEnded() {
    return watchThread != nullptr && WaitForSingleObject(watchThread, 0) == WAIT_OBJECT_0;
}

DWORD startKeyWatch(HWND window, const WatchedKey* keys, int count, LPARAM generation, const RepeatTiming& timing) {
    launcherWindow = window;
    pendingCount = count < kMaxEntries ? count : kMaxEntries;
    for (int i = 0; i < pendingCount; ++i) pendingKeys[i] = keys[i];
    pendingGeneration = generation;
    pendingMissedRelease = missedReleaseTime(timing);
    if (watchReady == nullptr) watchReady = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (threadEnded()) stopKeyWatch();
    if (watchThread == nullptr) return startThread();
    PostThreadMessageW(watchThreadId, kWatchTableMessage, 0, 0);
    WaitForSingleObject(watchReady, INFINITE);
    return 0;
}

void stopKeyWatch() {
    if (watchThread == nullptr) return;
    PostThreadMessageW(watchThreadId, WM_QUIT, 0, 0);
    WaitForSingleObject(watchThread, INFINITE);
    CloseHandle(watchThread);
    watchThread = nullptr;
    watchThreadId = 0;
}

// A process's integrity level (its rank); 0 on systems before Vista, which
// have none. False when the process or its token cannot be asked.
static bool processRank(DWORD process, DWORD& rank) {
    HANDLE handle = OpenProcess(kQueryLimitedInformation, FALSE, process);
    if (handle == nullptr) handle = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, process);
    if (handle == nullptr) return false;
    bool known = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(handle, TOKEN_QUERY, &token)) {
        // A label and its SID, with room to spare.
        DWORD buffer[32];
        DWORD size = 0;
        if (GetTokenInformation(token, static_cast<TOKEN_INFORMATION_CLASS>(kTokenIntegrityLevel), buffer,
                                sizeof buffer, &size)) {
            PSID label = reinterpret_cast<SID_AND_ATTRIBUTES*>(buffer)->Sid;
            rank = *GetSidSubAuthority(label, *GetSidSubAuthorityCount(label) - 1u);
            known = true;
        } else if (GetLastError() == ERROR_INVALID_PARAMETER) {
            rank = 0;
            known = true;
        }
        CloseHandle(token);
    }
    CloseHandle(handle);
    return known;
}

bool frontOutranksLauncher() {
    HWND front = GetForegroundWindow();
    DWORD process = 0;
    if (front == nullptr || GetWindowThreadProcessId(front, &process) == 0) return false;
    if (process == GetCurrentProcessId()) return false;
    DWORD own = 0, theirs = 0;
    return processRank(GetCurrentProcessId(), own) && (!processRank(process, theirs) || theirs > own);
}

// Whether the keyboard's input goes to the desktop the launcher runs on:
// not while the lock screen, Ctrl+Alt+Del or a UAC prompt has it, where
// the system gives no key states (and no hook of ours is called).
static bool inputDesktopIsOurs() {
    HDESK desktop = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
    if (desktop == nullptr) return false;
    CloseDesktop(desktop);
    return true;
}

UINT checkKeyWatch() {
    if (watchThread == nullptr) return kHookCheckMs;
    if (threadEnded()) {
        stopKeyWatch();
        startThread();
        lastLookHolds = false;
        return kHookCheckMs;
    }
    // Nothing to look at while all input since the hook last ran was seen:
    // the idle launcher looks every two seconds and does nothing else.
    LASTINPUTINFO input = {sizeof input, 0};
    if (!GetLastInputInfo(&input) ||
        static_cast<LONG>(input.dwTime - hookLastRan) <= static_cast<LONG>(kHookSilenceMs)) {
        lastLookHolds = false;
        return kHookCheckMs;
    }
    // Input the hook did not see is mostly the mouse's, which no keyboard
    // hook is called for, or keys swallowed by a hook asked before ours (a
    // remote-desktop client): neither is a reason to install ours again,
    // which would put it ahead of that hook. Windows removing our hook shows
    // as a key that changes its state while the hook is called for nothing,
    // so the launcher looks at the keys often while such input comes. Keys
    // typed into an administrator's window or on a secure desktop reach no
    // hook of ours: no look counts across them.
    if (!inputDesktopIsOurs() || frontOutranksLauncher()) {
        lastLookHolds = false;
        return kHookLookMs;
    }
    DWORD eventsBefore = hookEvents;
    KeySnapshot keys;
    takeKeySnapshot(keys, systemKeyDown);
    bool removed = lastLookHolds && keyboardChangedUnseen(lastLook, eventsAtLastLook, keys, hookEvents);
    lastLook = keys;
    eventsAtLastLook = eventsBefore;
    lastLookHolds = !removed;
    if (removed) {
        hookLastRan = GetTickCount();
        PostThreadMessageW(watchThreadId, kReinstallMessage, 0, 0);
    }
    return kHookLookMs;
}

void refreshRepeatTiming(const RepeatTiming& timing) {
    // Handed to the hook's thread with the next table or reinstall, never
    // written under it.
    pendingMissedRelease = missedReleaseTime(timing);
    if (watchThread != nullptr) PostThreadMessageW(watchThreadId, kTimingMessage, 0, 0);
}
