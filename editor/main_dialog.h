// The main dialog: the list of entries and the Add, Edit and Delete commands.
#pragma once

#include <windows.h>

#include <string>

#include "entry_table.h"

INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// One item per occupied slot, nothing selected.
void fillEntryList(HWND list);
// Edit and Delete are enabled exactly while an item is selected.
void updateEntryButtons(HWND dialog);

// Where the parts of one item of the entry list lie, in pixels from the
// item's top-left corner.
struct EntryItemLayout {
    int height;       // of the whole item, as WM_MEASUREITEM answers
    int margin;       // kept free around the icon and below the text
    RECT icon;        // the entry's icon, square
    int textX;        // left edge of the number and of the second line
    int numberRight;  // right edge of the widest number
    int keyX;         // left edge of the key text, behind the number
    int firstLineY;   // top of the number and the key text
    int secondLineY;  // top of the second line
    int lineHeight;   // of either line
};

// The layout at dpi for icons iconSize pixels wide and a font whose lines
// are lineHeight pixels high and whose widest number text ("No. 30") is
// numberWidth pixels wide: the measures of kItemDesignDpi scaled to dpi,
// the text beside the icon, the item as tall as the icon or the two lines
// need with their margins.
EntryItemLayout entryItemLayout(int dpi, int iconSize, int lineHeight, int numberWidth);
// The layout for the font selected into dc.
EntryItemLayout entryItemLayoutFor(HDC dc, int dpi, int iconSize);
// The layout for the list's font and DPI, with the system's large icons.
EntryItemLayout measureEntryItems(HWND list);

void drawEntryItem(const DRAWITEMSTRUCT* item, const EntryItemLayout& layout);

// "No. n" for slot index slot (n = slot + 1).
std::wstring entryNumberText(int slot);

// The key as the first line shows it: its name, after "Ctrl + " when the
// Ctrl flag is set (Shift and Alt are not shown).
std::wstring entryKeyText(int key, int shift);
// The second line: the title with the file's name in parentheses, or the
// whole file when there is no title; either after the mark of the entry's
// running choice, and that after the mark of an entry that is off.
std::wstring entrySecondLine(const StoredEntry& entry);
