#include "hotkeys.h"

#include <shellapi.h>

#include "admin_start.h"
#include "entry_windows.h"
#include "key_watch.h"
#include "launcher_constants.h"
#include "module_folder.h"
#include "start_watch.h"

HotkeyEntry hotkeyTable[kMaxEntries];
wchar_t stringPool[kStringPoolSize];

// Built once by buildLauncherPaths, before anything below runs. The
// settings file is kept in the form the profile functions take, the editor
// as the shell takes it.
static wchar_t launcherFolder[kPathSize];  // ends in a backslash
static wchar_t settingsFile[kExtendedPathSize];
static wchar_t editorFile[kPathSize];

bool buildLauncherPaths(const wchar_t* ownPath) {
    wchar_t settings[kPathSize];
    return pathBeside(ownPath, L"", launcherFolder, kPathSize) &&
           pathBeside(ownPath, kSettingsFileName, settings, kPathSize) &&
           extendedPath(settings, settingsFile, kExtendedPathSize) &&
           pathBeside(ownPath, kEditorFileName, editorFile, kPathSize);
}

bool buildLauncherPaths() {
    wchar_t own[kPathSize];
    DWORD length = GetModuleFileNameW(nullptr, own, kPathSize);
    // A path that fills the whole buffer was cut short.
    if (length == 0 || length >= static_cast<DWORD>(kPathSize)) return false;
    plainPath(own);
    return buildLauncherPaths(own);
}

// The number of the first entry the pool had no room for, or 0.
static int firstLeftOut;

// The program each entry starts, for finding its windows: found on the
// first press that looks for them, until the table is read again.
enum ImageState : BYTE { kImageUnknown, kImageFound, kImageNone };
static ProgramFile entryPrograms[kMaxEntries];
static wchar_t programPaths[kMaxEntries][kPathSize];
static ImageState imageStates[kMaxEntries];

// FNV-1a over the texts' UTF-16 units, each with its terminator.
static DWORD digest(DWORD hash, const wchar_t* text) {
    do {
        hash = (hash ^ static_cast<WORD>(*text)) * 16777619u;
    } while (*text++ != L'\0');
    return hash;
}

int readHotkeyTable(const wchar_t* settingsPath) {
    static const wchar_t* const textKeys[3] = {kFileKey, kDirKey, kParamKey};
    int fill = 0;
    int place = 0;
    firstLeftOut = 0;
    while (place < kMaxEntries) {
        int keyCode = 0;
        int shiftByte = 0;
        SectionValues section;
        section.read(settingsPath, place + 1);
        if (!readEntryKey(section, keyCode, shiftByte)) break;

        // Each text is read whole and then kept in the pool, as far as it
        // has room: a text is never cut.
        const wchar_t* stored[3];
        int entryStart = fill;
        for (int t = 0; t < 3 && firstLeftOut == 0; ++t) {
            wchar_t value[kEntryValueBufferSize];
            int length = section.text(textKeys[t], value, kEntryValueBufferSize);
            if (fill + length + 1 > kStringPoolSize) {
                firstLeftOut = place + 1;
                fill = entryStart;
                break;
            }
            CopyMemory(stringPool + fill, value, (length + 1) * sizeof(wchar_t));
            stored[t] = stringPool + fill;
            fill += length + 1;
        }
        if (firstLeftOut != 0) break;
        HotkeyEntry& entry = hotkeyTable[place];
        entry.keyCode = static_cast<UINT>(keyCode);
        entry.modifiers = registrationModifiers(shiftByte);
        entry.file = stored[0];
        entry.dir = stored[1];
        entry.param = stored[2];
        entry.running = readRunningChoice(section);
        entry.window = readWindowChoice(section);
        entry.runAs = readRunAs(section);
        entry.enabled = readEnabled(section);
        entry.identity = digest(digest(digest(2166136261u, entry.file), entry.dir), entry.param);
        imageStates[place] = kImageUnknown;
        ++place;
    }
    if (place < kMaxEntries) hotkeyTable[place].keyCode = 0;
    return place;
}

