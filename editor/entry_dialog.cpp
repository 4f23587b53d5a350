#include "entry_dialog.h"

#include <cderr.h>
#include <commctrl.h>

#include "editor_constants.h"
#include "entry_table.h"
#include "hotkey_check.h"
#include "plugin_catalogue.h"
#include "system_function.h"

#ifndef _WIN64
static_assert(kOpenFileRecordSize == 76, "the open-file record is the 76-byte form");
#endif

static_assert(sizeof kRunningChoiceRows / sizeof kRunningChoiceRows[0] == kShowOrMinimize + 1,
              "one drop-down row per running choice");
static_assert(sizeof kWindowChoiceRows / sizeof kWindowChoiceRows[0] == kWindowMaximized + 1,
              "one drop-down row per window choice");

static int editIndex;
static bool currentRowShown;
// The file's running, run-as-administrator and window choices, kept while a
// plug-in is chosen so that the user who looks at the plug-ins and comes
// back finds them as they left them; and whether the controls show them now.
static RunningChoice fileRunning;
static bool fileRunAs;
static WindowChoice fileWindow;
static bool fileRunningShown;

bool runEntryDialog(HWND owner, int index) {
    INT_PTR result =
        DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ENTRY), owner, entryDialogProc, index);
    if (result != -1) return true;
    MessageBoxW(owner, kEntryDialogFailedText, kErrorCaption, MB_OK | MB_ICONHAND);
    return false;
}

int recordIndexOfRow(int row, bool withCurrentRow) {
    if (row < 0) return -1;
    return withCurrentRow ? row - 1 : row;
}

std::wstring currentSettingRow(const std::wstring& pluginName) {
    return kCurrentSettingPrefix + pluginName + kCurrentSettingSuffix;
}

static RunningChoice chosenRunning(HWND dialog);
static WindowChoice chosenWindow(HWND dialog);

void updateActionControls(HWND dialog) {
    static const int kFileControls[] = {IDC_FILE,       IDC_DIR,     IDC_PARAM, IDC_FILE_BROWSE,
                                        IDC_DIR_BROWSE, IDC_RUNNING, IDC_RUN_AS, IDC_WINDOW};
    for (int id : kFileControls) EnableWindow(GetDlgItem(dialog, id), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_PLUGIN_LIST), FALSE);
    if (IsDlgButtonChecked(dialog, IDC_FILE_RADIO)) {
        for (int id : kFileControls) EnableWindow(GetDlgItem(dialog, id), TRUE);
        if (!fileRunningShown) {
            SendDlgItemMessageW(dialog, IDC_RUNNING, CB_SETCURSEL, fileRunning, 0);
            CheckDlgButton(dialog, IDC_RUN_AS, fileRunAs ? BST_CHECKED : BST_UNCHECKED);
            SendDlgItemMessageW(dialog, IDC_WINDOW, CB_SETCURSEL, fileWindow, 0);
        }
        fileRunningShown = true;
    } else {
        // A plug-in acts on the window in front and has no window of its
        // own to show or to open minimized: it always starts anew, as it
        // shows itself. Nor is it started as administrator: Windows'
        // question would come to the front in place of the window it is
        // meant to act on.
        if (fileRunningShown) {
            fileRunning = chosenRunning(dialog);
            fileRunAs = IsDlgButtonChecked(dialog, IDC_RUN_AS) == BST_CHECKED;
            fileWindow = chosenWindow(dialog);
        }
        fileRunningShown = false;
        SendDlgItemMessageW(dialog, IDC_RUNNING, CB_SETCURSEL, kStartAnother, 0);
        SendDlgItemMessageW(dialog, IDC_WINDOW, CB_SETCURSEL, kWindowNormal, 0);
        CheckDlgButton(dialog, IDC_RUN_AS, BST_UNCHECKED);
        if (IsDlgButtonChecked(dialog, IDC_PLUGIN_RADIO)) EnableWindow(GetDlgItem(dialog, IDC_PLUGIN_LIST), TRUE);
    }
}

bool chooseFile(wchar_t* result, HWND owner, const wchar_t* title, const wchar_t* filter,
                const wchar_t* defaultExtension, const wchar_t* initialFolder, DWORD flags) {
    result[0] = L'\0';
    OPENFILENAMEW request = {};
    request.lStructSize = kOpenFileRecordSize;
    request.hwndOwner = owner;
    request.hInstance = GetModuleHandleW(nullptr);
    request.lpstrFilter = filter;
    request.lpstrFile = result;
    // A longer choice fails the dialog (FNERR_BUFFERTOOSMALL) rather than
    // come back cut.
    request.nMaxFile = kPathSize;
    request.lpstrInitialDir = initialFolder;
    request.lpstrTitle = title;
    request.Flags = flags;
    request.lpstrDefExt = defaultExtension;
    return GetOpenFileNameW(&request) != 0;
}

