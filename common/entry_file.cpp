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

static DWORD writeValue(const wchar_t* path, const wchar_t* section, const wchar_t* key, const std::wstring& value) {
    if (valueNeedsQuoting(value.c_str(), static_cast<int>(value.size()))) {
        std::wstring quoted = L"\"" + value + L"\"";
        return writeResult(WritePrivateProfileStringW(section, key, quoted.c_str(), path));
    }
    return writeResult(WritePrivateProfileStringW(section, key, value.c_str(), path));
}

// The choices' keys, in the order a section holds them.
static const wchar_t* const kChoiceKeys[] = {kRunningKey, kRunAsKey, kWindowKey, kEnabledKey};

// key=value when value is not the default, else no key at all.
static DWORD writeChoice(const wchar_t* path, const wchar_t* section, const wchar_t* key, int value, int byDefault) {
    wchar_t text[kShortValueSize];
    wsprintfW(text, L"%d", value);
    return writeResult(WritePrivateProfileStringW(section, key, value == byDefault ? nullptr : text, path));
}

DWORD writeEntrySection(const wchar_t* path, int n, const StoredEntry& entry) {
    wchar_t section[kShortValueSize];
    wchar_t key[kShortValueSize];
    wchar_t shift[kShortValueSize];
    sectionName(n, section);
    formatKeyValue(entry.key, key);
    wsprintfW(shift, L"%d", entry.shift);
    DWORD error = writeResult(WritePrivateProfileStringW(section, kKeyKey, key, path));
    if (error == 0) error = writeResult(WritePrivateProfileStringW(section, kShiftKey, shift, path));
    if (error == 0) error = writeValue(path, section, kFileKey, entry.file);
    if (error == 0) error = writeValue(path, section, kDirKey, entry.dir);
    if (error == 0) error = writeValue(path, section, kParamKey, entry.param);
    if (error == 0) error = writeValue(path, section, kTitleKey, entry.title);
    // A choice is written only when made; a section set back to the default
    // loses the key rather than keep a stale one, and a file whose user
    // never chose stays byte for byte as it was. The choices are removed
    // first and written again in their order: an entry moved into a section
    // that held another's choices would otherwise find a key it adds after
    // one it only changes.
    for (const wchar_t* choice : kChoiceKeys) {
        if (error == 0) error = writeResult(WritePrivateProfileStringW(section, choice, nullptr, path));
    }
    if (error == 0) error = writeChoice(path, section, kRunningKey, entry.running, kStartAnother);
    if (error == 0) error = writeChoice(path, section, kRunAsKey, entry.runAs ? 1 : 0, 0);
    if (error == 0) error = writeChoice(path, section, kWindowKey, entry.window, kWindowNormal);
    if (error == 0) error = writeChoice(path, section, kEnabledKey, entry.enabled ? 1 : 0, 1);
    return error;
}

DWORD writeTerminator(const wchar_t* path, int n) {
    wchar_t section[kShortValueSize];
    sectionName(n, section);
    DWORD error = writeResult(WritePrivateProfileStringW(section, kKeyKey, L"", path));
    // The section may have held an entry before: its choices would come back
    // with the next entry saved there.
    for (const wchar_t* key : kChoiceKeys) {
        if (error == 0) error = writeResult(WritePrivateProfileStringW(section, key, nullptr, path));
    }
    return error;
}

