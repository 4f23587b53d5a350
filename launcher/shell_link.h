// Reading and making shell shortcuts (.lnk) through the shortcut object of
// ole32, which is loaded only when a shortcut is first needed. Used by the
// Startup item and by the search for the windows of an entry.
#pragma once

#include <windows.h>
#include <shlobj.h>

typedef void(WINAPI* CoUninitializeFunction)();
typedef HRESULT(WINAPI* CoCreateInstanceFunction)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);

// COM on the calling thread for one look or change: startCom, then endCom
// whatever it answered.
struct ComSession {
    CoUninitializeFunction uninitialize = nullptr;
    CoCreateInstanceFunction createInstance = nullptr;
    bool started = false;
};
bool startCom(ComSession& com);
void endCom(ComSession& com);

// A new shortcut object, or null.
IShellLinkA* newShellLink(const ComSession& com);

// The target and the arguments a shortcut file stores, exactly as stored:
// nothing on the disk is touched beyond the shortcut itself, nothing is
// searched for and no box shows. False when it names no file.
bool readShortcut(const ComSession& com, const char* shortcut, char target[MAX_PATH], char* arguments,
                  int argumentsSize);

// The file a shortcut names, in its long form (the one place the drive of
// the target is asked). False when it names no file. Entries that start a
// shortcut to a program find the windows of that program with it.
bool readShortcutTarget(const char* shortcut, char target[MAX_PATH]);

// True when the shortcut hands its target arguments: an entry that starts
// it finds its windows through its own starts only.
bool shortcutHasArguments(const char* shortcut);
