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
// has down taken into its picture, when its thread has ended or a key
// changed its state while the hook was called for nothing; never for the
// mouse, and never while the hook works, which would put it ahead of hooks
// installed later. Returns when to look next: soon while input comes that
// the hook does not see, every two seconds otherwise.
UINT checkKeyWatch();

// Whether the window in front belongs to a program of higher rank than the
// launcher (run as administrator): keys typed there reach no hook of ours,
// and the system may answer the launcher's questions about keys with
// nothing. A program whose rank cannot be read counts as higher.
bool frontOutranksLauncher();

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
