#include "entry_table.h"

#include "editor_constants.h"
#include "module_folder.h"
#include "system_reason.h"

Entry entryTable[kMaxEntries];
wchar_t editorFolder[kPathSize];
wchar_t settingsPath[kPathSize];
wchar_t backupPath[kPathSize];

// The icon of the file the launcher would start: %NAME% variables expanded as
// it expands them, while the list and the file keep the text as typed. A
// text too long to expand is looked up as written.
static void extractFileIcon(Entry& entry) {
    wchar_t expanded[kPathSize];
    const wchar_t* file = expandedText(entry.file.c_str(), expanded, kPathSize);
    entry.icon.extract(file != nullptr ? file : entry.file.c_str(), 0, 1);
}

bool buildEditorPaths() {
    return programFolder(editorFolder, kPathSize) &&
           settingsFilePath(kSettingsFileName, settingsPath, kSettingsPathSize) &&
           settingsFilePath(kBackupFileName, backupPath, kSettingsPathSize);
}

void clearSlot(Entry& entry) {
    entry.key = 0;
    entry.shift = 0;
    entry.title.clear();
    entry.file.clear();
    entry.dir.clear();
    entry.param.clear();
    entry.running = kStartAnother;
    entry.runAs = false;
    entry.window = kWindowNormal;
    entry.enabled = true;
}

int findFreeSlot() {
    for (int i = 0; i < kMaxEntries; ++i) {
        if (entryTable[i].key == 0) return i;
    }
    return -1;
}

int loadEntryTable() {
    int count = loadEntries(settingsPath, entryTable);
    for (int i = 0; i < count; ++i) extractFileIcon(entryTable[i]);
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

std::wstring saveFailureText(DWORD error, const wchar_t* consequence) {
    wchar_t reason[kReasonBufferSize];
    if (error == kSeveralNamesError) lstrcpynW(reason, kSeveralNamesText, kReasonBufferSize);
    else if (error == kLinkTargetMissingError) lstrcpynW(reason, kLinkTargetMissingText, kReasonBufferSize);
    else if (error == kFileChangedError) lstrcpynW(reason, kFileChangedText, kReasonBufferSize);
    else systemReason(error, reason, kReasonBufferSize);
    return std::wstring(kSaveFailedText) + settingsPath + L"\r\n" + reason + L"\r\n\r\n" + consequence;
}

namespace {
struct DefaultEntry {
    int key;
    const wchar_t* file;
    const wchar_t* title;
    bool besideEditor;  // icon looked up in the editor's folder
};

const DefaultEntry kDefaultEntries[] = {
    {'N', L"notepad.exe", L"メモ帳", false},
    {'C', L"calc.exe", L"電卓", false},
    {'K', L"Plugins\\Settings.exe", L"設定ダイアログ", true},
    {'A', L"Plugins\\Assistant.exe", L"アシスタントウィンドウの表示", true},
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
        entry.runAs = false;
        entry.window = kWindowNormal;
        entry.enabled = true;
        wchar_t iconPath[kPathSize];
        const wchar_t* lookup = preset.file;
        if (preset.besideEditor) {
            // Too deep a folder: an empty path yields the stock icon rather
            // than the icon of whatever file a cut path names.
            if (!pathBeside(editorFolder, preset.file, iconPath, kPathSize)) iconPath[0] = L'\0';
            lookup = iconPath;
        }
        entry.icon.extract(lookup, 0, 1);
    }
}

void deleteEntry(int index) {
    // Each moved slot first shares the next slot's handle, then takes a fresh
    // icon of its own; the next slot's handle is released on the next round,
    // so every icon is destroyed exactly once. A free slot names no file and
    // takes the stock icon, which is never destroyed: asked for the icon of
    // an empty path, Wine's shell hands back a stale handle, and the icon it
    // names (another slot's) would be destroyed.
    for (int i = index; i < kMaxEntries - 1; ++i) {
        entryTable[i].icon.release();
        entryTable[i] = entryTable[i + 1];
        if (entryTable[i].key != 0) extractFileIcon(entryTable[i]);
        else entryTable[i].icon.handle = LoadIconW(nullptr, IDI_APPLICATION);
    }
    clearSlot(entryTable[kMaxEntries - 1]);
}

void renewIcon(Entry& entry) {
    entry.icon.release();
    extractFileIcon(entry);
}

void releaseAllIcons() {
    for (int i = kMaxEntries - 1; i >= 0; --i) entryTable[i].icon.release();
}

void notifyLauncher() {
    HWND launcher = FindWindowW(kLauncherWindowClass, nullptr);
    DWORD_PTR answer = 0;
    if (launcher != nullptr)
        SendMessageTimeoutW(launcher, kReloadMessage, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kReloadWaitMs, &answer);
}
