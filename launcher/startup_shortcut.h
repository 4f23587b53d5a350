// Start with Windows: a shortcut to this very qztamlo.exe in the user's
// Startup folder, which Windows opens at sign-in. The shortcut is the only
// record of the choice; nothing goes into the registry. Shortcuts to another
// copy of the launcher are never touched.
#pragma once

#include <windows.h>

// True when the Startup folder holds a shortcut that starts this program:
// its target names this file by its text or (on a local drive) by which
// file it is, or it carries the mark this copy gives its shortcuts, or a
// launcher made it and its file is gone. Reads the folder's shortcuts and
// asks no network or removable drive that is not ready: cheap enough for
// each opening of the menu.
bool startsWithWindows();

// Makes a shortcut to this program, working folder its folder, with this
// copy's mark as its argument, under a name no file of the Startup folder
// has yet. False, with the path it could not write (or the folder) in
// failedPath, when that failed.
bool addStartupShortcut(wchar_t* failedPath, int size);

// Deletes every shortcut startsWithWindows counts. False, with the path of
// the first it could not delete in failedPath, when that failed.
bool removeStartupShortcuts(wchar_t* failedPath, int size);

// True when the arguments (the command line after the program's name)
// carry the mark of a shortcut a launcher made: started at sign-in, where a
// copy already running is no news.
bool startedByOwnShortcut(const wchar_t* arguments);
