#include "hotkeys.h"

#include <shellapi.h>

#include "key_watch.h"
#include "launcher_constants.h"
#include "module_folder.h"

HotkeyEntry hotkeyTable[kMaxEntries];
char stringPool[kStringPoolSize];

// Built once by buildLauncherPaths, before anything below runs.
static char launcherFolder[kPathBufferSize];  // ends in a backslash
static char settingsFile[kPathBufferSize];
static char editorFile[kPathBufferSize];

bool buildLauncherPaths() {
    return programFolder(launcherFolder, kPathBufferSize) &&
           settingsFilePath(kSettingsFileName, settingsFile, kPathBufferSize) &&
           settingsFilePath(kEditorFileName, editorFile, kPathBufferSize);
}

int readHotkeyTable(const char* settingsPath) {
    static const char* const textKeys[3] = {kFileKey, kDirKey, kParamKey};
    // Every text is read straight into the pool, which has room for the
    // longest read of each: kValueBufferSize for each of three per entry.
    static_assert(kStringPoolSize >= kMaxEntries * 3 * kValueBufferSize, "the pool holds every entry");
    int fill = 0;
    int place = 0;
    while (place < kMaxEntries) {
        int keyCode = 0;
        int shiftByte = 0;
        SectionValues section;
        section.read(settingsPath, place + 1);
        if (!readEntryKey(section, keyCode, shiftByte)) break;

        const char* stored[3];
        for (int t = 0; t < 3; ++t) {
            stored[t] = stringPool + fill;
            fill += section.text(textKeys[t], stringPool + fill, kValueBufferSize) + 1;
        }
        HotkeyEntry& entry = hotkeyTable[place];
        entry.keyCode = static_cast<UINT>(keyCode);
        entry.modifiers = registrationModifiers(shiftByte);
        entry.file = stored[0];
        entry.dir = stored[1];
        entry.param = stored[2];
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

// MOD_NOREPEAT keeps a held key from starting its entry again and again;
// systems before Windows 7 refuse the flag, so the key is tried without it.
static bool registerOnce(HWND window, int p) {
    const HotkeyEntry& entry = hotkeyTable[p];
    return RegisterHotKey(window, p + 1, entry.modifiers | MOD_NOREPEAT, entry.keyCode) ||
           RegisterHotKey(window, p + 1, entry.modifiers, entry.keyCode);
}

static bool sameAsEarlierEntry(int p) {
    for (int q = 0; q < p; ++q) {
        if (hotkeyTable[q].keyCode == hotkeyTable[p].keyCode && hotkeyTable[q].modifiers == hotkeyTable[p].modifiers)
            return true;
    }
    return false;
}

void registerHotkeys(HWND window) {
    ++registrationPass;
    failedCount = 0;
    // Registration comes first: it costs nothing and also works while a
    // program run as administrator is in front, where no hook sees a key.
    // What Windows or another program holds is taken over; what an earlier
    // entry has, or Windows+L, is not.
    static WatchedKey takenOver[kMaxEntries];
    static bool failed[kMaxEntries];
    int takenCount = 0;
    int end = 0;
    for (; end < kMaxEntries && hotkeyTable[end].keyCode != 0; ++end) {
        failed[end] = false;
        if (registerOnce(window, end)) continue;
        if (sameAsEarlierEntry(end) || hotkeyTable[end].keyCode == static_cast<UINT>(kLockKey)) failed[end] = true;
        else takenOver[takenCount++] = WatchedKey{hotkeyTable[end].keyCode, hotkeyTable[end].modifiers,
                                                  static_cast<WPARAM>(end + 1)};
    }
    // Without the hook the taken-over keys fail like the others.
    if (takenCount > 0 && startKeyWatch(window, takenOver, takenCount) != 0) {
        for (int i = 0; i < takenCount; ++i) failed[takenOver[i].identifier - 1] = true;
    }
    for (int p = 0; p < end; ++p) {
        if (failed[p]) failedEntries[failedCount++] = p + 1;
    }
    if (failedCount > 0) PostMessageA(window, kReportFailuresMessage, registrationPass, 0);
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
        char message[256];
        wsprintfA(message, kRegisterFailedText, failedEntries[i]);
        MessageBoxA(window, message, kErrorCaption, MB_OK | MB_ICONHAND);
    }
    reporting = false;
    if (reportWaiting) {
        reportWaiting = false;
        if (failedCount > 0) PostMessageA(window, kReportFailuresMessage, registrationPass, 0);
    }
}

void unregisterHotkeys(HWND window) {
    stopKeyWatch();
    for (int p = 0; p < kMaxEntries && hotkeyTable[p].keyCode != 0; ++p) {
        UnregisterHotKey(window, p + 1);
    }
}

// The entry a registered key started last, until its key is seen up: the
// WM_HOTKEY of its auto-repeat must not start it again (Wine repeats even
// with MOD_NOREPEAT, and systems before Windows 7 have no such flag).
static WPARAM heldEntry;

void onHotkey(HWND window, WPARAM identifier) {
    if (identifier == heldEntry) return;
    launchEntry(window, identifier);
    if (identifier < 1 || identifier > static_cast<WPARAM>(kMaxEntries)) return;
    heldEntry = identifier;
    SetTimer(window, kHeldKeyTimer, kHeldKeyPollMs, nullptr);
}

void watchHeldKey(HWND window) {
    if (heldEntry != 0 && GetAsyncKeyState(static_cast<int>(hotkeyTable[heldEntry - 1].keyCode)) < 0) return;
    heldEntry = 0;
    KillTimer(window, kHeldKeyTimer);
}

void launchEntry(HWND window, WPARAM identifier) {
    // An identifier naming no entry of the current table is ignored.
    if (identifier < 1 || identifier > static_cast<WPARAM>(kMaxEntries)) return;
    for (WPARAM p = 0; p < identifier; ++p) {
        if (hotkeyTable[p].keyCode == 0) return;
    }
    const HotkeyEntry& entry = hotkeyTable[identifier - 1];
    static char fullPath[MAX_PATH];
    // The shell resolves a relative file against the current folder, which
    // at logon is not ours: plug-in entries ("Plugins\...") would fail.
    const char* file = pathInModuleFolder(entry.file, launcherFolder, fullPath, MAX_PATH);
    // A registered hotkey gives the launcher the right to bring a window to
    // the front; the program it starts gets it too, so that its window (the
    // editor, the assistant) takes the keyboard. Refused, and harmless,
    // where the launcher has no such right.
    AllowSetForegroundWindow(ASFW_ANY);
    HINSTANCE result = ShellExecuteA(window, nullptr, file, entry.param, entry.dir, SW_SHOW);
    if (reinterpret_cast<INT_PTR>(result) <= 32) {
        MessageBoxA(window, kStartFailedText, kErrorCaption, MB_OK | MB_ICONHAND);
    }
}

void startEditor(HWND owner) {
    ShellExecuteA(owner, nullptr, editorFile, nullptr, nullptr, SW_SHOW);
}
