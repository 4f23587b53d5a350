// Settings: opens the settings editor beside the launcher, as the tray
// menu's 設定 does; an editor already open comes to the front instead.
#include <windows.h>
#include <shellapi.h>

#include "module_folder.h"
#include "settings_constants.h"
#include "settings_format.h"

// The editor's window the user works in: its main dialog, or the entry
// dialog, picker or box open over it.
static bool bringRunningEditorToFront() {
    HWND editor = FindWindowW(kDialogClass, kEditorCaption);
    if (editor == nullptr) return false;
    if (IsIconic(editor)) ShowWindow(editor, SW_RESTORE);
    SetForegroundWindow(GetLastActivePopup(editor));
    return true;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (bringRunningEditorToFront()) return 0;
    wchar_t folder[kPathSize];
    wchar_t editor[kPathSize] = L"";
    // The plug-in lives in Plugins, one folder below the editor. A path too
    // long for the buffers finds nothing and gets the box.
    bool found = programFolder(folder, kPathSize) && folderAbove(folder) &&
                 pathBeside(folder, kEditorFileName, editor, kPathSize);
    // The launcher passed its right to bring a window to the front on to
    // this plug-in, which passes it on to the editor.
    AllowSetForegroundWindow(ASFW_ANY);
    HINSTANCE result = found ? ShellExecuteW(nullptr, nullptr, editor, nullptr, folder, SW_SHOW) : nullptr;
    if (reinterpret_cast<INT_PTR>(result) <= 32) {
        wchar_t text[ARRAYSIZE(kEditorNotStartedText) + kPathSize];
        lstrcpyW(text, kEditorNotStartedText);
        lstrcatW(text, editor);
        MessageBoxW(nullptr, text, kErrorCaption, MB_OK | MB_ICONHAND);
        return 1;
    }
    return 0;
}