void loadHotkeyTable(HWND owner) {
    if (readHotkeyTable(settingsFile) == 0) startEditor(owner);
}

// Counts the registration passes. The error box runs a message loop, so a
// reload can arrive while it is open and register the new table itself; the
// older report must then stop, or it would go on over the new table's
// failures and name entries that registered.
static WPARAM registrationPass;
// Entry numbers whose registration failed in the latest pass.
static int failedEntries[kMaxEntries];
static int failedCount;

// The entries taken over by the hook, and the number of the table the hook
// watches: a start posted by an older hook table names an entry that may
// be another one now.
static WatchedKey takenOver[kMaxEntries];
static int takenCount;
static LPARAM watchGeneration;

// Whether the system keeps each entry's auto-repeat to itself (it was
// registered with MOD_NOREPEAT and the system honours the flag).
static bool repeatsSuppressed[kMaxEntries];
static RepeatTiming repeatTiming;
// The press a registered key started last.
static HeldHotkey heldHotkey;

// Windows 7 and later honour MOD_NOREPEAT; earlier systems refuse it, and
// Wine takes it and repeats all the same (it tells itself by this export).
static bool repeatFlagHonoured() {
    return GetProcAddress(GetModuleHandleW(kSystemLibrary), kWineVersionExport) == nullptr;
}

// 0, or the error of the registration.
static DWORD registerEntry(HWND window, int p, bool flagHonoured) {
    const HotkeyEntry& entry = hotkeyTable[p];
    repeatsSuppressed[p] = false;
    if (RegisterHotKey(window, p + 1, entry.modifiers | MOD_NOREPEAT, entry.keyCode)) {
        repeatsSuppressed[p] = flagHonoured;
        return 0;
    }
    DWORD error = GetLastError();
    if (error == ERROR_HOTKEY_ALREADY_REGISTERED) return error;
    return RegisterHotKey(window, p + 1, entry.modifiers, entry.keyCode) ? 0 : GetLastError();
}

// An entry that is off holds no key, so the next one on its combination
// is the first.
static bool sameAsEarlierEntry(int p) {
    for (int q = 0; q < p; ++q) {
        const HotkeyEntry& earlier = hotkeyTable[q];
        if (earlier.enabled && earlier.keyCode == hotkeyTable[p].keyCode &&
            earlier.modifiers == hotkeyTable[p].modifiers)
            return true;
    }
    return false;
}

// Only a combination someone else registered is taken over, and only one
// the hook can tell: not a second entry's, not the lock chord (Windows
// locks the screen before any hook could swallow it), no key code beyond
// what the hook is told.
static bool canTakeOver(int p, DWORD error) {
    const HotkeyEntry& entry = hotkeyTable[p];
    return error == ERROR_HOTKEY_ALREADY_REGISTERED && !sameAsEarlierEntry(p) && entry.keyCode <= kLastHookKeyCode &&
           !isLockChord(entry.keyCode, entry.modifiers);
}

static void addFailure(int entryNumber) {
    for (int i = 0; i < failedCount; ++i) {
        if (failedEntries[i] == entryNumber) return;
    }
    int at = failedCount++;
    // In entry order.
    while (at > 0 && failedEntries[at - 1] > entryNumber) {
        failedEntries[at] = failedEntries[at - 1];
        --at;
    }
    failedEntries[at] = entryNumber;
}

// Removes the hook and its timers: whenever no key is taken over.
static void stopTakingOver(HWND window) {
    stopKeyWatch();
    KillTimer(window, kHookCheckTimer);
    KillTimer(window, kRetryTimer);
}

// Hands the taken-over keys to the hook, or removes the hook when there are
// none. Without the hook the keys fail like the others.
static void watchTakenOverKeys(HWND window) {
    if (takenCount > 0 && startKeyWatch(window, takenOver, takenCount, watchGeneration, repeatTiming) == 0) {
        SetTimer(window, kHookCheckTimer, kHookCheckMs, nullptr);
        SetTimer(window, kRetryTimer, kRetryMs, nullptr);
        return;
    }
    for (int i = 0; i < takenCount; ++i) addFailure(static_cast<int>(takenOver[i].identifier));
    takenCount = 0;
    stopTakingOver(window);
}

