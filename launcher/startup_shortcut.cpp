#include "startup_shortcut.h"

#include <windows.h>
#include <shlobj.h>

#include "file_identity.h"
#include "launcher_constants.h"
#include "settings_format.h"  // lastBackslash
#include "shell_link.h"

// This program as its shortcuts may name it: its path as started and in
// its long form, which file it is, and the argument its own shortcuts carry.
struct OwnProgram {
    wchar_t path[kPathSize];
    wchar_t longPath[kPathSize];
    FileIdentity identity;
    wchar_t mark[kStartupMarkSize];
};

static bool readOwnProgram(OwnProgram& own) {
    DWORD length = GetModuleFileNameW(nullptr, own.path, kPathSize);
    if (length == 0 || length >= static_cast<DWORD>(kPathSize)) return false;
    plainPath(own.path);
    if (!longForm(own.path, own.longPath, kPathSize)) return false;
    if (readFileIdentity(own.path, own.identity) != 0 || !own.identity.exists) return false;
    wsprintfW(own.mark, kStartupMarkFormat, kStartupArgument, own.identity.volume, own.identity.indexHigh,
              own.identity.indexLow);
    return true;
}

// out: kPathSize characters (the function takes MAX_PATH).
static bool startupFolder(wchar_t* out, bool create) {
    return SHGetSpecialFolderPathW(nullptr, out, CSIDL_STARTUP, create) != FALSE;
}

