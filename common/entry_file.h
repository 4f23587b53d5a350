// Reading and writing the editor's whole entry table.
#pragma once

#include <windows.h>

#include <string>

#include "file_identity.h"
#include "settings_format.h"

// The values an entry keeps in the settings file.
struct StoredEntry {
    int key = 0;    // virtual-key code; 0 marks a free slot
    int shift = 0;  // modifier byte of the hotkey control
    std::wstring file;
    std::wstring dir;
    std::wstring param;
    std::wstring title;
    RunningChoice running = kStartAnother;
    bool runAs = false;  // started as administrator; never for a plug-in
    WindowChoice window = kWindowNormal;
    bool enabled = true;  // off: the launcher neither binds its key nor starts it
};

// The start of the name of the copy a save writes into, beside the file it
// replaces; the system adds a number no other file there has.
constexpr wchar_t kSaveCopyPrefix[] = L"qzt";
// How often, and how far apart, a copy left by a failed save is removed.
constexpr int kCopyRemoveAttempts = 10;
constexpr DWORD kCopyRemovePauseMs = 50;
// Where a settings file whose entries could not be loaded is kept whole
// before the first save replaces it; as long as the settings file's name.
constexpr wchar_t kBackupFileName[] = L"qztamlo.bak";

// The function that names the file behind a handle, links followed: looked
// up at run time, as systems before Windows Vista lack it.
constexpr wchar_t kFinalPathLibrary[] = L"kernel32.dll";
constexpr char kFinalPathFunction[] = "GetFinalPathNameByHandleW";
// Its answer: a path of kPathSize characters behind the longest prefix, "\\?\UNC\".
constexpr int kFinalPathSize = kPathSize + 8;
// Room first asked for a file's permissions; larger ones get the room they need.
constexpr DWORD kPermissionsSize = 4096;
// How often a list that grew while it was read is asked for again.
constexpr int kPermissionsAttempts = 3;

// A save's own reasons to fail, apart from the system's codes (bit 29 marks
// an application's code).
// The file has more than one name (hard links): a save would part them.
constexpr DWORD kSeveralNamesError = 0x20000001;
// The path is a link whose file is missing or cannot be named.
constexpr DWORD kLinkTargetMissingError = 0x20000002;
// The file was replaced or written between the save's copy and its rename.
constexpr DWORD kFileChangedError = 0x20000003;

// Virus scanners, indexers and synchronising clients hold a file for a few
// milliseconds: a save that meets such a hold is tried again, this many
// times in all, this far apart (about a second together).
constexpr int kHeldFileAttempts = 10;
constexpr DWORD kHeldFileRetryMs = 110;

// Writes entry number n (section n) with its keys, in file order; Running,
// RunAs, Window and Enabled only when chosen, else removed.
// Returns 0, or the system's error code of the first write that failed.
DWORD writeEntrySection(const wchar_t* path, int n, const StoredEntry& entry);

// Writes the empty "Key" that ends the table into section n, and removes the
// choices left there; 0 or the error.
DWORD writeTerminator(const wchar_t* path, int n);

// Reads entry number n; false when its "Key" is empty or reads as code 0.
bool readEntrySection(const wchar_t* path, int n, StoredEntry& entry);

// The copy a save writes into, and which file it is to replace: the save
// replaces it only if the path still names that very file, unchanged.
struct SaveCopy {
    wchar_t path[kPathSize] = L"";
    FileIdentity replaced;
};

// A save never writes the settings file in place: the profile functions
// rewrite the whole file on every key, so a save cut short would leave it
// empty or half written. beginSave makes a copy of the current file
// (an empty one when there is none) beside it, under a name of its own, and
// refuses a file with several names; finishSave flushes the copy and puts
// it in the file's place in one step, or removes it.
// Both return 0, the system's error code or one of the save's own above.
// finishSave gives the copy the attributes and, where they were set apart
// from the folder's, the permissions of the file it replaces (a hidden file
// stays hidden; permissions that cannot be read or set fail the save),
// never replaces a read-only one, and never one that changed meanwhile.
DWORD beginSave(const wchar_t* settingsPath, SaveCopy& copy);
DWORD finishSave(const wchar_t* settingsPath, SaveCopy& copy, DWORD error);

// True for the errors another program's brief hold on a file, or its
// replacing the file during a save, gives.
bool isPassingHold(DWORD error);

