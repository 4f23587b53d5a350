// Which file a path names: its volume and its index there, which stay the
// same whatever path reaches the file (a link, a junction, a subst or
// mapped drive, a short name) and when the file is renamed or moved on its
// volume.
#pragma once

#include <windows.h>

struct FileIdentity {
    bool exists = false;  // false: no file at the path (or no folder)
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    FILETIME written = {};
    DWORD links = 0;  // how many names the file has
};

// Reads the identity of the file at path, links followed, without asking
// for any access. 0, also for a missing file, or the error.
DWORD readFileIdentity(const wchar_t* path, FileIdentity& identity);

// Whether path is on a drive that answers at once: a local one, by its
// letter. Network paths, mapped drives and drives the system cannot tell
// are never asked about a file.
bool onLocalDrive(const wchar_t* path);

// True when both name the same existing file. A file system that gives no
// index (0) identifies nothing.
bool sameFile(const FileIdentity& a, const FileIdentity& b);
