#include "entry_file.h"

#include <windows.h>

#include <cstring>

#include "system_function.h"

// 0 after a write that worked, else why it failed.
static DWORD writeResult(BOOL written) {
    if (written) return 0;
    DWORD error = GetLastError();
    return error != 0 ? error : ERROR_WRITE_FAULT;
}

static DWORD writeValue(const char* path, const char* section, const char* key, const std::string& value) {
    if (valueNeedsQuoting(value.c_str(), static_cast<int>(value.size()))) {
        std::string quoted = "\"" + value + "\"";
        return writeResult(WritePrivateProfileStringA(section, key, quoted.c_str(), path));
    }
    return writeResult(WritePrivateProfileStringA(section, key, value.c_str(), path));
}

DWORD writeEntrySection(const char* path, int n, const StoredEntry& entry) {
    char section[kShortValueSize];
    char key[kShortValueSize];
    char shift[kShortValueSize];
    sectionName(n, section);
    formatKeyValue(entry.key, key);
    wsprintfA(shift, "%d", entry.shift);
    DWORD error = writeResult(WritePrivateProfileStringA(section, kKeyKey, key, path));
    if (error == 0) error = writeResult(WritePrivateProfileStringA(section, kShiftKey, shift, path));
    if (error == 0) error = writeValue(path, section, kFileKey, entry.file);
    if (error == 0) error = writeValue(path, section, kDirKey, entry.dir);
    if (error == 0) error = writeValue(path, section, kParamKey, entry.param);
    if (error == 0) error = writeValue(path, section, kTitleKey, entry.title);
    // The choice is written only when made; a section switched back to
    // starting another copy loses the key rather than keep a stale one.
    if (error == 0) {
        char running[kShortValueSize];
        wsprintfA(running, "%d", static_cast<int>(entry.running));
        error = writeResult(WritePrivateProfileStringA(section, kRunningKey,
                                                       entry.running == kStartAnother ? nullptr : running, path));
    }
    return error;
}

DWORD writeTerminator(const char* path, int n) {
    char section[kShortValueSize];
    sectionName(n, section);
    DWORD error = writeResult(WritePrivateProfileStringA(section, kKeyKey, "", path));
    // The section may have held an entry before: its choice would come back
    // with the next entry saved there.
    if (error == 0) error = writeResult(WritePrivateProfileStringA(section, kRunningKey, nullptr, path));
    return error;
}

// Copies the bytes of from (nothing when it does not exist) into a new file to.
static DWORD copyCurrentFile(const char* from, const char* to) {
    HANDLE source = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = 0;
    if (source == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return error;
        error = 0;
    }
    HANDLE copy = CreateFileA(to, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (copy == INVALID_HANDLE_VALUE) {
        error = GetLastError();
    } else {
        char block[4096];
        DWORD got = 0;
        while (error == 0 && source != INVALID_HANDLE_VALUE) {
            if (!ReadFile(source, block, sizeof block, &got, nullptr)) {
                error = GetLastError();
            } else if (got == 0) {
                break;
            } else {
                DWORD put = 0;
                if (!WriteFile(copy, block, got, &put, nullptr)) error = GetLastError();
                else if (put != got) error = ERROR_WRITE_FAULT;
            }
        }
        CloseHandle(copy);
    }
    if (source != INVALID_HANDLE_VALUE) CloseHandle(source);
    return error;
}

typedef DWORD(WINAPI* FinalPathFunction)(HANDLE, LPSTR, DWORD, DWORD);

// True when a directory entry of that name exists although the file behind
// it cannot be opened: a symbolic link whose target is gone. Windows lists
// the link itself; Wine hides it from every listing, but will not create a
// file over it either. A file made by the second look is gone on its close.
static bool nameTakenByLink(const char* path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        return true;
    }
    HANDLE created = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
        CloseHandle(created);
        return false;
    }
    DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// True when the entry at path is itself a link (or another reparse point).
