#include "entry_dialog.h"

#include <commctrl.h>

#include "editor_constants.h"
#include "entry_table.h"
#include "hotkey_check.h"
#include "plugin_catalogue.h"

#ifndef _WIN64
static_assert(kOpenFileRecordSize == 76, "the open-file record is the 76-byte form");
#endif

static_assert(sizeof kRunningChoiceRows / sizeof kRunningChoiceRows[0] == kShowOrMinimize + 1,
              "one drop-down row per running choice");

static int editIndex;
static bool currentRowShown;
// The file's running choice, kept while a plug-in is chosen so that the
// user who looks at the plug-ins and comes back finds it as they left it;
// and whether the drop-down shows it now.
static RunningChoice fileRunning;
static bool fileRunningShown;

bool runEntryDialog(HWND owner, int index) {
    INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ENTRY), owner, entryDialogProc, index);
    if (result != -1) return true;
    MessageBoxA(owner, kEntryDialogFailedText, kErrorCaption, MB_OK | MB_ICONHAND);
    return false;
}

int recordIndexOfRow(int row, bool withCurrentRow) {
    if (row < 0) return -1;
    return withCurrentRow ? row - 1 : row;
}

std::string currentSettingRow(const std::string& pluginName) {
    return kCurrentSettingPrefix + pluginName + kCurrentSettingSuffix;
}

bool convertFilter(const char* text, char* out) {
    int length = lstrlenA(text);
    if (length + 2 > kFilterBufferSize) return false;
    CopyMemory(out, text, length + 1);
    out[length + 1] = '\0';
    // The second byte of a Shift-JIS character may be 0x7C (ポ is 83 7C):
    // only a bar that stands alone separates.
    for (int i = 0; i < length; ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(out[i])) && out[i + 1] != '\0') {
            ++i;
        } else if (out[i] == '|') {
            out[i] = '\0';
        }
    }
    return true;
}

static RunningChoice chosenRunning(HWND dialog);

void updateActionControls(HWND dialog) {
    static const int kFileControls[] = {IDC_FILE, IDC_DIR, IDC_PARAM, IDC_FILE_BROWSE, IDC_DIR_BROWSE, IDC_RUNNING};
    for (int id : kFileControls) EnableWindow(GetDlgItem(dialog, id), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_PLUGIN_LIST), FALSE);
    if (IsDlgButtonChecked(dialog, IDC_FILE_RADIO)) {
        for (int id : kFileControls) EnableWindow(GetDlgItem(dialog, id), TRUE);
        if (!fileRunningShown) SendDlgItemMessageA(dialog, IDC_RUNNING, CB_SETCURSEL, fileRunning, 0);
        fileRunningShown = true;
    } else {
        // A plug-in acts on the window in front and has no window of its
        // own to show: it always starts anew.
        if (fileRunningShown) fileRunning = chosenRunning(dialog);
        fileRunningShown = false;
        SendDlgItemMessageA(dialog, IDC_RUNNING, CB_SETCURSEL, kStartAnother, 0);
        if (IsDlgButtonChecked(dialog, IDC_PLUGIN_RADIO)) EnableWindow(GetDlgItem(dialog, IDC_PLUGIN_LIST), TRUE);
    }
}

bool chooseFile(char* result, HWND owner, const char* title, const char* filter, const char* defaultExtension,
                const char* initialFolder, DWORD flags) {
    char filterBuffer[kFilterBufferSize];
    if (!convertFilter(filter, filterBuffer)) return false;
    result[0] = '\0';
    OPENFILENAMEA request = {};
    request.lStructSize = kOpenFileRecordSize;
    request.hwndOwner = owner;
    request.hInstance = GetModuleHandleA(nullptr);
    request.lpstrFilter = filterBuffer;
    request.lpstrFile = result;
    request.nMaxFile = MAX_PATH;
    request.lpstrInitialDir = initialFolder;
    request.lpstrTitle = title;
    request.Flags = flags;
    request.lpstrDefExt = defaultExtension;
    return GetOpenFileNameA(&request) != 0;
}

int CALLBACK folderBrowseCallback(HWND browser, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED) SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

bool chooseFolder(char* result, HWND owner, const char* prompt, LPCITEMIDLIST root, UINT flags,
                  const char* initialSelection) {
    char path[MAX_PATH] = "";
    BROWSEINFOA request = {};
    request.hwndOwner = owner;
    request.pidlRoot = root;
    request.lpszTitle = prompt;
    request.ulFlags = flags != 0 ? flags : BIF_RETURNONLYFSDIRS;
    if (initialSelection != nullptr && initialSelection[0] != '\0') {
        request.lpfn = folderBrowseCallback;
        request.lParam = reinterpret_cast<LPARAM>(initialSelection);
    }
    LPITEMIDLIST chosen = SHBrowseForFolderA(&request);
    if (chosen == nullptr) return false;
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator))) {
        MessageBoxA(owner, kMallocFailedText, kMallocFailedCaption, MB_ICONEXCLAMATION);
        return false;
    }
    SHGetPathFromIDListA(chosen, path);
    allocator->Free(chosen);
    allocator->Release();
    lstrcpyA(result, path);
    return true;
}

