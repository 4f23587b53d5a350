#include "entry_table.h"

#include "editor_constants.h"
#include "system_reason.h"

Entry entryTable[kMaxEntries];
char editorFolder[MAX_PATH];
char settingsPath[MAX_PATH];
char backupPath[MAX_PATH];

bool buildEditorPaths() {
    return programFolder(editorFolder, MAX_PATH) &&
           settingsFilePath(kSettingsFileName, settingsPath, MAX_PATH) &&
           settingsFilePath(kBackupFileName, backupPath, MAX_PATH);
}

void clearSlot(Entry& entry) {
    entry.key = 0;
    entry.shift = 0;
    entry.title.clear();
    entry.file.clear();
    entry.dir.clear();
    entry.param.clear();
    entry.running = kStartAnother;
}

int findFreeSlot() {
    for (int i = 0; i < kMaxEntries; ++i) {
        if (entryTable[i].key == 0) return i;
    }
    return -1;
}

int loadEntryTable() {
    int count = loadEntries(settingsPath, entryTable);
    for (int i = 0; i < count; ++i) entryTable[i].icon.extract(entryTable[i].file.c_str(), 0, 1);
    return count;
}

bool tableChanged = false;

// Set while a settings file from which nothing was loaded may still hold
// entries that have not been copied aside.
static bool backupPending = false;

// The copy of keepUnloadedFile, if the file needs one (kept tells whether
// it was made); 0 or the error.
static DWORD keepEntriesAside(bool& kept) {
    DWORD error = 0;
    kept = false;
    if (holdsEntriesToKeep(settingsPath, error)) {
        error = keepBackupCopy(settingsPath);
        kept = error == 0;
    }
    return error;
}

bool keepUnloadedFile() {
    bool kept = false;
    backupPending = keepEntriesAside(kept) != 0;
    return kept;
}

DWORD saveEntryTable() {
    if (backupPending) {
        bool kept = false;
        DWORD error = retryWhileHeld([&] { return keepEntriesAside(kept); });
        if (error != 0) return error;
        backupPending = false;
    }
    DWORD error = saveEntries(settingsPath, entryTable);
    if (error == 0) tableChanged = false;
    return error;
}

std::string saveFailureText(DWORD error, const char* consequence) {
    char reason[kReasonBufferSize];
    if (error == kSeveralNamesError) lstrcpynA(reason, kSeveralNamesText, sizeof reason);
    else if (error == kLinkTargetMissingError) lstrcpynA(reason, kLinkTargetMissingText, sizeof reason);
    else if (error == kFileChangedError) lstrcpynA(reason, kFileChangedText, sizeof reason);
    else systemReason(error, reason, sizeof reason);
    return std::string(kSaveFailedText) + settingsPath + "\r\n" + reason + "\r\n\r\n" + consequence;
}

namespace {
struct DefaultEntry {
    int key;
    const char* file;
    const char* title;
    bool besideEditor;  // icon looked up in the editor's folder
};

const DefaultEntry kDefaultEntries[] = {
    {'N', "notepad.exe", "メモ帳", false},
    {'C', "calc.exe", "電卓", false},
    {'K', "Plugins\\Settings.exe", "設定ダイアログ", true},
    {'A', "Plugins\\Assistant.exe", "アシスタントウィンドウの表示", true},
};
}  // namespace

void setDefaultEntries() {
    // The defaults reach the file with the next save.
    tableChanged = true;
    int slot = 0;
    for (const DefaultEntry& preset : kDefaultEntries) {
        Entry& entry = entryTable[slot++];
        entry.key = preset.key;
        entry.shift = 0;
        entry.file = preset.file;
        entry.dir.clear();
        entry.param.clear();
        entry.title = preset.title;
        entry.running = kStartAnother;
        char iconPath[MAX_PATH];
        const char* lookup = preset.file;
        if (preset.besideEditor) {
            // Too deep a folder: an empty path yields the stock icon rather
            // than the icon of whatever file a cut path names.
            if (!pathBeside(editorFolder, preset.file, iconPath, MAX_PATH)) iconPath[0] = '\0';
            lookup = iconPath;
        }
        entry.icon.extract(lookup, 0, 1);
    }
}

void deleteEntry(int index) {
    // Each moved slot first shares the next slot's handle, then takes a fresh
    // icon of its own; the next slot's handle is released on the next round,
    // so every icon is destroyed exactly once.
    for (int i = index; i < kMaxEntries - 1; ++i) {
        entryTable[i].icon.release();
        entryTable[i] = entryTable[i + 1];
        entryTable[i].icon.extract(entryTable[i].file.c_str(), 0, 1);
    }
    clearSlot(entryTable[kMaxEntries - 1]);
}

void renewIcon(Entry& entry) {
    entry.icon.release();
    entry.icon.extract(entry.file.c_str(), 0, 1);
}

void releaseAllIcons() {
    for (int i = kMaxEntries - 1; i >= 0; --i) entryTable[i].icon.release();
}

void notifyLauncher() {
    HWND launcher = FindWindowA(kLauncherWindowClass, nullptr);
    DWORD_PTR answer = 0;
    if (launcher != nullptr)
        SendMessageTimeoutA(launcher, kReloadMessage, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kReloadWaitMs, &answer);
}
