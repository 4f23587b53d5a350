// The launcher's hotkey table: loaded from the settings file, registered on
// the hidden window, and started through the shell when a hotkey fires.
#pragma once

#include <windows.h>

#include "settings_format.h"

// One place of the table.
struct HotkeyEntry {
    UINT keyCode;     // virtual-key code; 0 ends the table
    UINT modifiers;   // RegisterHotKey flags; MOD_WIN always set
    const wchar_t* file;   // in stringPool
    const wchar_t* dir;    // in stringPool
    const wchar_t* param;  // in stringPool
    RunningChoice running;  // what a press does while a window of it is open
    DWORD identity;         // a digest of file, dir and param as written: the same entry after a reload
    WindowChoice window;    // how the started program is asked to show itself
    bool runAs;             // started as administrator
    bool enabled;           // off: keeps its place and number, but holds no key and starts nothing
};

extern HotkeyEntry hotkeyTable[kMaxEntries];
extern wchar_t stringPool[];

// The launcher's folder and the settings file and editor in it, kept here;
// false when the folder is too deep for them (kPathSize). Called once,
// before the rest.
bool buildLauncherPaths();
// The same from the launcher's own path as given.
bool buildLauncherPaths(const wchar_t* ownPath);

// Reads the settings file into the table and returns the number of entries.
// settingsPath: in the form the profile functions take (beyond MAX_PATH
// the long one).
int readHotkeyTable(const wchar_t* settingsPath);

// readHotkeyTable on the launcher's settings file; an empty table starts the
// editor, owned by owner (null while the launcher's window does not exist).
void loadHotkeyTable(HWND owner);
// The hotkeys belong to the launcher's hidden window, which also owns the
// error boxes and is handed to the shell. registerHotkeys shows no box: it
// posts kReportFailuresMessage to window when some entries failed, and
// reportRegistrationFailures then shows their boxes in entry order. A
// combination that another program registered first is taken over by the
// keyboard hook (key_watch.h), which a reload keeps in place.
void registerHotkeys(HWND window);
void reportRegistrationFailures(HWND window, WPARAM pass);
void unregisterHotkeys(HWND window);
// Lets go of every key, registered or taken over, until registerHotkeys:
// at the end, and for a pause. Nothing is retried meanwhile.
void releaseAllKeys(HWND window);
// Tries to register the taken-over keys again: a key that registers leaves
// the hook, and the hook goes when no key needs it.
void retryTakenOverKeys(HWND window);
// After sleep, unlock, a reconnect or a new taskbar: the retry, and the
// hook's check (checkKeyWatch): installed anew only when it was removed.
void recoverKeys(HWND window);
// WM_SETTINGCHANGE: the keyboard's delay and rate are read again.
void refreshKeyboardTiming();
// kHookCheckTimer and kRetryTimer.
void onKeyWatchTimer(HWND window, UINT_PTR timer);
// A press of entry identifier's key: shows its window or starts it.
// takenOver: the hook swallowed the key, which gave the launcher no right
// to bring a window forward.
void launchEntry(HWND window, WPARAM identifier, bool takenOver);
// WM_HOTKEY: launchEntry once per press of the key. watchHeldKey, on
// kHeldKeyTimer, notices the release.
void onHotkey(HWND window, WPARAM identifier);
void watchHeldKey(HWND window);
// kTakenOverKeyMessage: launchEntry, unless the hook's table has been
// replaced since (generation).
void onTakenOverKey(HWND window, WPARAM identifier, LPARAM generation);
void startEditor(HWND owner);

// The rules of a start, called directly by the tests.
// The show command handed to the started program. A plug-in acts on the
// window in front, and those that open a window of their own (the
// assistant, the settings) are there to be used at once: always SW_SHOW.
int startShowCommand(WindowChoice window, bool plugin);
// The shell verb: "runas" for a file started as administrator, else the
// file's default (null). A plug-in never runs as administrator.
const wchar_t* startVerb(bool runAs, bool plugin);
// Whether a failed start is told in a box: not when the user said no to
// Windows' question (the administrator's consent).
bool startFailureShowsBox(DWORD error);