static void addCatalogueRows(HWND list) {
    for (const PluginRecord& record : pluginCatalogue) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record.name.c_str()));
    }
}

// The picture's place is 20 x 20 dialog units, which the standard dialog
// font makes as large as the system's large icons: the picture follows
// them as the dialog grows with the display's scaling. The static control
// takes the size of the picture it is given.
static void sizeWindowsKeyPicture(HWND dialog) {
    static HICON picture = nullptr;
    if (picture == nullptr) {
        picture = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_WINDOWS_KEY),
                                                IMAGE_ICON, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                                LR_DEFAULTCOLOR));
    }
    // The dialog's one picture; it has no control number of its own.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char windowClass[16] = "";
        GetClassNameA(child, windowClass, sizeof windowClass);
        if (lstrcmpiA(windowClass, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            SendMessageA(child, STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
        }
    }
}

static void addRunningRows(HWND dialog, RunningChoice choice) {
    HWND box = GetDlgItem(dialog, IDC_RUNNING);
    for (const char* row : kRunningChoiceRows) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    SendMessageA(box, CB_SETCURSEL, choice, 0);
}

// The choice the drop-down shows; no selection reads as the default.
static RunningChoice chosenRunning(HWND dialog) {
    LRESULT row = SendDlgItemMessageA(dialog, IDC_RUNNING, CB_GETCURSEL, 0, 0);
    return row == kShowWindow || row == kShowOrMinimize ? static_cast<RunningChoice>(row) : kStartAnother;
}

static void openEntry(HWND dialog, int index) {
    editIndex = index;
    sizeWindowsKeyPicture(dialog);
    const Entry& entry = entryTable[index];
    addRunningRows(dialog, entry.running);
    char caption[kFieldBufferSize];
    wsprintfA(caption, kEntryCaptionFormat, index + 1);
    SetWindowTextA(dialog, caption);
    SetDlgItemTextA(dialog, IDC_NUMBER_LABEL, caption);
    SendDlgItemMessageA(dialog, IDC_HOTKEY, HKM_SETRULES, kHotkeyRules, kHotkeyReplacement);
    HWND list = GetDlgItem(dialog, IDC_PLUGIN_LIST);
    currentRowShown = false;
    // A plug-in entry's stored choice is not one (the user wrote it by hand).
    std::string name = entry.key != 0 ? pluginNameOf(entry.file.c_str(), editorFolder) : std::string();
    fileRunning = name.empty() ? entry.running : kStartAnother;
    fileRunningShown = name.empty();
    if (entry.key == 0) {
        CheckDlgButton(dialog, IDC_FILE_RADIO, BST_CHECKED);
        addCatalogueRows(list);
        updateActionControls(dialog);
        return;
    }
    WORD hotkey = MAKEWORD(entry.key & 0xFF, entry.shift & 0xFF);
    SendDlgItemMessageA(dialog, IDC_HOTKEY, HKM_SETHOTKEY, hotkey, 0);
    SetDlgItemTextA(dialog, IDC_TITLE, entry.title.c_str());
    if (!name.empty()) {
        CheckDlgButton(dialog, IDC_PLUGIN_RADIO, BST_CHECKED);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(currentSettingRow(name).c_str()));
        currentRowShown = true;
    } else {
        CheckDlgButton(dialog, IDC_FILE_RADIO, BST_CHECKED);
        SetDlgItemTextA(dialog, IDC_FILE, entry.file.c_str());
        SetDlgItemTextA(dialog, IDC_DIR, entry.dir.c_str());
        SetDlgItemTextA(dialog, IDC_PARAM, entry.param.c_str());
    }
    addCatalogueRows(list);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    updateActionControls(dialog);
}

// The text of a field, or false when the user typed more than a path
// buffer holds: cutting it would name another file or pass other
// parameters. Text left as it was read from the settings file stays whole,
// however long, so an old entry can still be renamed.
static bool readWholeField(HWND dialog, int id, const std::string& stored, std::string& out) {
    HWND field = GetDlgItem(dialog, id);
    std::string text(static_cast<size_t>(GetWindowTextLengthA(field)) + 1, '\0');
    GetWindowTextA(field, &text[0], static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(lstrlenA(text.c_str())));
    if (text != stored && text.size() >= static_cast<size_t>(kFieldBufferSize)) return false;
    out = text;
    return true;
}

static std::string readField(HWND dialog, int id) {
    char text[kFieldBufferSize];
    GetDlgItemTextA(dialog, id, text, kFieldBufferSize);
    return text;
}