static bool isHexDigit(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

// True when the arguments begin with the launcher's whole mark, its
// argument and three groups of eight hexadecimal digits: a shortcut that a
// launcher made. Other programs give "/startup" to their own shortcuts.
static bool markedByLauncher(const wchar_t* arguments) {
    int length = lstrlenW(kStartupArgument);
    if (lstrlenW(arguments) < length) return false;
    wchar_t start[kStartupMarkSize];
    lstrcpynW(start, arguments, length + 1);
    if (lstrcmpiW(start, kStartupArgument) != 0) return false;
    const wchar_t* digits = arguments + length;
    if (*digits++ != L':') return false;
    for (int group = 0; group < 3; ++group) {
        for (int i = 0; i < 8; ++i) {
            if (!isHexDigit(*digits++)) return false;
        }
        if (group < 2 && *digits++ != L'-') return false;
    }
    return *digits == L'\0' || *digits == L' ';
}

// Whether a Startup shortcut starts this program: by its text first, then
// by the mark this copy gives its shortcuts, and only then, on a local
// drive, by the file it names (another path to this very file, a short
// name, a folder reached through a junction or a subst drive). A shortcut
// a launcher made whose file is gone (the folder moved to another drive)
// counts too, so that the menu can remove it.
static bool startsThisProgram(const wchar_t* target, const wchar_t* arguments, const OwnProgram& own) {
    if (samePathText(target, own.path) || samePathText(target, own.longPath)) return true;
    bool marked = markedByLauncher(arguments);
    if (marked && lstrcmpiW(arguments, own.mark) == 0) return true;
    if (!onLocalDrive(target)) return false;
    FileIdentity identity;
    if (readFileIdentity(target, identity) != 0) return false;
    return identity.exists ? sameFile(identity, own.identity) : marked;
}

// folder, a backslash and name into out (kPathSize characters); false when
// it does not fit.
static bool pathIn(const wchar_t* folder, const wchar_t* name, wchar_t* out) {
    int folderLength = lstrlenW(folder);
    if (folderLength + 1 + lstrlenW(name) >= kPathSize) return false;
    lstrcpynW(out, folder, kPathSize);
    out[folderLength] = L'\\';
    lstrcpynW(out + folderLength + 1, name, kPathSize - folderLength - 1);
    return true;
}

// Counts the Startup folder's shortcuts to this program; with remove, deletes
// each one found. -1 when a deletion failed (its path in failedPath).
static int walkShortcutsToSelf(bool remove, wchar_t* failedPath, int size) {
    OwnProgram own;
    wchar_t folder[kPathSize];
    wchar_t pattern[kPathSize];
    if (!readOwnProgram(own) || !startupFolder(folder, false) || !pathIn(folder, kShortcutPattern, pattern)) return 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(FilePath(pattern).text, &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    // An empty card reader or a drive that is gone must not bring the
    // system's "no disk" box: the look fails at once instead.
    UINT errorMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    ComSession com;
    int count = 0;
    if (startCom(com)) {
        do {
            wchar_t shortcut[kPathSize];
            wchar_t target[kPathSize];
            wchar_t arguments[kStartupMarkSize * 2];
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
                !pathIn(folder, found.cFileName, shortcut) ||
                !readShortcut(com, shortcut, target, arguments, kStartupMarkSize * 2) ||
                !startsThisProgram(target, arguments, own))
                continue;
            if (remove && !DeleteFileW(FilePath(shortcut).text)) {
                lstrcpynW(failedPath, shortcut, size);
                count = -1;
                break;
            }
            ++count;
        } while (FindNextFileW(search, &found));
    }
    endCom(com);
    SetErrorMode(errorMode);
    FindClose(search);
    return count;
}

bool startsWithWindows() {
    return walkShortcutsToSelf(false, nullptr, 0) > 0;
}

bool removeStartupShortcuts(wchar_t* failedPath, int size) {
    return walkShortcutsToSelf(true, failedPath, size) >= 0;
}

bool startedByOwnShortcut(const wchar_t* arguments) {
    return markedByLauncher(arguments);
}

// "Orvex Fenlo.lnk", or the first of "Orvex Fenlo (2).lnk", ... that no file
// has: a shortcut of the same name may belong to another copy. out:
// kPathSize characters.
static bool freeShortcutName(const wchar_t* folder, wchar_t* out) {
    if (lstrlenW(folder) + lstrlenW(kStartupShortcutName) + 16 >= kPathSize) return false;
    for (int number = 1; number <= kMaxShortcutNumber; ++number) {
        if (number == 1) wsprintfW(out, kShortcutFileFormat, folder, kStartupShortcutName);
        else wsprintfW(out, kShortcutNumberFormat, folder, kStartupShortcutName, number);
        if (GetFileAttributesW(FilePath(out).text) == INVALID_FILE_ATTRIBUTES) return true;
    }
    return false;
}

bool addStartupShortcut(wchar_t* failedPath, int size) {
    OwnProgram own;
    wchar_t folder[kPathSize];
    wchar_t shortcut[kPathSize];
    folder[0] = L'\0';
    if (!readOwnProgram(own) || !startupFolder(folder, true) || !freeShortcutName(folder, shortcut)) {
        lstrcpynW(failedPath, folder, size);
        return false;
    }
    // The working folder is the launcher's folder; a drive's root keeps its backslash.
    wchar_t workingFolder[kPathSize];
    lstrcpynW(workingFolder, own.longPath, kPathSize);
    int cut = lastBackslash(workingFolder);
    if (cut > 0) workingFolder[workingFolder[cut - 1] == L':' ? cut + 1 : cut] = L'\0';

    bool made = false;
    ComSession com;
    if (startCom(com)) {
        IShellLinkW* link = newShellLink(com);
        IPersistFile* file = nullptr;
        // The shortcut names the launcher plainly, as the shell starts it.
        if (link != nullptr && SUCCEEDED(link->SetPath(own.longPath)) &&
            SUCCEEDED(link->SetWorkingDirectory(workingFolder)) && SUCCEEDED(link->SetArguments(own.mark)) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            made = SUCCEEDED(file->Save(FilePath(shortcut).text, TRUE));
            file->Release();
        }
        if (link != nullptr) link->Release();
    }
    endCom(com);
    if (!made) lstrcpynW(failedPath, shortcut, size);
    return made;
}
