// Reading and making shell shortcuts (.lnk) through the shortcut object of
// ole32, which is loaded only when a shortcut is first needed. Used by the
// Startup item and by the search for the windows of an entry.
#pragma once

#include <windows.h>
#include <shlobj.h>

typedef void(WINAPI* CoUninitializeFunction)();
typedef HRESULT(WINAPI* CoCreateInstanceFunction)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
typedef void(WINAPI* CoTaskMemFreeFunction)(LPVOID);

// COM on the calling thread for one look or change: startCom, then endCom
// whatever it answered.
struct ComSession {
    CoUninitializeFunction uninitialize = nullptr;
    CoCreateInstanceFunction createInstance = nullptr;
    CoTaskMemFreeFunction freeMemory = nullptr;
    bool started = false;
};
bool startCom(ComSession& com);
void endCom(ComSession& com);

// A new shortcut object, or null.
IShellLinkW* newShellLink(const ComSession& com);

// The target and the arguments a shortcut file stores, exactly as stored
// (target: kPathSize characters): nothing on the disk is touched beyond
// the shortcut itself, nothing is searched for and no box shows. False
// when it names no file. The target is the one its item list names, in
// UTF-16 on every system; the path it stores besides may be in the code
// page only (Wine's).
bool readShortcut(const ComSession& com, const wchar_t* shortcut, wchar_t* target, wchar_t* arguments,
                  int argumentsSize);

// The file a shortcut names, in its long form (the one place the drive of
// the target is asked), into kPathSize characters. False when it names no
// file. Entries that start a shortcut to a program find the windows of
// that program with it.
bool readShortcutTarget(const wchar_t* shortcut, wchar_t* target);

// True when the shortcut hands its target arguments: an entry that starts
// it finds its windows through its own starts only.
bool shortcutHasArguments(const wchar_t* shortcut);

// The long form of a full path, in which a short (8.3) spelling of a file
// comes out as its long one, written plainly (never "\\?\"), as shortcuts
// and processes name files; the path itself, plainly, where the system
// cannot tell (no such file). False when that does not fit outSize.
bool longForm(const wchar_t* path, wchar_t* out, int outSize);
