// The entry dialog: hotkey, title and action of one slot, and its pickers.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

// Runs the entry dialog on slot index, owned by owner; returns when it has
// ended. False, after a box that says so, when it could not be created.
bool runEntryDialog(HWND owner, int index);

INT_PTR CALLBACK entryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Enables the file controls (the running choice among them) or the plug-in
// list, after the radio buttons; without a file the choice shows the default.
void updateActionControls(HWND dialog);

// The catalogue record a row of the plug-in list stands for, or -1 for the
// current-setting row (row 0 while it is shown) and for no selection.
int recordIndexOfRow(int row, bool currentRowShown);

// Text of the row that stands for the plug-in the slot already runs.
std::wstring currentSettingRow(const std::wstring& pluginName);

// The open-file dialog; true with the chosen path in result (kPathSize
// characters), false when cancelled or when the path does not fit. filter: pairs of a description and its patterns, each
// zero-terminated, the whole closed by an empty part.
bool chooseFile(wchar_t* result, HWND owner, const wchar_t* title, const wchar_t* filter,
                const wchar_t* defaultExtension, const wchar_t* initialFolder, DWORD flags);

// What the folder browser gave back.
enum class FolderChoice {
    cancelled,
    chosen,   // its path in the result; empty for an item outside the file system
    tooLong,  // a folder of the file system whose path does not fit the result
};

// The folder browser, with the chosen folder's path in result (kPathSize
// characters); result is empty unless chosen.
FolderChoice chooseFolder(wchar_t* result, HWND owner, const wchar_t* prompt, LPCITEMIDLIST root, UINT flags,
                          const wchar_t* initialSelection);

// The path of a browser's item into result (kPathSize characters): chosen
// (empty for an item outside the file system) or tooLong.
FolderChoice folderPathOf(LPCITEMIDLIST item, wchar_t* result);

int CALLBACK folderBrowseCallback(HWND browser, UINT message, LPARAM lParam, LPARAM data);
