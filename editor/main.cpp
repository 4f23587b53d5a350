// qzovxset: the settings editor. Lists the entries, lets the user add, edit
// and delete them, saves the table after every change and has a running
// launcher reload it.
#include <windows.h>
#include <commctrl.h>

#include "editor_constants.h"
#include "entry_table.h"
#include "main_dialog.h"
#include "plugin_catalogue.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kEditorMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;

    // A cut path would name another file: refuse rather than read or write it.
    if (!buildEditorPaths()) {
        MessageBoxW(nullptr, kFolderTooDeepText, kErrorCaption, MB_OK | MB_ICONHAND);
        return 0;
    }
    // The manifest brings the hotkey field's class with common controls 6;
    // where a system does not read manifests it must be asked for.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&controls);
    scanPlugins(editorFolder);
    for (Entry& entry : entryTable) {
        entry.key = 0;
        entry.shift = 0;
    }
    if (loadEntryTable() == 0) {
        std::wstring text = kLoadFailedText;
        if (keepUnloadedFile()) text = text + kBackupMadeText + backupPath;
        MessageBoxW(nullptr, text.c_str(), kEditorCaption, MB_OK | MB_ICONWARNING);
        setDefaultEntries();
    }
    for (;;) {
        DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MAIN), nullptr, mainDialogProc, 0);
        DWORD error = saveEntryTable();
        if (error == 0) {
            // A launcher left with no entries starts a new editor while it
            // reloads; that editor must find the mutex gone.
            CloseHandle(mutex);
            notifyLauncher();
            break;
        }
        // Without a change to lose, the file already holds the table.
        if (!tableChanged) break;
        std::wstring text = saveFailureText(error, kCloseUnsavedText);
        if (MessageBoxW(nullptr, text.c_str(), kErrorCaption, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) break;
    }
    releaseAllIcons();
    return 0;
}
