// The windows of an entry whose key shows rather than starts: which open
// windows are the entry's, and what a press does with them. Nothing here
// allocates, and nothing waits for another program but the restore of a
// minimized window (a second at most, never for a program that stopped
// answering): the key path stays as quick with a hundred windows open as
// with none.
#pragma once

#include <windows.h>

#include "file_identity.h"
#include "settings_format.h"

// A window noted after a start of an entry. Its process and the process's
// start time tell it from a later window that gets the same handle; the
// entry's identity tells whether the table still holds that entry.
struct WindowMark {
    HWND window;
    DWORD process;
    FILETIME processStart;  // zero when the process could not be asked
    DWORD entryIdentity;
};

// The program an entry starts: its full path in its long form, and its
// identity when the file could be opened. The path's room (kPathSize
// characters) is kept apart: a table of these is made when the program
// starts, and its rooms stay untouched until a key looks for a program.
struct ProgramFile {
    FileIdentity identity;
    bool identified;
    wchar_t* path;
};

// What identifies an entry's windows.
struct EntryWindowsQuery {
    const WindowMark* mark;      // the window of its last start, or null
    const ProgramFile* program;  // the program it starts, or null
};

// A window the user could switch to: visible, not owned, not a tool
// window, with a caption, not cloaked (Windows 8 on keeps the frames of
// packaged apps that are not really there as visible, cloaked windows).
bool isSwitchableWindow(HWND window);

// The process's start time; false when the process cannot be asked.
bool processStartTime(DWORD process, FILETIME& started);

// Whether the mark still names the window it was made for.
bool markHolds(const WindowMark& mark);

// The entry's windows, front first, at most max of them. A window whose
// program stopped answering is one of them: it is shown all the same, and
// a second copy of its program would not help. A window on another virtual
// desktop is one of them too (Windows keeps it cloaked there).
int findEntryWindows(const EntryWindowsQuery& query, HWND* out, int max);

// The window in front as the entry's windows are compared with it: its
// root owner, so that a program's own dialog in front counts as that
// program's window; null when there is none or it is minimized (a
// minimized window can stay active, and is not in front for the user).
HWND frontRootOwner(HWND front);

// What a press on an entry that shows rather than starts does.
enum class ShowAction { start, show, minimize };
struct ShowDecision {
    ShowAction action;
    HWND target;    // the window to show or minimize
    HWND sendBack;  // with show: the entry's window in front, to be put behind
    HWND behind;    // its last window, so that the next press shows the next one
};

// The rule, over the entry's windows (front first) and the window in front
// (frontRootOwner's): none open starts it; none in front shows the most recently used; one of
// several in front shows the next, the one in front going behind the rest;
// the only one in front stays, or is minimized with kShowOrMinimize.
ShowDecision decideShow(RunningChoice choice, const HWND* windows, int count, HWND front);

// Carries out a decision to show or minimize. What is shown is the window's
// last active popup (its dialog, say), which is what Alt+Tab and the
// taskbar activate. Nothing here waits for a program that stopped answering.
void carryOutShow(const ShowDecision& decision);

// The program a file names, for comparing with processes' images: the file
// found as the shell finds it when the launcher starts it (the launcher's
// folder first, then the system's search, then for a bare name the App
// Paths the shell registers programs under), in its long form; for a
// shortcut, the program it names. False when the file is neither a program
// (.exe) nor a shortcut to one without arguments, or cannot be found.
// out.path: the room the path is written into.
bool programImage(const wchar_t* file, const wchar_t* folder, ProgramFile& out);

// The program an App Paths key's default value names: the value without
// blanks and quotation marks around it, environment variables expanded.
// False when that leaves nothing or does not fit.
bool appPathValue(const wchar_t* value, wchar_t* out, int outSize);
