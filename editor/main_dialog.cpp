#include "main_dialog.h"

#include "editor_constants.h"
#include "entry_dialog.h"
#include "settings_format.h"

void fillEntryList(HWND list) {
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < kMaxEntries && entryTable[i].key != 0; ++i) SendMessageA(list, LB_ADDSTRING, 0, i);
}

void updateEntryButtons(HWND dialog) {
    bool selected = SendDlgItemMessageA(dialog, IDC_ENTRY_LIST, LB_GETCURSEL, 0, 0) != LB_ERR;
    EnableWindow(GetDlgItem(dialog, IDC_EDIT), selected);
    EnableWindow(GetDlgItem(dialog, IDC_DELETE), selected);
}

std::string entryKeyText(int key, int shift) {
    char name[kKeyNameBufferSize] = "";
    UINT scanCode = MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    GetKeyNameTextA(static_cast<LONG>(scanCode << 16), name, kKeyNameBufferSize - 1);
    if (shift & kHotkeyCtrl) return std::string(kCtrlPrefix) + name;
    return name;
}

std::string entrySecondLine(const StoredEntry& entry) {
    if (entry.title.empty()) return entry.file;
    const char* file = entry.file.c_str();
    return entry.title + " (" + (file + lastBackslash(file) + 1) + ")";
}

static void drawText(HDC dc, int x, int y, const std::string& text) {
    TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

void drawEntryItem(const DRAWITEMSTRUCT* item) {
    // An empty list that gets the focus asks for item -1.
    if (item->itemID == static_cast<UINT>(-1) || item->itemID >= static_cast<UINT>(kMaxEntries)) return;
    const Entry& entry = entryTable[item->itemID];
    HDC dc = item->hDC;
    const RECT& box = item->rcItem;
    HBRUSH brush = CreateSolidBrush((item->itemState & ODS_SELECTED) ? kSelectedBackground : kItemBackground);
    HPEN pen = CreatePen(PS_NULL, 0, 0);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // A null pen leaves the right and bottom edge out: one more pixel each way.
    Rectangle(dc, box.left, box.top, box.right + 1, box.bottom + 1);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);

    entry.icon.draw(dc, box.left + kIconOffset, box.top + kIconOffset);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    char number[kShortValueSize];
    wsprintfA(number, kNumberFormat, static_cast<int>(item->itemID) + 1);
    drawText(dc, box.left + kNumberX, box.top + kFirstLineY, number);
    drawText(dc, box.left + kKeyX, box.top + kFirstLineY, entryKeyText(entry.key, entry.shift));
    drawText(dc, box.left + kNumberX, box.top + kSecondLineY, entrySecondLine(entry));
}

// The list, the settings file and the launcher follow every change. A save
// that failed is said at once; the launcher then keeps what the file holds,
// and the table keeps the change for the next save.
static void afterChange(HWND dialog) {
    fillEntryList(GetDlgItem(dialog, IDC_ENTRY_LIST));
    updateEntryButtons(dialog);
    tableChanged = true;
    DWORD error = saveEntryTable();
    if (error == 0) {
        notifyLauncher();
    } else {
        MessageBoxA(dialog, saveFailureText(error, kChangeNotSavedText).c_str(), kErrorCaption, MB_OK | MB_ICONHAND);
    }
}

static void addEntry(HWND dialog) {
    int index = findFreeSlot();
    if (index < 0) {
        MessageBoxA(dialog, kTableFullText, kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    clearSlot(entryTable[index]);
    runEntryDialog(dialog, index);
    afterChange(dialog);
}

static int selectedEntry(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_ENTRY_LIST, LB_GETCURSEL, 0, 0));
}

static void editEntry(HWND dialog) {
    int index = selectedEntry(dialog);
    if (index < 0 || index >= kMaxEntries) return;
    runEntryDialog(dialog, index);
    afterChange(dialog);
}

static void removeEntry(HWND dialog) {
    int index = selectedEntry(dialog);
    if (index < 0 || index >= kMaxEntries) return;
    deleteEntry(index);
    afterChange(dialog);
}

INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        fillEntryList(GetDlgItem(dialog, IDC_ENTRY_LIST));
        updateEntryButtons(dialog);
        break;
    case WM_MEASUREITEM:
        if (wParam == IDC_ENTRY_LIST) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measure->itemWidth = kItemWidth;
            measure->itemHeight = kItemHeight;
        }
        break;
    case WM_DRAWITEM:
        if (wParam == IDC_ENTRY_LIST) drawEntryItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        break;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        break;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ENTRY_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK) editEntry(dialog);
            else if (HIWORD(wParam) == LBN_SELCHANGE) updateEntryButtons(dialog);
            break;
        case IDC_ADD: addEntry(dialog); break;
        case IDC_DELETE: removeEntry(dialog); break;
        case IDC_EDIT: editEntry(dialog); break;
        case IDC_OK: EndDialog(dialog, 0); break;
        }
        break;
    }
    return FALSE;
}