// Asks before keeping a key the launcher will fail to register; true when
// the dialog may go on closing. No leaves the user in the hotkey field.
static bool confirmHotkey(HWND dialog, int key, int shift) {
    HotkeyCheck check = checkHotkey(dialog, editIndex, key, shift);
    if (check.conflict == HotkeyConflict::none) return true;
    char question[kFieldBufferSize];
    if (check.conflict == HotkeyConflict::lockKey || check.conflict == HotkeyConflict::maskKey) {
        const char* text = check.conflict == HotkeyConflict::lockKey ? kLockKeyText : kMaskKeyText;
        MessageBoxA(dialog, text, kEditorCaption, kLockKeyStyle);
    } else {
        if (check.conflict == HotkeyConflict::otherEntry) wsprintfA(question, kSameHotkeyFormat, check.otherSlot + 1);
        else lstrcpyA(question, kTakenHotkeyText);
        if (MessageBoxA(dialog, question, kEditorCaption, kHotkeyQuestionStyle) == IDYES) return true;
    }
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_HOTKEY)), TRUE);
    return false;
}

static void closeEntry(HWND dialog) {
    WORD hotkey = static_cast<WORD>(SendDlgItemMessageA(dialog, IDC_HOTKEY, HKM_GETHOTKEY, 0, 0));
    if (LOBYTE(hotkey) == 0) {
        EndDialog(dialog, 0);
        return;
    }
    // Everything is checked before the slot is touched, so a refused close
    // leaves no half-made entry behind.
    bool fileMode = IsDlgButtonChecked(dialog, IDC_FILE_RADIO) != 0;
    std::string file, dir, param;
    RunningChoice running = kStartAnother;
    int record = -1;
    if (fileMode) {
        const Entry& stored = entryTable[editIndex];
        if (!readWholeField(dialog, IDC_FILE, stored.file, file) ||
            !readWholeField(dialog, IDC_DIR, stored.dir, dir) ||
            !readWholeField(dialog, IDC_PARAM, stored.param, param)) {
            MessageBoxA(dialog, kPathTooLongText, kErrorCaption, MB_ICONINFORMATION);
            return;
        }
        running = chosenRunning(dialog);
    } else {
        int row = static_cast<int>(SendDlgItemMessageA(dialog, IDC_PLUGIN_LIST, LB_GETCURSEL, 0, 0));
        if (row == LB_ERR) {
            MessageBoxA(dialog, kChoosePluginText, kErrorCaption, MB_ICONINFORMATION);
            return;
        }
        // The rows were made from the catalogue, which never changes while
        // the editor runs: a row names a record, or the current setting (-1).
        record = recordIndexOfRow(row, currentRowShown);
    }
    if (!confirmHotkey(dialog, LOBYTE(hotkey), HIBYTE(hotkey))) return;

    Entry& entry = entryTable[editIndex];
    entry.key = LOBYTE(hotkey);
    entry.shift = HIBYTE(hotkey);
    entry.title = readField(dialog, IDC_TITLE);
    entry.running = running;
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
    int row = static_cast<int>(SendDlgItemMessageA(dialog, IDC_PLUGIN_LIST, LB_GETCURSEL, 0, 0));
    int record = recordIndexOfRow(row, currentRowShown);
    bool named = record >= 0 && record < static_cast<int>(pluginCatalogue.size());
    if (notification == LBN_DBLCLK && named) {
        const PluginRecord& plugin = pluginCatalogue[record];
        MessageBoxA(dialog, plugin.version.c_str(), plugin.name.c_str(), MB_ICONINFORMATION);
    } else if (notification == LBN_SELCHANGE) {
        SetDlgItemTextA(dialog, IDC_DESCRIPTION, named ? pluginCatalogue[record].description.c_str() : "");
    }
}

static void browseFile(HWND dialog) {
    char start[kFieldBufferSize];
    SendDlgItemMessageA(dialog, IDC_FILE, WM_GETTEXT, kFieldBufferSize, reinterpret_cast<LPARAM>(start));
    char chosen[MAX_PATH];
    if (chooseFile(chosen, dialog, kChooseFileTitle, kFileFilter, nullptr, start, kChooseFileFlags)) {
        SetDlgItemTextA(dialog, IDC_FILE, chosen);
    }
}

static void browseFolder(HWND dialog) {
    char start[kFieldBufferSize];
    SendDlgItemMessageA(dialog, IDC_FILE, WM_GETTEXT, kFieldBufferSize, reinterpret_cast<LPARAM>(start));
    char chosen[MAX_PATH];
    if (chooseFolder(chosen, dialog, kChooseFolderPrompt, nullptr, 0, start)) {
        SetDlgItemTextA(dialog, IDC_DIR, chosen);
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
