// Start with Windows: a shortcut to this very qztamlo.exe in the user's
// Startup folder, which Windows opens at sign-in. The shortcut is the only
// record of the choice; nothing goes into the registry. Shortcuts to another
// copy of the launcher are never touched.
#pragma once

#include <windows.h>

// True when the Startup folder holds a shortcut whose target is this
// program's own file (compared without case). Reads only the folder's
// shortcuts: cheap enough for each opening of the menu.
bool startsWithWindows();

// Makes a shortcut to this program, working folder its folder, under a name
// no file of the Startup folder has yet. False, with the path it could not
// write (or the folder) in failedPath, when that failed.
bool addStartupShortcut(char* failedPath, int size);

// Deletes every shortcut startsWithWindows counts. False, with the path of
// the first it could not delete in failedPath, when that failed.
bool removeStartupShortcuts(char* failedPath, int size);

// The file a shortcut (.lnk) names, in its long form, as stored: nothing is
// searched for and no box shows. False when it names no file. Entries that
// start a shortcut to a program find that program's windows with it.
bool readShortcutTarget(const char* shortcut, char target[MAX_PATH]);

// True when the shortcut hands its target arguments.
bool shortcutHasArguments(const char* shortcut);