static bool isLinkEntry(const char* path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

DWORD fileToReplace(const char* settingsPath, char target[MAX_PATH]) {
    lstrcpynA(target, settingsPath, MAX_PATH);
    // Asking for no access at all: no program's hold on the file stands in the way.
    HANDLE file = CreateFileA(settingsPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return error;
        // The first save makes the file; a link to nothing must stay a link.
        return nameTakenByLink(settingsPath) ? kLinkTargetMissingError : 0;
    }
    auto finalPath = systemFunction<FinalPathFunction>(GetModuleHandleA(kFinalPathLibrary), kFinalPathFunction);
    if (finalPath == nullptr) {
        CloseHandle(file);
        return 0;
    }
    char found[kFinalPathSize];
    DWORD length = finalPath(file, found, sizeof found, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    DWORD reason = GetLastError();
    CloseHandle(file);
    // A file system that cannot name its files is saved to by the path, as
    // long as the path names the file itself and no link to it.
    if (length == 0) {
        if (!isLinkEntry(settingsPath)) return 0;
        return reason != 0 ? reason : kLinkTargetMissingError;
    }
    if (length >= sizeof found) return ERROR_FILENAME_EXCED_RANGE;
    // "\\?\C:\..." and "\\?\UNC\server\...": ASCII prefixes, never part of a
    // double-byte character, which the rest of the path goes through as it is.
    const char* path = found;
    char share[kFinalPathSize];
    if (length >= 8 && memcmp(found, "\\\\?\\UNC\\", 8) == 0) {
        share[0] = '\\';
        lstrcpyA(share + 1, found + 7);
        path = share;
    } else if (length >= 4 && memcmp(found, "\\\\?\\", 4) == 0) {
        path = found + 4;
    }
    if (lstrlenA(path) >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
    lstrcpyA(target, path);
    return 0;
}

// A copy that did not take the file's place goes. Each save's copy has a
// name of its own, which no later save replaces: a copy a virus scanner or
// a sync client holds a moment is asked again.
static void removeCopy(const char* path) {
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    for (int attempt = 0; attempt < kCopyRemoveAttempts; ++attempt) {
        if (DeleteFileA(path) || GetLastError() == ERROR_FILE_NOT_FOUND) return;
        Sleep(kCopyRemovePauseMs);
    }
}

// The same file, unchanged: a missing file stays missing.
static bool sameIdentity(const FileIdentity& a, const FileIdentity& b) {
    if (a.exists != b.exists) return false;
    return !a.exists || (sameFile(a, b) && CompareFileTime(&a.written, &b.written) == 0 && a.links == b.links);
}

// The copy that will replace replaced, made from the bytes of from, under a
// name no other save uses at the same time, in replaced's folder: one
// volume, one rename.
static DWORD startCopy(const char* from, const char* replaced, SaveCopy& copy) {
    copy.path[0] = '\0';
    DWORD error = readFileIdentity(replaced, copy.replaced);
    if (error != 0) return error;
    // A copy renamed over one name would part it from the file's other names.
    if (copy.replaced.links > 1) return kSeveralNamesError;
    char folder[MAX_PATH];
    lstrcpynA(folder, replaced, MAX_PATH);
    folder[lastBackslash(folder) + 1] = '\0';
    if (folder[0] == '\0') lstrcpyA(folder, ".");
    if (GetTempFileNameA(folder, kSaveCopyPrefix, 0, copy.path) == 0) {
        error = GetLastError();
        copy.path[0] = '\0';
        return error != 0 ? error : ERROR_FILENAME_EXCED_RANGE;
    }
    error = copyCurrentFile(from, copy.path);
    if (error != 0) {
        removeCopy(copy.path);
        copy.path[0] = '\0';
    }
    return error;
}

DWORD beginSave(const char* settingsPath, SaveCopy& copy) {
    return startCopy(settingsPath, settingsPath, copy);
}

// Puts what the copy holds on the disk before it takes the file's place, so
// that a power loss right after the save cannot leave an empty file behind.
static DWORD flushCopy(const char* copyPath) {
    // Hands any profile data still cached for the copy to the file.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, copyPath);
    HANDLE copy = CreateFileA(copyPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (copy == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD error = FlushFileBuffers(copy) ? 0 : GetLastError();
    CloseHandle(copy);
    return error;
}

// The replaced file's attributes go to the copy: the move would otherwise
// leave a hidden or system settings file visible (Wine's ReplaceFile drops
// them too, so they are set here whatever call replaces the file). A
// read-only file is the user's word that it must not change.
static DWORD takeAttributes(const char* settingsPath, const char* copyPath) {
    DWORD attributes = GetFileAttributesA(settingsPath);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    if (attributes & FILE_ATTRIBUTE_READONLY) return ERROR_FILE_READ_ONLY;
    attributes &= FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (attributes != 0 && !SetFileAttributesA(copyPath, attributes)) return GetLastError();
    return 0;
}

// A file's access list, whole, in a block of its own (HeapFree it); null
// with error set when it cannot be read. The list may grow between asking
// its size and reading it: asked again then.
static SECURITY_DESCRIPTOR* readPermissions(const char* path, DWORD& error) {
    DWORD size = kPermissionsSize;
    for (int attempt = 0; attempt < kPermissionsAttempts; ++attempt) {
        void* block = HeapAlloc(GetProcessHeap(), 0, size);
        if (block == nullptr) {
            error = ERROR_NOT_ENOUGH_MEMORY;
            return nullptr;
        }
        DWORD needed = 0;
        if (GetFileSecurityA(path, DACL_SECURITY_INFORMATION, block, size, &needed))
            return static_cast<SECURITY_DESCRIPTOR*>(block);
        error = GetLastError();
        HeapFree(GetProcessHeap(), 0, block);
        if (error != ERROR_INSUFFICIENT_BUFFER || needed <= size) return nullptr;
        size = needed;
    }
    return nullptr;
}

static bool samePermissions(SECURITY_DESCRIPTOR* wanted, SECURITY_DESCRIPTOR* present) {
    BOOL wantedHas = FALSE, presentHas = FALSE, defaulted = FALSE;
    ACL* wantedList = nullptr;
    ACL* presentList = nullptr;
    if (!GetSecurityDescriptorDacl(wanted, &wantedHas, &wantedList, &defaulted) ||
        !GetSecurityDescriptorDacl(present, &presentHas, &presentList, &defaulted))
        return false;
    return wantedHas == presentHas && (wantedList == nullptr) == (presentList == nullptr) &&
           (wantedList == nullptr || (wantedList->AclSize == presentList->AclSize &&
                                      memcmp(wantedList, presentList, wantedList->AclSize) == 0));
}

// The rename keeps the copy's permissions, which it took from the folder:
// a file whose permissions were set apart from the folder's hands them on,
// or the save fails; a file system that keeps none has none to hand on.
static DWORD takePermissions(const char* settingsPath, const char* copyPath) {
    if (GetFileAttributesA(settingsPath) == INVALID_FILE_ATTRIBUTES) return 0;
    DWORD error = 0;
    SECURITY_DESCRIPTOR* wanted = readPermissions(settingsPath, error);
    if (wanted == nullptr) return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ? 0 : error;
    DWORD presentError = 0;
    SECURITY_DESCRIPTOR* present = readPermissions(copyPath, presentError);
    error = 0;
    if (present == nullptr || !samePermissions(wanted, present)) {
        if (!SetFileSecurityA(copyPath, DACL_SECURITY_INFORMATION, wanted)) error = GetLastError();
        if (error == 0 && present == nullptr) error = presentError;
    }
    if (present != nullptr) HeapFree(GetProcessHeap(), 0, present);
    HeapFree(GetProcessHeap(), 0, wanted);
    return error;
}

DWORD finishSave(const char* settingsPath, SaveCopy& copy, DWORD error) {
    if (copy.path[0] == '\0') return error != 0 ? error : ERROR_WRITE_FAULT;
    if (error == 0) error = flushCopy(copy.path);
    if (error == 0) error = takeAttributes(settingsPath, copy.path);
    if (error == 0) error = takePermissions(settingsPath, copy.path);
    // Another save, a synchronising client or a link pointed elsewhere may
    // have replaced the file since the copy was made: begin again then.
    FileIdentity now;
    if (error == 0) error = readFileIdentity(settingsPath, now);
    if (error == 0 && !sameIdentity(now, copy.replaced)) error = kFileChangedError;
    if (error == 0 &&
        !MoveFileExA(copy.path, settingsPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        if (error == 0) error = ERROR_WRITE_FAULT;
    }
    if (error != 0) removeCopy(copy.path);
    return error;
}

bool isPassingHold(DWORD error) {
    // Replacing a file that another program has open gives "access denied"
    // on Windows, opening one it holds exclusively a sharing violation.
    // A file replaced between a save's copy and its rename is passing too.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == kFileChangedError;
}

bool holdsEntriesToKeep(const char* settingsPath, DWORD& error) {
    error = 0;
    HANDLE file = CreateFileA(settingsPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD reason = GetLastError();
        if (reason != ERROR_FILE_NOT_FOUND && reason != ERROR_PATH_NOT_FOUND) error = reason;
        return false;
    }
    DWORD size = GetFileSize(file, nullptr);
    CloseHandle(file);
    if (size == 0) return false;
    char section[kShortValueSize];
    char key[kShortValueSize];
    for (int n = 1; n <= kMaxEntries; ++n) {
        sectionName(n, section);
        if (GetPrivateProfileStringA(section, kKeyKey, "", key, sizeof key, settingsPath) > 0) return true;
    }
    return false;
}

DWORD keepBackupCopy(const char* settingsPath) {
    char backupPath[MAX_PATH];
    if (!pathBeside(settingsPath, kBackupFileName, backupPath, MAX_PATH)) return ERROR_FILENAME_EXCED_RANGE;
    // The older copy is this program's own: its attributes neither stand in
    // the way nor are carried over.
    SetFileAttributesA(backupPath, FILE_ATTRIBUTE_NORMAL);
    SaveCopy copy;
    DWORD error = startCopy(settingsPath, backupPath, copy);
    if (error != 0) return error;
    return finishSave(backupPath, copy, 0);
}

static std::string readValue(const SectionValues& section, const char* key) {
    char buffer[kEntryValueBufferSize];
    section.text(key, buffer, sizeof buffer);
    return buffer;
}

bool readEntrySection(const char* path, int n, StoredEntry& entry) {
    SectionValues section;
    section.read(path, n);
    int key = 0;
    int shift = 0;
    if (!readEntryKey(section, key, shift)) return false;
    entry.key = key;
    entry.shift = shift;
    entry.file = readValue(section, kFileKey);
    entry.dir = readValue(section, kDirKey);
    entry.param = readValue(section, kParamKey);
    entry.title = readValue(section, kTitleKey);
    entry.running = readRunningChoice(section);
    return true;
}