int CALLBACK folderBrowseCallback(HWND browser, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

FolderChoice folderPathOf(LPCITEMIDLIST item, wchar_t* result) {
    using PathFromItem = BOOL(WINAPI*)(LPCITEMIDLIST, PWSTR, DWORD, int);
    auto longForm = systemFunction<PathFromItem>(GetModuleHandleW(kShellLibrary), kPathFromItemFunction);
    result[0] = L'\0';
    BOOL named = longForm != nullptr ? longForm(item, result, kPathSize, 0) : SHGetPathFromIDListW(item, result);
    if (named) return FolderChoice::chosen;
    result[0] = L'\0';
    // The shell names no path for an item outside the file system; for a
    // folder of it, the path did not fit (before Vista: MAX_PATH).
    SHFILEINFOW info = {};
    if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_ATTRIBUTES) &&
        (info.dwAttributes & SFGAO_FILESYSTEM)) {
        return FolderChoice::tooLong;
    }
    return FolderChoice::chosen;
}

FolderChoice chooseFolder(wchar_t* result, HWND owner, const wchar_t* prompt, LPCITEMIDLIST root, UINT flags,
                          const wchar_t* initialSelection) {
    result[0] = L'\0';
    BROWSEINFOW request = {};
    request.hwndOwner = owner;
    request.pidlRoot = root;
    request.lpszTitle = prompt;
    request.ulFlags = flags != 0 ? flags : BIF_RETURNONLYFSDIRS;
    if (initialSelection != nullptr && initialSelection[0] != L'\0') {
        request.lpfn = folderBrowseCallback;
        request.lParam = reinterpret_cast<LPARAM>(initialSelection);
    }
    LPITEMIDLIST chosen = SHBrowseForFolderW(&request);
    if (chosen == nullptr) return FolderChoice::cancelled;
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator))) {
        MessageBoxW(owner, kMallocFailedText, kMallocFailedCaption, MB_ICONEXCLAMATION);
        return FolderChoice::cancelled;
    }
    FolderChoice choice = folderPathOf(chosen, result);
    allocator->Free(chosen);
    allocator->Release();
    return choice;
}

static void addCatalogueRows(HWND list) {
    for (const PluginRecord& record : pluginCatalogue) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record.name.c_str()));
    }
}

// The picture's place is 20 x 20 dialog units, which the standard dialog
// font makes as large as the system's large icons: the picture follows
// them as the dialog grows with the display's scaling. The static control
// takes the size of the picture it is given.
static void sizeWindowsKeyPicture(HWND dialog) {
    static HICON picture = nullptr;
    if (picture == nullptr) {
        picture = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_WINDOWS_KEY),
                                                IMAGE_ICON, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                                LR_DEFAULTCOLOR));
    }
    // The dialog's one picture; it has no control number of its own.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t windowClass[16] = L"";
        GetClassNameW(child, windowClass, sizeof windowClass / sizeof windowClass[0]);
        if (lstrcmpiW(windowClass, L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            SendMessageW(child, STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
        }
    }
}

// Fills a drop-down whose row index is the choice it stands for.
template <size_t count>
static void addChoiceRows(HWND dialog, int boxId, const wchar_t* const (&rows)[count], int choice) {
    HWND box = GetDlgItem(dialog, boxId);
    for (const wchar_t* row : rows) SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    SendMessageW(box, CB_SETCURSEL, choice, 0);
}

// The choice the drop-down shows; no selection reads as the default.
static RunningChoice chosenRunning(HWND dialog) {
    LRESULT row = SendDlgItemMessageW(dialog, IDC_RUNNING, CB_GETCURSEL, 0, 0);
    return row == kShowWindow || row == kShowOrMinimize ? static_cast<RunningChoice>(row) : kStartAnother;
}

static WindowChoice chosenWindow(HWND dialog) {
    LRESULT row = SendDlgItemMessageW(dialog, IDC_WINDOW, CB_GETCURSEL, 0, 0);
    return row == kWindowMinimized || row == kWindowMaximized ? static_cast<WindowChoice>(row) : kWindowNormal;
}

