// The editor's entry list as the screen shows it: a row's second line
// compared, pixel for pixel, with the same text drawn by the test in the
// dialogs' font.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// text drawn in colour with the dialogs' font at 96 DPI (MS Shell Dlg, 8
// points) at (x, y) on a white area of width by height pixels, as
// 0x00RRGGBB row by row.
std::vector<DWORD> drawnText(const std::wstring& text, int x, int y, int width, int height,
                             COLORREF colour = RGB(0, 0, 0));

// Brings mainDialog in front, where the screen shows its list; false when
// it would not come.
bool showMainDialog(HWND mainDialog);

// Checks that the second line of the unselected item index of mainDialog's
// list shows exactly text in colour: a character passed through a code page
// would come out as another glyph, a text in another colour as other pixels.
void expectSecondLine(HWND mainDialog, int index, const std::wstring& text, COLORREF colour = RGB(0, 0, 0));
