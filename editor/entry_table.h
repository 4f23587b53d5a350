// The editor's 30 entries, their icons, the default table and the launcher
// notification.
#pragma once

#include <windows.h>

#include <string>

#include "entry_file.h"
#include "entry_look.h"

struct Entry : StoredEntry {
    EntryIcon icon;
};

extern Entry entryTable[kMaxEntries];

// The editor's folder (ending in a backslash), the settings file's path and
// that of its kept copy, filled once by start-up.
extern wchar_t editorFolder[kPathSize];
extern wchar_t settingsPath[kPathSize];
extern wchar_t backupPath[kPathSize];

// The paths above; false when the folder is too deep for them (the
// settings file's path must stay below kSettingsPathSize).
bool buildEditorPaths();

// Empties a slot's key and texts and sets its choices back to their
// defaults (on, as every new entry starts); its icon handle stays.
void clearSlot(Entry& entry);

// First slot whose key is 0, or -1 when all are taken.
int findFreeSlot();

// Reads the settings file into the table and renews each loaded icon;
// returns the number read.
int loadEntryTable();

// True while the table holds a change the settings file has not taken yet.
extern bool tableChanged;

// Called when nothing was loaded, before the defaults are taken: keeps a
// settings file that still holds entries whole beside it (kBackupFileName)
// before anything can replace it. True when the copy was made now; when the
// file cannot be read or copied yet, the first save makes the copy or fails.
bool keepUnloadedFile();

// Writes the table into the settings file, all or nothing; clears
// tableChanged when it worked. Returns 0 or the system's error code, and on
// an error the file is as it was.
DWORD saveEntryTable();

// The text of the box for a save that failed with error: the file, the
// system's reason, then consequence.
std::wstring saveFailureText(DWORD error, const wchar_t* consequence);

// The four entries a first start offers.
void setDefaultEntries();

// Removes slot index; the later entries move up by one.
void deleteEntry(int index);

// Gives a slot the icon of its file, releasing the one it held.
void renewIcon(Entry& entry);

// Releases every slot's icon; the table is not used afterwards.
void releaseAllIcons();

// Asks a running launcher to reload the settings file. Waits for its answer
// for kReloadWaitMs at most, and not at all for a launcher that hangs.
void notifyLauncher();