void registerHotkeys(HWND window) {
    ++registrationPass;
    failedCount = 0;
    takenCount = 0;
    ++watchGeneration;
    repeatTiming = systemRepeatTiming();
    bool flagHonoured = repeatFlagHonoured();
    // Registration comes first: it costs nothing and also works while a
    // program run as administrator is in front, where no hook sees a key.
    for (int p = 0; p < kMaxEntries && hotkeyTable[p].keyCode != 0; ++p) {
        // An entry that is off leaves its key to whoever wants it meanwhile.
        if (!hotkeyTable[p].enabled) continue;
        // The mask key the launcher sends itself would press such an entry.
        if (hotkeyTable[p].keyCode == static_cast<UINT>(kMaskKey)) {
            addFailure(p + 1);
            continue;
        }
        DWORD error = registerEntry(window, p, flagHonoured);
        if (error == 0) continue;
        if (canTakeOver(p, error))
            takenOver[takenCount++] = WatchedKey{hotkeyTable[p].keyCode, hotkeyTable[p].modifiers,
                                                 static_cast<WPARAM>(p + 1)};
        else addFailure(p + 1);
    }
    watchTakenOverKeys(window);
    if (firstLeftOut != 0) addFailure(firstLeftOut);
    if (failedCount > 0) PostMessageW(window, kReportFailuresMessage, registrationPass, 0);
}

void retryTakenOverKeys(HWND window) {
    if (takenCount == 0) return;
    bool flagHonoured = repeatFlagHonoured();
    int kept = 0;
    for (int i = 0; i < takenCount; ++i) {
        if (registerEntry(window, static_cast<int>(takenOver[i].identifier) - 1, flagHonoured) != 0)
            takenOver[kept++] = takenOver[i];
    }
    if (kept == takenCount) return;
    takenCount = kept;
    int failedBefore = failedCount;
    watchTakenOverKeys(window);
    if (failedCount > failedBefore) PostMessageW(window, kReportFailuresMessage, registrationPass, 0);
}

void recoverKeys(HWND window) {
    retryTakenOverKeys(window);
    if (takenCount > 0) SetTimer(window, kHookCheckTimer, checkKeyWatch(), nullptr);
}

void refreshKeyboardTiming() {
    repeatTiming = systemRepeatTiming();
    refreshRepeatTiming(repeatTiming);
}

void onKeyWatchTimer(HWND window, UINT_PTR timer) {
    if (timer == kHookCheckTimer) SetTimer(window, kHookCheckTimer, checkKeyWatch(), nullptr);
    else if (timer == kRetryTimer) retryTakenOverKeys(window);
}

// True while a report's box is open. A newer pass's report that arrives
// meanwhile (through the box's message loop) waits for it to close, so
// boxes never pile up.
static bool reporting;
static bool reportWaiting;

void reportRegistrationFailures(HWND window, WPARAM pass) {
    if (reporting) {
        reportWaiting = true;
        return;
    }
    reporting = true;
    for (int i = 0; i < failedCount && pass == registrationPass; ++i) {
        wchar_t message[256];
        wsprintfW(message, failedEntries[i] == firstLeftOut ? kTableFullText : kRegisterFailedText,
                  failedEntries[i]);
        MessageBoxW(window, message, kErrorCaption, MB_OK | MB_ICONHAND);
    }
    reporting = false;
    if (reportWaiting) {
        reportWaiting = false;
        if (failedCount > 0) PostMessageW(window, kReportFailuresMessage, registrationPass, 0);
    }
}

void unregisterHotkeys(HWND window) {
    for (int p = 0; p < kMaxEntries && hotkeyTable[p].keyCode != 0; ++p) {
        UnregisterHotKey(window, p + 1);
    }
}


void releaseAllKeys(HWND window) {
    // A report under way ends with the box open now: its entries may be
    // gone by the time the keys are registered again.
    ++registrationPass;
    failedCount = 0;
    unregisterHotkeys(window);
    takenCount = 0;
    stopTakingOver(window);
}

