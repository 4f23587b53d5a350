#include "main_dialog.h"

#include "editor_constants.h"
#include "entry_dialog.h"
#include "settings_format.h"

#include <algorithm>

void fillEntryList(HWND list) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < kMaxEntries && entryTable[i].key != 0; ++i) SendMessageW(list, LB_ADDSTRING, 0, i);
}

void updateEntryButtons(HWND dialog) {
    bool selected = SendDlgItemMessageW(dialog, IDC_ENTRY_LIST, LB_GETCURSEL, 0, 0) != LB_ERR;
    EnableWindow(GetDlgItem(dialog, IDC_EDIT), selected);
    EnableWindow(GetDlgItem(dialog, IDC_DELETE), selected);
}

std::wstring entryKeyText(int key, int shift) {
    wchar_t text[kKeyTextSize];
    formatKeyText(key, shift, KeyTextStyle::editorList, text);
    return text;
}

std::wstring entrySecondLine(const StoredEntry& entry) {
    std::wstring mark = std::wstring(entry.enabled ? L"" : kDisabledMark) + kRunningMarks[entry.running];
    if (entry.title.empty()) return mark + entry.file;
    const wchar_t* file = entry.file.c_str();
    return mark + entry.title + L" (" + (file + lastBackslash(file) + 1) + L")";
}

std::wstring entryNumberText(int slot) {
    wchar_t number[kShortValueSize];
    wsprintfW(number, kEntryNumberFormat, slot + 1);
    return number;
}

EntryItemLayout entryItemLayout(int dpi, int iconSize, int lineHeight, int numberWidth) {
    auto scaled = [dpi](int pixels) { return MulDiv(pixels, dpi, kItemDesignDpi); };
    EntryItemLayout layout;
    layout.margin = scaled(kItemMargin);
    int iconEnd = layout.margin + iconSize;
    layout.icon = {layout.margin, layout.margin, iconEnd, iconEnd};
    layout.textX = iconEnd + layout.margin;
    layout.numberRight = layout.textX + numberWidth;
    // A large font's number would otherwise run into the key text.
    layout.keyX = std::max(layout.textX + scaled(kKeyColumn), layout.numberRight + layout.margin);
    layout.lineHeight = lineHeight;
    layout.firstLineY = scaled(kFirstLineY);
    layout.secondLineY = layout.firstLineY + std::max(scaled(kLinePitch), lineHeight);
    layout.height = std::max(iconEnd, layout.secondLineY + lineHeight) + layout.margin;
    return layout;
}

EntryItemLayout entryItemLayoutFor(HDC dc, int dpi, int iconSize) {
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    // Digits of a proportional font differ in width: take the widest number.
    int numberWidth = 0;
    for (int slot = 0; slot < kMaxEntries; ++slot) {
        std::wstring number = entryNumberText(slot);
        SIZE extent;
        GetTextExtentPoint32W(dc, number.c_str(), static_cast<int>(number.size()), &extent);
        numberWidth = std::max(numberWidth, static_cast<int>(extent.cx));
    }
    return entryItemLayout(dpi, iconSize, metrics.tmHeight, numberWidth);
}

EntryItemLayout measureEntryItems(HWND list) {
    // The list box draws its items with its own font, the dialog's.
    HDC dc = GetDC(list);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    // The program declares itself aware of the system's DPI, which its
    // windows and the large icons then follow.
    EntryItemLayout layout = entryItemLayoutFor(dc, GetDeviceCaps(dc, LOGPIXELSY), GetSystemMetrics(SM_CXICON));
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    ReleaseDC(list, dc);
    return layout;
}

static void drawText(HDC dc, int x, int y, const std::wstring& text) {
    TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

void drawEntryItem(const DRAWITEMSTRUCT* item, const EntryItemLayout& layout) {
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

    entry.icon.draw(dc, box.left + layout.icon.left, box.top + layout.icon.top, layout.icon.right - layout.icon.left);
    SetBkMode(dc, TRANSPARENT);
    // An entry that is off reads as the system shows what cannot be used.
    SetTextColor(dc, entry.enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT));
    int firstLine = box.top + layout.firstLineY;
    drawText(dc, box.left + layout.textX, firstLine, entryNumberText(static_cast<int>(item->itemID)));
    drawText(dc, box.left + layout.keyX, firstLine, entryKeyText(entry.key, entry.shift));
    drawText(dc, box.left + layout.textX, box.top + layout.secondLineY, entrySecondLine(entry));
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
        MessageBoxW(dialog, saveFailureText(error, kChangeNotSavedText).c_str(), kErrorCaption, MB_OK | MB_ICONHAND);
    }
}

static void addEntry(HWND dialog) {
    int index = findFreeSlot();
    if (index < 0) {
        MessageBoxW(dialog, kTableFullText, kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    clearSlot(entryTable[index]);
    if (runEntryDialog(dialog, index)) afterChange(dialog);
}

static int selectedEntry(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, IDC_ENTRY_LIST, LB_GETCURSEL, 0, 0));
}

static void editEntry(HWND dialog) {
    int index = selectedEntry(dialog);
    if (index < 0 || index >= kMaxEntries) return;
    if (runEntryDialog(dialog, index)) afterChange(dialog);
}

static void removeEntry(HWND dialog) {
    int index = selectedEntry(dialog);
    if (index < 0 || index >= kMaxEntries) return;
    deleteEntry(index);
    afterChange(dialog);
}

// Measured when the dialog opens: the DPI and the font do not change while
// it is open.
static EntryItemLayout itemLayout;

INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        itemLayout = measureEntryItems(GetDlgItem(dialog, IDC_ENTRY_LIST));
        fillEntryList(GetDlgItem(dialog, IDC_ENTRY_LIST));
        updateEntryButtons(dialog);
        break;
    case WM_MEASUREITEM:
        if (wParam == IDC_ENTRY_LIST) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measure->itemWidth = kItemWidth;
            measure->itemHeight = static_cast<UINT>(itemLayout.height);
        }
        break;
    case WM_DRAWITEM:
        if (wParam == IDC_ENTRY_LIST) drawEntryItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), itemLayout);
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