static void openEntry(HWND dialog, int index) {
    editIndex = index;
    // The dialog opens at its owner's corner; where that leaves a part of it
    // outside the work area (a small screen at a large scaling), inside.
    SendMessageW(dialog, DM_REPOSITION, 0, 0);
    sizeWindowsKeyPicture(dialog);
    const Entry& entry = entryTable[index];
    addChoiceRows(dialog, IDC_RUNNING, kRunningChoiceRows, entry.running);
    addChoiceRows(dialog, IDC_WINDOW, kWindowChoiceRows, entry.window);
    // A free slot was cleared to on, as every new entry starts.
    CheckDlgButton(dialog, IDC_ENABLED, entry.enabled ? BST_CHECKED : BST_UNCHECKED);
    wchar_t caption[kDialogTextSize];
    wsprintfW(caption, kEntryCaptionFormat, index + 1);
    SetWindowTextW(dialog, caption);
    SetDlgItemTextW(dialog, IDC_NUMBER_LABEL, caption);
    SendDlgItemMessageW(dialog, IDC_HOTKEY, HKM_SETRULES, kHotkeyRules, kHotkeyReplacement);
    HWND list = GetDlgItem(dialog, IDC_PLUGIN_LIST);
    currentRowShown = false;
    // A plug-in entry's stored running, run-as and window choices are none
    // (the user wrote them by hand).
    std::wstring name = entry.key != 0 ? pluginNameOf(entry.file.c_str(), editorFolder) : std::wstring();
    fileRunning = name.empty() ? entry.running : kStartAnother;
    fileRunAs = name.empty() && entry.runAs;
    fileWindow = name.empty() ? entry.window : kWindowNormal;
    fileRunningShown = name.empty();
    CheckDlgButton(dialog, IDC_RUN_AS, fileRunAs ? BST_CHECKED : BST_UNCHECKED);
    if (entry.key == 0) {
        CheckDlgButton(dialog, IDC_FILE_RADIO, BST_CHECKED);
        addCatalogueRows(list);
        updateActionControls(dialog);
        return;
    }
    WORD hotkey = MAKEWORD(entry.key & 0xFF, entry.shift & 0xFF);
    SendDlgItemMessageW(dialog, IDC_HOTKEY, HKM_SETHOTKEY, hotkey, 0);
    SetDlgItemTextW(dialog, IDC_TITLE, entry.title.c_str());
    if (!name.empty()) {
        CheckDlgButton(dialog, IDC_PLUGIN_RADIO, BST_CHECKED);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(currentSettingRow(name).c_str()));
        currentRowShown = true;
    } else {
        CheckDlgButton(dialog, IDC_FILE_RADIO, BST_CHECKED);
        SetDlgItemTextW(dialog, IDC_FILE, entry.file.c_str());
        SetDlgItemTextW(dialog, IDC_DIR, entry.dir.c_str());
        SetDlgItemTextW(dialog, IDC_PARAM, entry.param.c_str());
    }
    addCatalogueRows(list);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    updateActionControls(dialog);
}

// The text of a field, or false when it is longer than the settings file
// gives back: cut, it would name another file or pass other parameters,
// and read back it would be cut all the same.
static bool readWholeField(HWND dialog, int id, std::wstring& out) {
    HWND field = GetDlgItem(dialog, id);
    int length = GetWindowTextLengthW(field);
    if (length >= kFieldBufferSize) return false;
    wchar_t text[kFieldBufferSize];
    GetDlgItemTextW(dialog, id, text, kFieldBufferSize);
    out = text;
    return true;
}

// Asks before keeping a key the launcher will fail to register; true when
// the dialog may go on closing. No leaves the user in the hotkey field.
static bool confirmHotkey(HWND dialog, int key, int shift, bool enabled) {
    HotkeyCheck check = checkHotkey(dialog, editIndex, key, shift, enabled);
    if (check.conflict == HotkeyConflict::none) return true;
    wchar_t question[kDialogTextSize];
    if (check.conflict == HotkeyConflict::lockKey || check.conflict == HotkeyConflict::maskKey) {
        const wchar_t* text = check.conflict == HotkeyConflict::lockKey ? kLockKeyText : kMaskKeyText;
        MessageBoxW(dialog, text, kEditorCaption, kLockKeyStyle);
    } else {
        if (check.conflict == HotkeyConflict::otherEntry) wsprintfW(question, kSameHotkeyFormat, check.otherSlot + 1);
        else lstrcpynW(question, kTakenHotkeyText, kDialogTextSize);
        if (MessageBoxW(dialog, question, kEditorCaption, kHotkeyQuestionStyle) == IDYES) return true;
    }
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_HOTKEY)), TRUE);
    return false;
}