// Whether the key of the held press is up now; true too when the table no
// longer holds its entry.
static bool heldKeyUp() {
    WPARAM held = heldHotkey.identifier;
    bool inTable = held >= 1 && held <= static_cast<WPARAM>(kMaxEntries);
    for (WPARAM p = 0; inTable && p < held; ++p) inTable = hotkeyTable[p].keyCode != 0;
    // An administrator's window in front may get the answer "up" for every
    // key (Vista): no key is taken for up then.
    return !inTable ||
           (GetAsyncKeyState(static_cast<int>(hotkeyTable[held - 1].keyCode)) >= 0 && !frontOutranksLauncher());
}

void onHotkey(HWND window, WPARAM identifier) {
    if (identifier < 1 || identifier > static_cast<WPARAM>(kMaxEntries)) return;
    bool suppressed = repeatsSuppressed[identifier - 1];
    bool repeat = !suppressed && isAutoRepeat(heldHotkey, identifier, GetMessageTime(), repeatTiming);
    // The key's state now, not only the look on the timer, which a busy
    // thread can hold up: a key up at its message went down again for any
    // later message.
    if (!suppressed && heldKeyUp()) noteKeyUp(heldHotkey, GetTickCount());
    if (repeat) return;
    // Held from here on: the start-failure box runs a message loop, and the
    // key's repeats come in through it.
    heldHotkey.identifier = identifier;
    SetTimer(window, kHeldKeyTimer, kHeldKeyPollMs, nullptr);
    launchEntry(window, identifier, false);
}

void watchHeldKey(HWND window) {
    if (!heldKeyUp()) return;
    noteKeyUp(heldHotkey, GetTickCount());
    KillTimer(window, kHeldKeyTimer);
}

void onTakenOverKey(HWND window, WPARAM identifier, LPARAM generation) {
    if (generation == watchGeneration) launchEntry(window, identifier, true);
}

// An entry with parameters opens something of its own in its program (a
// folder, a console, a document): every window of that program is not its
// own, so it finds its windows through its starts only.
// file and param: the entry's, expanded.
static const ProgramFile* imageOf(int index, const wchar_t* file, const wchar_t* param) {
    if (imageStates[index] == kImageUnknown) {
        entryPrograms[index].path = programPaths[index];
        bool found = param[0] == L'\0' && programImage(file, launcherFolder, entryPrograms[index]);
        imageStates[index] = found ? kImageFound : kImageNone;
    }
    return imageStates[index] == kImageFound ? &entryPrograms[index] : nullptr;
}

// For an entry that shows rather than starts: shows or minimizes one of its
// windows, or returns false when it has none open.
static bool showEntry(int index, HWND front, bool takenOver, const wchar_t* file, const wchar_t* param) {
    const HotkeyEntry& entry = hotkeyTable[index];
    EntryWindowsQuery query = {startedWindow(entry.identity), imageOf(index, file, param)};
    static HWND windows[kMaxEntryWindows];
    int count = findEntryWindows(query, windows, kMaxEntryWindows);
    ShowDecision decision = decideShow(entry.running, windows, count, frontRootOwner(front));
    if (decision.action == ShowAction::start) return false;
    if (takenOver) claimForegroundRight();
    carryOutShow(decision);
    launcherShowed(decision.target);
    return true;
}

