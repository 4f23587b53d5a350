// Entries whose combination Windows or another program has registered first
// are taken over: a low-level keyboard hook sees the key before they do,
// swallows it and has the launcher start the entry.
#pragma once

#include <windows.h>

#include "key_rules.h"

// Watches for these combinations (count at least 1) from now on: the hook
// and its thread are made when there are none, an existing hook takes the
// new table in its stride, and what it swallowed stays swallowed. A press
// posts kTakenOverKeyMessage to window with the identifier and generation,
// which names this table. timing: the keyboard's, for telling a release
// the hook missed. 0, or why the hook could not be installed.
DWORD startKeyWatch(HWND window, const WatchedKey* keys, int count, LPARAM generation, const RepeatTiming& timing);

// Removes the hook, if there is one. Nothing is held back by it: the mask
// key went in with the key it took over.
void stopKeyWatch();

// Windows removes a low-level hook without a word when it does not answer
// in time (from Windows 7 on). Installs it again, with the keys the system
// has down taken into its picture, when its thread has ended or the
// keyboard shows input the hook did not see; never for the mouse, and never
// while the hook works, which would put it ahead of hooks installed later.
// True when it did.
bool checkKeyWatch();

// The keyboard's timing changed (the user's settings).
void refreshRepeatTiming(const RepeatTiming& timing);

// Gives the launcher the right to bring a window to the front, where a key
// the hook swallowed gave it none. Windows lets the process that received
// the last input event set the foreground window (SetForegroundWindow's
// rules), and input a process sends with SendInput counts as its own: the
// swallowed key reached nobody, so the launcher sends the mask key, a code
// no keyboard has and no program acts on. No Alt (which would open a menu
// bar), no Windows key (the Start menu), nothing left down, and the
// system's foreground lock settings stay as they are.
void claimForegroundRight();
