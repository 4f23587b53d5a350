#include "hotkeys.h"

#include <shellapi.h>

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
    // Each text is read into its own scratch buffer first, so nothing is
    // copied into the pool unless all three fit whole.
    static char keyText[kValueBufferSize];
    static char texts[3][kValueBufferSize];
    static const char* const textKeys[3] = {kFileKey, kDirKey, kParamKey};
    int fill = 0;
    int place = 0;
    while (place < kMaxEntries) {
        char section[kShortValueSize];
        sectionName(place + 1, section);
        GetPrivateProfileStringA(section, kKeyKey, "", keyText, kValueBufferSize, settingsPath);
        if (keyText[0] == '\0') break;
        UINT keyCode = static_cast<UINT>(parseKeyValue(keyText));
        if (keyCode == 0) break;
        int shiftByte = static_cast<int>(GetPrivateProfileIntA(section, kShiftKey, 0, settingsPath));

        int lengths[3];
        int needed = 0;
        for (int t = 0; t < 3; ++t) {
            lengths[t] = static_cast<int>(
                GetPrivateProfileStringA(section, textKeys[t], "", texts[t], kValueBufferSize, settingsPath));
            needed += lengths[t] + 1;
        }
        if (needed > kStringPoolSize - fill) break;

        const char* stored[3];
        for (int t = 0; t < 3; ++t) {
            CopyMemory(stringPool + fill, texts[t], lengths[t] + 1);
            stored[t] = stringPool + fill;
            fill += lengths[t] + 1;
        }
        HotkeyEntry& entry = hotkeyTable[place];
        entry.keyCode = keyCode;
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
// older pass must then stop, or it would go on over the new table and name
// entries that registered.
static unsigned registrationPass;

void registerHotkeys(HWND window) {
    unsigned pass = ++registrationPass;
    for (int p = 0; p < kMaxEntries && hotkeyTable[p].keyCode != 0; ++p) {
        if (RegisterHotKey(window, p + 1, hotkeyTable[p].modifiers, hotkeyTable[p].keyCode)) continue;
        char message[256];
        wsprintfA(message, kRegisterFailedText, p + 1);
        MessageBoxA(window, message, kErrorCaption, MB_OK | MB_ICONHAND);
        if (pass != registrationPass) return;
    }
}

void unregisterHotkeys(HWND window) {
    for (int p = 0; p < kMaxEntries && hotkeyTable[p].keyCode != 0; ++p) {
        UnregisterHotKey(window, p + 1);
    }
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
    HINSTANCE result = ShellExecuteA(window, nullptr, file, entry.param, entry.dir, SW_SHOW);
    if (reinterpret_cast<INT_PTR>(result) <= 32) {
        MessageBoxA(window, kStartFailedText, kErrorCaption, MB_OK | MB_ICONHAND);
    }
}

void startEditor(HWND owner) {
    ShellExecuteA(owner, nullptr, editorFile, nullptr, nullptr, SW_SHOW);
}