void launchEntry(HWND window, WPARAM identifier, bool takenOver) {
    // An identifier naming no entry of the current table is ignored.
    if (identifier < 1 || identifier > static_cast<WPARAM>(kMaxEntries)) return;
    for (WPARAM p = 0; p < identifier; ++p) {
        if (hotkeyTable[p].keyCode == 0) return;
    }
    int index = static_cast<int>(identifier - 1);
    const HotkeyEntry& entry = hotkeyTable[index];
    // A press of a key from before the entry was turned off.
    if (!entry.enabled) return;
    static wchar_t expandedFile[kPathSize];
    static wchar_t expandedDir[kPathSize];
    static wchar_t expandedParam[kExpandedParamSize];
    const wchar_t* entryFile = expandedText(entry.file, expandedFile, kPathSize);
    const wchar_t* entryDir = expandedText(entry.dir, expandedDir, kPathSize);
    const wchar_t* entryParam = expandedText(entry.param, expandedParam, kExpandedParamSize);
    if (entryFile == nullptr || entryDir == nullptr || entryParam == nullptr) {
        MessageBoxW(window, kExpandedTooLongText, kErrorCaption, MB_OK | MB_ICONHAND);
        return;
    }
    HWND front = GetForegroundWindow();
    if (entry.running != kStartAnother) {
        if (showEntry(index, front, takenOver, entryFile, entryParam)) return;
        // A start still under way counts as open: its window is shown when
        // it comes, rather than a second copy started.
        if (showWhenStarted(entry.identity, front)) return;
    }
    static wchar_t fullPath[kPathSize];
    static wchar_t fullDir[kPathSize];
    // The shell resolves a relative file or folder against the current
    // folder, which at logon is not ours: plug-in entries ("Plugins\...")
    // would fail, and a Dir beside the launcher would be missed.
    const wchar_t* file = pathInModuleFolder(entryFile, launcherFolder, fullPath, kPathSize);
    const wchar_t* dir =
        entryDir[0] == L'\0' ? entryDir : pathInModuleFolder(entryDir, launcherFolder, fullDir, kPathSize);
    // The key gives the launcher the right to bring a window to the front,
    // and the program it starts gets it too, so that its window (the
    // editor, the assistant) takes the keyboard. A registered key does so by
    // itself. A taken-over key reached no program, and the hook's mask key
    // may since have been followed by other input: the launcher sends the
    // mask key again right here, which makes it the last to have sent input.
    if (takenOver) claimForegroundRight();
    // A plug-in acts on the window in front and opens none of its own:
    // nothing to watch for. Any other start is watched through its process.
    bool plugin = isPluginFile(entry.file);
    StartRequest request = {window, front, entry.identity, entry.keyCode, plugin ? kWindowNormal : entry.window,
                            file, dir, entryParam, startShowCommand(entry.window, plugin)};
    if (startVerb(entry.runAs, plugin) != nullptr) {
        startAsAdministrator(request);
        return;
    }
    // A minimized start promises to leave the keyboard where it is.
    if (request.windowChoice != kWindowMinimized) AllowSetForegroundWindow(ASFW_ANY);
    SHELLEXECUTEINFOW start = {};
    start.cbSize = sizeof start;
    start.fMask = SEE_MASK_FLAG_NO_UI | (plugin ? 0 : SEE_MASK_NOCLOSEPROCESS);
    start.hwnd = window;
    start.lpFile = file;
    start.lpParameters = entryParam;
    start.lpDirectory = dir;
    start.nShow = request.show;
    if (!ShellExecuteExW(&start)) {
        DWORD error = GetLastError();
        if (startFailureShowsBox(error)) showStartFailure(window, error);
        return;
    }
    // The windows already open are looked at after the start, which must
    // not wait for them: no program's first window comes that soon.
    if (!plugin) watchStart(window, entry.identity, entry.keyCode, request.windowChoice, front, start.hProcess);
}

void startEditor(HWND owner) {
    ShellExecuteW(owner, nullptr, editorFile, nullptr, nullptr, SW_SHOW);
}

int startShowCommand(WindowChoice window, bool plugin) {
    if (plugin) return SW_SHOW;
    switch (window) {
    case kWindowMinimized:
        // Minimized without taking the front from the window the user is in.
        return SW_SHOWMINNOACTIVE;
    case kWindowMaximized:
        return SW_SHOWMAXIMIZED;
    default:
        return SW_SHOW;
    }
}

const wchar_t* startVerb(bool runAs, bool plugin) {
    return runAs && !plugin ? kRunAsVerb : nullptr;
}

bool startFailureShowsBox(DWORD error) {
    return error != ERROR_CANCELLED;
}