// Copies the bytes of from (nothing when it does not exist) into a new file to.
static DWORD copyCurrentFile(const wchar_t* from, const wchar_t* to) {
    HANDLE source = CreateFileW(FilePath(from).text, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = 0;
    if (source == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return error;
        error = 0;
    }
    HANDLE copy = CreateFileW(FilePath(to).text, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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

typedef DWORD(WINAPI* FinalPathFunction)(HANDLE, LPWSTR, DWORD, DWORD);

// True when a directory entry of that name exists although the file behind
// it cannot be opened: a symbolic link whose target is gone. Windows lists
// the link itself; Wine hides it from every listing, but will not create a
// file over it either. A file made by the second look is gone on its close.
static bool nameTakenByLink(const wchar_t* path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(FilePath(path).text, &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        return true;
    }
    HANDLE created = CreateFileW(FilePath(path).text, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
        CloseHandle(created);
        return false;
    }
    DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// True when the entry at path is itself a link (or another reparse point).
static bool isLinkEntry(const wchar_t* path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(FilePath(path).text, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

DWORD fileToReplace(const wchar_t* settingsPath, wchar_t target[kPathSize]) {
    target[0] = L'\0';
    if (lstrlenW(settingsPath) >= kPathSize) return ERROR_FILENAME_EXCED_RANGE;
    lstrcpyW(target, settingsPath);
    // Asking for no access at all: no program's hold on the file stands in the way.
    HANDLE file = CreateFileW(FilePath(settingsPath).text, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return error;
        // The first save makes the file; a link to nothing must stay a link.
        return nameTakenByLink(settingsPath) ? kLinkTargetMissingError : 0;
    }
    auto finalPath = systemFunction<FinalPathFunction>(GetModuleHandleW(kFinalPathLibrary), kFinalPathFunction);
    if (finalPath == nullptr) {
        CloseHandle(file);
        return 0;
    }
    wchar_t found[kFinalPathSize];
    DWORD length = finalPath(file, found, kFinalPathSize, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    DWORD reason = GetLastError();
    CloseHandle(file);
    // A file system that cannot name its files is saved to by the path, as
    // long as the path names the file itself and no link to it.
    if (length == 0) {
        if (!isLinkEntry(settingsPath)) return 0;
        return reason != 0 ? reason : kLinkTargetMissingError;
    }
    if (length >= static_cast<DWORD>(kFinalPathSize)) return ERROR_FILENAME_EXCED_RANGE;
    // The answer comes in the long form ("\\?\C:\..." or "\\?\UNC\server\...");
    // the plain one is kept, and FilePath puts the prefix back where a
    // path's length needs it.
    const wchar_t* path = found;
    wchar_t share[kFinalPathSize];
    if (length >= 8 && memcmp(found, L"\\\\?\\UNC\\", 8 * sizeof(wchar_t)) == 0) {
        share[0] = L'\\';
        lstrcpyW(share + 1, found + 7);
        path = share;
    } else if (length >= 4 && memcmp(found, L"\\\\?\\", 4 * sizeof(wchar_t)) == 0) {
        path = found + 4;
    }
    if (lstrlenW(path) >= kPathSize) return ERROR_FILENAME_EXCED_RANGE;
    lstrcpyW(target, path);
    return 0;
}

// A copy that did not take the file's place goes. Each save's copy has a
// name of its own, which no later save replaces: a copy a virus scanner or
// a sync client holds a moment is asked again.
static void removeCopy(const wchar_t* path) {
    SetFileAttributesW(FilePath(path).text, FILE_ATTRIBUTE_NORMAL);
    for (int attempt = 0; attempt < kCopyRemoveAttempts; ++attempt) {
        if (DeleteFileW(FilePath(path).text) || GetLastError() == ERROR_FILE_NOT_FOUND) return;
        Sleep(kCopyRemovePauseMs);
    }
}

// The same file, unchanged: a missing file stays missing.
static bool sameIdentity(const FileIdentity& a, const FileIdentity& b) {
    if (a.exists != b.exists) return false;
    return !a.exists || (sameFile(a, b) && CompareFileTime(&a.written, &b.written) == 0 && a.links == b.links);
}

// Creates a new, empty file beside replaced under a name no other file
// there has: kSaveCopyPrefix, four hexadecimal digits, ".tmp", as the
// system's GetTempFileName names them; made here because that function
// takes no folder longer than MAX_PATH - 14 characters.
static DWORD newCopyFile(const wchar_t* replaced, wchar_t out[kPathSize]) {
    int folderLength = lastBackslash(replaced) + 1;
    // "qzt" + 4 digits + ".tmp" and the terminator.
    if (folderLength + 12 > kPathSize) return ERROR_FILENAME_EXCED_RANGE;
    CopyMemory(out, replaced, folderLength * sizeof(wchar_t));
    unsigned start = (GetTickCount() ^ (GetCurrentProcessId() << 4)) & 0xFFFF;
    for (unsigned step = 0; step <= 0xFFFF; ++step) {
        unsigned number = (start + step) & 0xFFFF;
        if (number == 0) continue;
        wsprintfW(out + folderLength, L"%s%04X.tmp", kSaveCopyPrefix, number);
        HANDLE file =
            CreateFileW(FilePath(out).text, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return 0;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            out[0] = L'\0';
            return error != 0 ? error : ERROR_WRITE_FAULT;
        }
    }
    out[0] = L'\0';
    return ERROR_FILE_EXISTS;
}

// The copy that will replace replaced, made from the bytes of from, under a
// name no other save uses at the same time, in replaced's folder: one
// volume, one rename.
static DWORD startCopy(const wchar_t* from, const wchar_t* replaced, SaveCopy& copy) {
    copy.path[0] = L'\0';
    DWORD error = readFileIdentity(replaced, copy.replaced);
    if (error != 0) return error;
    // A copy renamed over one name would part it from the file's other names.
    if (copy.replaced.links > 1) return kSeveralNamesError;
    error = newCopyFile(replaced, copy.path);
    if (error != 0) {
        copy.path[0] = L'\0';
        return error;
    }
    error = copyCurrentFile(from, copy.path);
    if (error != 0) {
        removeCopy(copy.path);
        copy.path[0] = L'\0';
    }
    return error;
}

DWORD beginSave(const wchar_t* settingsPath, SaveCopy& copy) {
    return startCopy(settingsPath, settingsPath, copy);
}

// Puts what the copy holds on the disk before it takes the file's place, so
// that a power loss right after the save cannot leave an empty file behind.
static DWORD flushCopy(const wchar_t* copyPath) {
    // Hands any profile data still cached for the copy to the file.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, copyPath);
    HANDLE copy = CreateFileW(FilePath(copyPath).text, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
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
static DWORD takeAttributes(const wchar_t* settingsPath, const wchar_t* copyPath) {
    DWORD attributes = GetFileAttributesW(FilePath(settingsPath).text);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    if (attributes & FILE_ATTRIBUTE_READONLY) return ERROR_FILE_READ_ONLY;
    attributes &= FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (attributes != 0 && !SetFileAttributesW(FilePath(copyPath).text, attributes)) return GetLastError();
    return 0;
}

// A file's access list, whole, in a block of its own (HeapFree it); null
// with error set when it cannot be read. The list may grow between asking
// its size and reading it: asked again then.
static SECURITY_DESCRIPTOR* readPermissions(const wchar_t* path, DWORD& error) {
    DWORD size = kPermissionsSize;
    for (int attempt = 0; attempt < kPermissionsAttempts; ++attempt) {
        void* block = HeapAlloc(GetProcessHeap(), 0, size);
        if (block == nullptr) {
            error = ERROR_NOT_ENOUGH_MEMORY;
            return nullptr;
        }
        DWORD needed = 0;
        if (GetFileSecurityW(FilePath(path).text, DACL_SECURITY_INFORMATION, block, size, &needed))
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
static DWORD takePermissions(const wchar_t* settingsPath, const wchar_t* copyPath) {
    if (GetFileAttributesW(FilePath(settingsPath).text) == INVALID_FILE_ATTRIBUTES) return 0;
    DWORD error = 0;
    SECURITY_DESCRIPTOR* wanted = readPermissions(settingsPath, error);
    if (wanted == nullptr) return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ? 0 : error;
    DWORD presentError = 0;
    SECURITY_DESCRIPTOR* present = readPermissions(copyPath, presentError);
    error = 0;
    if (present == nullptr || !samePermissions(wanted, present)) {
        if (!SetFileSecurityW(FilePath(copyPath).text, DACL_SECURITY_INFORMATION, wanted)) error = GetLastError();
        if (error == 0 && present == nullptr) error = presentError;
    }
    if (present != nullptr) HeapFree(GetProcessHeap(), 0, present);
    HeapFree(GetProcessHeap(), 0, wanted);
    return error;
}

DWORD finishSave(const wchar_t* settingsPath, SaveCopy& copy, DWORD error) {
    if (copy.path[0] == L'\0') return error != 0 ? error : ERROR_WRITE_FAULT;
    if (error == 0) error = flushCopy(copy.path);
    if (error == 0) error = takeAttributes(settingsPath, copy.path);
    if (error == 0) error = takePermissions(settingsPath, copy.path);
    // Another save, a synchronising client or a link pointed elsewhere may
    // have replaced the file since the copy was made: begin again then.
    FileIdentity now;
    if (error == 0) error = readFileIdentity(settingsPath, now);
    if (error == 0 && !sameIdentity(now, copy.replaced)) error = kFileChangedError;
    if (error == 0 &&
        !MoveFileExW(FilePath(copy.path).text, FilePath(settingsPath).text, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        if (error == 0) error = ERROR_WRITE_FAULT;
    }
    if (error != 0) removeCopy(copy.path);
    return error;
}

bool entryFitsCodePage(const StoredEntry& entry) {
    return fitsCodePage(entry.file.c_str()) && fitsCodePage(entry.dir.c_str()) && fitsCodePage(entry.param.c_str()) &&
           fitsCodePage(entry.title.c_str());
}

// The marks by which the profile functions know a Unicode file.
static const BYTE kUtf16Mark[] = {0xFF, 0xFE};
static const BYTE kUtf16BigEndianMark[] = {0xFE, 0xFF};
static const BYTE kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

// Whole file into a block of its own (HeapFree it); size 0 and no block
// for an empty file.
static DWORD readWholeFile(const wchar_t* path, BYTE*& bytes, DWORD& size) {
    bytes = nullptr;
    size = 0;
    HANDLE file = CreateFileW(FilePath(path).text, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD error = 0;
    size = GetFileSize(file, nullptr);
    if (size == INVALID_FILE_SIZE) {
        error = GetLastError();
    } else if (size > 0) {
        bytes = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, size));
        DWORD got = 0;
        if (bytes == nullptr) error = ERROR_NOT_ENOUGH_MEMORY;
        else if (!ReadFile(file, bytes, size, &got, nullptr)) error = GetLastError();
        else if (got != size) error = ERROR_READ_FAULT;
    }
    CloseHandle(file);
    if (error != 0) {
        if (bytes != nullptr) HeapFree(GetProcessHeap(), 0, bytes);
        bytes = nullptr;
        size = 0;
    }
    return error;
}

static bool startsWith(const BYTE* bytes, DWORD size, const BYTE* mark, DWORD markSize) {
    return size >= markSize && memcmp(bytes, mark, markSize) == 0;
}

DWORD storeAsUnicode(const wchar_t* path, bool textsFit) {
    BYTE* bytes = nullptr;
    DWORD size = 0;
    DWORD error = readWholeFile(path, bytes, size);
    if (error != 0) return error;
    UINT codePage = CP_ACP;
    DWORD skip = 0;
    bool swap = false;
    bool convert = !textsFit;
    if (startsWith(bytes, size, kUtf16Mark, 2)) {
        convert = false;
    } else if (startsWith(bytes, size, kUtf16BigEndianMark, 2)) {
        convert = true;
        swap = true;
        skip = 2;
    } else if (startsWith(bytes, size, kUtf8Mark, 3)) {
        convert = true;
        codePage = CP_UTF8;
        skip = 3;
    }
    if (!convert) {
        if (bytes != nullptr) HeapFree(GetProcessHeap(), 0, bytes);
        return 0;
    }
    int count = 0;
    wchar_t* text = nullptr;
    if (swap) {
        // Its own units, each turned round.
        count = static_cast<int>((size - skip) / 2);
        text = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, (count + 1) * sizeof(wchar_t)));
        if (text == nullptr) error = ERROR_NOT_ENOUGH_MEMORY;
        for (int i = 0; error == 0 && i < count; ++i)
            text[i] = static_cast<wchar_t>((bytes[skip + 2 * i] << 8) | bytes[skip + 2 * i + 1]);
    } else {
        count = size > skip ? MultiByteToWideChar(codePage, 0, reinterpret_cast<char*>(bytes + skip),
                                                  static_cast<int>(size - skip), nullptr, 0)
                            : 0;
        text = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, (count + 1) * sizeof(wchar_t)));
        if (text == nullptr) error = ERROR_NOT_ENOUGH_MEMORY;
        if (error == 0 && count > 0 &&
            MultiByteToWideChar(codePage, 0, reinterpret_cast<char*>(bytes + skip), static_cast<int>(size - skip),
                                text, count) != count)
            error = GetLastError() != 0 ? GetLastError() : ERROR_INVALID_DATA;
    }
    if (bytes != nullptr) HeapFree(GetProcessHeap(), 0, bytes);
    if (error == 0) {
        HANDLE file = CreateFileW(FilePath(path).text, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            error = GetLastError();
        } else {
            DWORD put = 0;
            DWORD textSize = static_cast<DWORD>(count) * sizeof(wchar_t);
            if (!WriteFile(file, kUtf16Mark, sizeof kUtf16Mark, &put, nullptr)) error = GetLastError();
            else if (put != sizeof kUtf16Mark) error = ERROR_WRITE_FAULT;
            if (error == 0 && textSize > 0) {
                if (!WriteFile(file, text, textSize, &put, nullptr)) error = GetLastError();
                else if (put != textSize) error = ERROR_WRITE_FAULT;
            }
            CloseHandle(file);
        }
    }
    if (text != nullptr) HeapFree(GetProcessHeap(), 0, text);
    return error;
}

bool isPassingHold(DWORD error) {
    // Replacing a file that another program has open gives "access denied"
    // on Windows, opening one it holds exclusively a sharing violation.
    // A file replaced between a save's copy and its rename is passing too.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == kFileChangedError;
}

bool holdsEntriesToKeep(const wchar_t* settingsPath, DWORD& error) {
    error = 0;
    HANDLE file = CreateFileW(FilePath(settingsPath).text, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD reason = GetLastError();
        if (reason != ERROR_FILE_NOT_FOUND && reason != ERROR_PATH_NOT_FOUND) error = reason;
        return false;
    }
    DWORD size = GetFileSize(file, nullptr);
    CloseHandle(file);
    if (size == 0) return false;
    wchar_t section[kShortValueSize];
    wchar_t key[kShortValueSize];
    for (int n = 1; n <= kMaxEntries; ++n) {
        sectionName(n, section);
        if (GetPrivateProfileStringW(section, kKeyKey, L"", key, kShortValueSize, settingsPath) > 0) return true;
    }
    return false;
}

DWORD keepBackupCopy(const wchar_t* settingsPath) {
    wchar_t backupPath[kPathSize];
    if (!pathBeside(settingsPath, kBackupFileName, backupPath, kPathSize)) return ERROR_FILENAME_EXCED_RANGE;
    // The older copy is this program's own: its attributes neither stand in
    // the way nor are carried over.
    SetFileAttributesW(FilePath(backupPath).text, FILE_ATTRIBUTE_NORMAL);
    SaveCopy copy;
    DWORD error = startCopy(settingsPath, backupPath, copy);
    if (error != 0) return error;
    return finishSave(backupPath, copy, 0);
}

static std::wstring readValue(const SectionValues& section, const wchar_t* key) {
    wchar_t buffer[kEntryValueBufferSize];
    section.text(key, buffer, kEntryValueBufferSize);
    return buffer;
}

bool readEntrySection(const wchar_t* path, int n, StoredEntry& entry) {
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
    entry.runAs = readRunAs(section);
    entry.window = readWindowChoice(section);
    entry.enabled = readEnabled(section);
    return true;
}

// A value as a reader gets it back: cut to the reader's buffer.
static bool sameAsRead(const std::wstring& read, const std::wstring& written) {
    return read == written.substr(0, kEntryValueBufferSize - 1);
}

bool readsBackAs(const wchar_t* path, int n, const StoredEntry& entry) {
    StoredEntry back;
    return readEntrySection(path, n, back) && back.key == entry.key && back.shift == entry.shift &&
           sameAsRead(back.file, entry.file) && sameAsRead(back.dir, entry.dir) &&
           sameAsRead(back.param, entry.param) && sameAsRead(back.title, entry.title) &&
           back.running == entry.running && back.runAs == entry.runAs && back.window == entry.window &&
           back.enabled == entry.enabled;
}