// Runs attempt (returning 0 or an error code) again while it fails with a
// passing hold, kHeldFileAttempts times at most; its last result.
template <class F>
DWORD retryWhileHeld(F attempt) {
    DWORD error = attempt();
    for (int tries = 1; tries < kHeldFileAttempts && isPassingHold(error); ++tries) {
        Sleep(kHeldFileRetryMs);
        error = attempt();
    }
    return error;
}

// For a settings file from which no entry was loaded: true when it can be
// read and a section 1 to 30 has a non-empty Key, that is when a save would
// destroy entries the user may want back. error is 0, or why the file could
// not be read; a missing file reads as empty.
bool holdsEntriesToKeep(const wchar_t* settingsPath, DWORD& error);

// Copies the settings file whole into kBackupFileName beside it; an older
// copy is replaced only once the new one is complete. 0 or the error (not
// tried again: see retryWhileHeld).
DWORD keepBackupCopy(const wchar_t* settingsPath);

// The file a save replaces: the file a symbolic link at settingsPath points
// to, so that the link stays a link; settingsPath itself where no file is
// yet, or where the system cannot tell (before Windows Vista, or a file
// system that cannot name the file, unless settingsPath is itself a link).
// 0 or the error: a link to nothing (kLinkTargetMissingError), a file that
// cannot be opened, a target path too long for the save's paths.
DWORD fileToReplace(const wchar_t* settingsPath, wchar_t target[kPathSize]);

// True when every text of the entry survives the system's code page.
bool entryFitsCodePage(const StoredEntry& entry);

template <class E>
bool tableFitsCodePage(const E* table) {
    for (int i = 0; i < kMaxEntries && table[i].key != 0; ++i) {
        if (!entryFitsCodePage(table[i])) return false;
    }
    return true;
}

// The settings file is kept in the system's code page, byte for byte as
// older releases wrote it, for as long as every text fits; a text that
// does not would be written as "?". Then the whole file is turned into
// UTF-16 little-endian with a byte-order mark, the Unicode form the
// profile functions read and write on every Windows (and keep, once a
// file has it). A file that is Unicode in another form (a UTF-8 mark, or
// UTF-16 big-endian, from a text editor) was made so by hand: it turns
// into that form whatever its texts, as Windows may read neither.
// Turns the file at path (a save's copy) into that form when textsFit is
// false or it is Unicode already, its texts unchanged; 0 or the error.
DWORD storeAsUnicode(const wchar_t* path, bool textsFit);

// Whether the file at path reads back as entry n: what the profile
// functions gave back, as far as a reader takes it (kEntryValueBufferSize).
bool readsBackAs(const wchar_t* path, int n, const StoredEntry& entry);

// The profile functions may answer success and write nothing: Wine's does
// so for a path longer than MAX_PATH. A copy that does not read back as
// the table with its terminator never takes the file's place.
template <class E>
DWORD checkWritten(const wchar_t* path, const E* table, int count) {
    for (int i = 0; i < count; ++i) {
        if (!readsBackAs(path, i + 1, table[i])) return ERROR_WRITE_FAULT;
    }
    StoredEntry after;
    return readEntrySection(path, count + 1, after) ? ERROR_WRITE_FAULT : 0;
}

// Writes the run of occupied places from place 0 (at most kMaxEntries),
// then the terminator behind it, all or nothing (in Unicode when a text
// does not fit the code page or the file is Unicode, see storeAsUnicode): returns 0 when the file
// holds the table, else the system's error code with the file unchanged.
// E is any record derived from StoredEntry.
template <class E>
DWORD saveEntries(const wchar_t* path, const E* table) {
    return retryWhileHeld([&]() -> DWORD {
        wchar_t target[kPathSize];
        DWORD error = fileToReplace(path, target);
        if (error != 0) return error;
        SaveCopy copy;
        error = beginSave(target, copy);
        if (error != 0) return error;
        error = storeAsUnicode(copy.path, tableFitsCodePage(table));
        int i = 0;
        while (error == 0 && i < kMaxEntries && table[i].key != 0) {
            error = writeEntrySection(copy.path, i + 1, table[i]);
            ++i;
        }
        if (error == 0) error = writeTerminator(copy.path, i + 1);
        if (error == 0) error = checkWritten(copy.path, table, i);
        return finishSave(target, copy, error);
    });
}

// Fills places 0, 1, ... from sections 1, 2, ... until a section has no key
// or kMaxEntries are read; returns how many were read. Later places are
// left as they are.
template <class E>
int loadEntries(const wchar_t* path, E* table) {
    int count = 0;
    while (count < kMaxEntries && readEntrySection(path, count + 1, table[count])) ++count;
    return count;
}
