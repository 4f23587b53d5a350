// The start all transparency plug-ins share: the foreground window and the
// layered-window function, or the warning where the system has none.
#pragma once

#include <windows.h>

typedef BOOL(WINAPI* SetAttributesFunction)(HWND, COLORREF, BYTE, DWORD);

struct LayeredTarget {
    HWND window;
    HMODULE library;
    SetAttributesFunction setAttributes;
};

// False when the system lacks the function: the warning has been shown and
// closed, and the library is already released. Otherwise the caller acts on
// target.window and then releases target.library.
bool openLayeredTarget(LayeredTarget& target);
