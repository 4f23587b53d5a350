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
void drawEntryItem(const DRAWITEMSTRUCT* item);

// The key as the first line shows it: its name, after "Ctrl + " when the
// Ctrl flag is set (Shift and Alt are not shown).
std::string entryKeyText(int key, int shift);
// The second line: the title with the file's name in parentheses, or the
// whole file when there is no title.
std::string entrySecondLine(const StoredEntry& entry);
