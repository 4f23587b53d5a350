// Entries whose combination Windows or another program has registered first
// are taken over: a low-level keyboard hook sees the key before they do,
// swallows it and has the launcher start the entry.
#pragma once

#include <windows.h>

// One combination the hook watches for.
struct WatchedKey {
    UINT keyCode;       // virtual-key code
    UINT modifiers;     // RegisterHotKey flags, MOD_WIN always set
    WPARAM identifier;  // entry number, as WM_HOTKEY would carry it
};

// Watches for these combinations (count at least 1), replacing any earlier
// watch. A press posts kTakenOverKeyMessage with the identifier to window.
// 0, or why the hook could not be installed.
DWORD startKeyWatch(HWND window, const WatchedKey* keys, int count);

// Removes the hook, if there is one.
void stopKeyWatch();