static void closeEntry(HWND dialog) {
    WORD hotkey = static_cast<WORD>(SendDlgItemMessageW(dialog, IDC_HOTKEY, HKM_GETHOTKEY, 0, 0));
    if (LOBYTE(hotkey) == 0) {
        EndDialog(dialog, 0);
        return;
    }
    // Everything is checked before the slot is touched, so a refused close
    // leaves no half-made entry behind.
    bool fileMode = IsDlgButtonChecked(dialog, IDC_FILE_RADIO) != 0;
    std::wstring title, file, dir, param;
    RunningChoice running = kStartAnother;
    bool runAs = false;
    WindowChoice window = kWindowNormal;
    bool enabled = IsDlgButtonChecked(dialog, IDC_ENABLED) == BST_CHECKED;
    int record = -1;
    if (!readWholeField(dialog, IDC_TITLE, title) ||
        (fileMode && (!readWholeField(dialog, IDC_FILE, file) || !readWholeField(dialog, IDC_DIR, dir) ||
                      !readWholeField(dialog, IDC_PARAM, param)))) {
        MessageBoxW(dialog, kPathTooLongText, kErrorCaption, MB_ICONINFORMATION);
        return;
    }
    if (fileMode) {
        running = chosenRunning(dialog);
        runAs = IsDlgButtonChecked(dialog, IDC_RUN_AS) == BST_CHECKED;
        window = chosenWindow(dialog);
    } else {
        int row = static_cast<int>(SendDlgItemMessageW(dialog, IDC_PLUGIN_LIST, LB_GETCURSEL, 0, 0));
        if (row == LB_ERR) {
            MessageBoxW(dialog, kChoosePluginText, kErrorCaption, MB_ICONINFORMATION);
            return;
        }
        // The rows were made from the catalogue, which never changes while
        // the editor runs: a row names a record, or the current setting (-1).
        record = recordIndexOfRow(row, currentRowShown);
    }
    if (!confirmHotkey(dialog, LOBYTE(hotkey), HIBYTE(hotkey), enabled)) return;

    Entry& entry = entryTable[editIndex];
    entry.key = LOBYTE(hotkey);
    entry.shift = HIBYTE(hotkey);
    entry.title = title;
    entry.running = running;
    entry.runAs = runAs;
    entry.window = window;
    entry.enabled = enabled;
    if (fileMode) {
        entry.file = file;
        entry.dir = dir;
        entry.param = param;
    } else if (record >= 0) {
        const PluginRecord& plugin = pluginCatalogue[record];
        entry.file = plugin.path;
        if (entry.title.empty()) entry.title = plugin.name;
        entry.dir.clear();
        entry.param.clear();
    }
    renewIcon(entry);
    EndDialog(dialog, 0);
}

static void onPluginList(HWND dialog, WORD notification) {
    int row = static_cast<int>(SendDlgItemMessageW(dialog, IDC_PLUGIN_LIST, LB_GETCURSEL, 0, 0));
    int record = recordIndexOfRow(row, currentRowShown);
    bool named = record >= 0 && record < static_cast<int>(pluginCatalogue.size());
    if (notification == LBN_DBLCLK && named) {
        const PluginRecord& plugin = pluginCatalogue[record];
        MessageBoxW(dialog, plugin.version.c_str(), plugin.name.c_str(), MB_ICONINFORMATION);
    } else if (notification == LBN_SELCHANGE) {
        SetDlgItemTextW(dialog, IDC_DESCRIPTION, named ? pluginCatalogue[record].description.c_str() : L"");
    }
}

static void browseFile(HWND dialog) {
    wchar_t start[kFieldBufferSize];
    GetDlgItemTextW(dialog, IDC_FILE, start, kFieldBufferSize);
    wchar_t chosen[kPathSize];
    if (chooseFile(chosen, dialog, kChooseFileTitle, kFileFilter, nullptr, start, kChooseFileFlags)) {
        SetDlgItemTextW(dialog, IDC_FILE, chosen);
    } else if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
        MessageBoxW(dialog, kChosenPathTooLongText, kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
    }
}

static void browseFolder(HWND dialog) {
    wchar_t start[kFieldBufferSize];
    GetDlgItemTextW(dialog, IDC_FILE, start, kFieldBufferSize);
    wchar_t chosen[kPathSize];
    switch (chooseFolder(chosen, dialog, kChooseFolderPrompt, nullptr, 0, start)) {
    case FolderChoice::chosen: SetDlgItemTextW(dialog, IDC_DIR, chosen); break;
    case FolderChoice::tooLong:
        MessageBoxW(dialog, kChosenPathTooLongText, kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        break;
    case FolderChoice::cancelled: break;
    }
}

INT_PTR CALLBACK entryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        openEntry(dialog, static_cast<int>(lParam));
        break;
    case WM_CLOSE:
        closeEntry(dialog);
        break;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_OK: closeEntry(dialog); break;
        case IDC_FILE_RADIO:
        case IDC_PLUGIN_RADIO: updateActionControls(dialog); break;
        case IDC_FILE_BROWSE: browseFile(dialog); break;
        case IDC_DIR_BROWSE: browseFolder(dialog); break;
        case IDC_PLUGIN_LIST: onPluginList(dialog, HIWORD(wParam)); break;
        }
        break;
    }
    return FALSE;
}
