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
    char path[MAX_PATH];
    char longPath[MAX_PATH];
    FileIdentity identity;
    char mark[kStartupMarkSize];
};

static bool readOwnProgram(OwnProgram& own) {
    DWORD length = GetModuleFileNameA(nullptr, own.path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    length = GetLongPathNameA(own.path, own.longPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) lstrcpyA(own.longPath, own.path);
    if (readFileIdentity(own.path, own.identity) != 0 || !own.identity.exists) return false;
    wsprintfA(own.mark, kStartupMarkFormat, kStartupArgument, own.identity.volume, own.identity.indexHigh,
              own.identity.indexLow);
    return true;
}

static bool startupFolder(char* out, bool create) {
    return SHGetSpecialFolderPathA(nullptr, out, CSIDL_STARTUP, create) != FALSE;
}

static bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// True when the arguments begin with the launcher's whole mark, its
// argument and three groups of eight hexadecimal digits: a shortcut that a
// launcher made. Other programs give "/startup" to their own shortcuts.
static bool markedByLauncher(const char* arguments) {
    int length = lstrlenA(kStartupArgument);
    if (lstrlenA(arguments) < length) return false;
    char start[kStartupMarkSize];
    lstrcpynA(start, arguments, length + 1);
    if (lstrcmpiA(start, kStartupArgument) != 0) return false;
    const char* digits = arguments + length;
    if (*digits++ != ':') return false;
    for (int group = 0; group < 3; ++group) {
        for (int i = 0; i < 8; ++i) {
            if (!isHexDigit(*digits++)) return false;
        }
        if (group < 2 && *digits++ != '-') return false;
    }
    return *digits == '\0' || *digits == ' ';
}

// Whether a Startup shortcut starts this program: by its text first, then
// by the mark this copy gives its shortcuts, and only then, on a local
// drive, by the file it names (another path to this very file, a short
// name, a folder reached through a junction or a subst drive). A shortcut
// a launcher made whose file is gone (the folder moved to another drive)
// counts too, so that the menu can remove it.
static bool startsThisProgram(const char* target, const char* arguments, const OwnProgram& own) {
    if (lstrcmpiA(target, own.path) == 0 || lstrcmpiA(target, own.longPath) == 0) return true;
    bool marked = markedByLauncher(arguments);
    if (marked && lstrcmpiA(arguments, own.mark) == 0) return true;
    if (!onLocalDrive(target)) return false;
    FileIdentity identity;
    if (readFileIdentity(target, identity) != 0) return false;
    return identity.exists ? sameFile(identity, own.identity) : marked;
}

// folder, a backslash and name into out; false when it does not fit.
static bool pathIn(const char* folder, const char* name, char* out) {
    int folderLength = lstrlenA(folder);
    if (folderLength + 1 + lstrlenA(name) >= MAX_PATH) return false;
    lstrcpynA(out, folder, MAX_PATH);
    out[folderLength] = '\\';
    lstrcpynA(out + folderLength + 1, name, MAX_PATH - folderLength - 1);
    return true;
}

// Counts the Startup folder's shortcuts to this program; with remove, deletes
// each one found. -1 when a deletion failed (its path in failedPath).
static int walkShortcutsToSelf(bool remove, char* failedPath, int size) {
    OwnProgram own;
    char folder[MAX_PATH];
    char pattern[MAX_PATH];
    if (!readOwnProgram(own) || !startupFolder(folder, false) || !pathIn(folder, kShortcutPattern, pattern)) return 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    // An empty card reader or a drive that is gone must not bring the
    // system's "no disk" box: the look fails at once instead.
    UINT errorMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    ComSession com;
    int count = 0;
    if (startCom(com)) {
        do {
            char shortcut[MAX_PATH];
            char target[MAX_PATH];
            char arguments[kStartupMarkSize * 2];
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
                !pathIn(folder, found.cFileName, shortcut) ||
                !readShortcut(com, shortcut, target, arguments, sizeof arguments) ||
                !startsThisProgram(target, arguments, own))
                continue;
            if (remove && !DeleteFileA(shortcut)) {
                lstrcpynA(failedPath, shortcut, size);
                count = -1;
                break;
            }
            ++count;
        } while (FindNextFileA(search, &found));
    }
    endCom(com);
    SetErrorMode(errorMode);
    FindClose(search);
    return count;
}

bool startsWithWindows() {
    return walkShortcutsToSelf(false, nullptr, 0) > 0;
}

bool removeStartupShortcuts(char* failedPath, int size) {
    return walkShortcutsToSelf(true, failedPath, size) >= 0;
}

bool startedByOwnShortcut(const char* commandLine) {
    return markedByLauncher(commandLine);
}

// "Orvex Fenlo.lnk", or the first of "Orvex Fenlo (2).lnk", ... that no file
// has: a shortcut of the same name may belong to another copy.
static bool freeShortcutName(const char* folder, char* out) {
    if (lstrlenA(folder) + lstrlenA(kStartupShortcutName) + 16 >= MAX_PATH) return false;
    for (int number = 1; number <= kMaxShortcutNumber; ++number) {
        if (number == 1) wsprintfA(out, kShortcutFileFormat, folder, kStartupShortcutName);
        else wsprintfA(out, kShortcutNumberFormat, folder, kStartupShortcutName, number);
        if (GetFileAttributesA(out) == INVALID_FILE_ATTRIBUTES) return true;
    }
    return false;
}

bool addStartupShortcut(char* failedPath, int size) {
    OwnProgram own;
    char folder[MAX_PATH];
    char shortcut[MAX_PATH];
    folder[0] = '\0';
    if (!readOwnProgram(own) || !startupFolder(folder, true) || !freeShortcutName(folder, shortcut)) {
        lstrcpynA(failedPath, folder, size);
        return false;
    }
    // The working folder is the launcher's folder; a drive's root keeps its backslash.
    char workingFolder[MAX_PATH];
    lstrcpynA(workingFolder, own.longPath, MAX_PATH);
    int cut = lastBackslash(workingFolder);
    if (cut > 0) workingFolder[workingFolder[cut - 1] == ':' ? cut + 1 : cut] = '\0';

    bool made = false;
    ComSession com;
    WCHAR widePath[MAX_PATH];
    if (startCom(com) && MultiByteToWideChar(CP_ACP, 0, shortcut, -1, widePath, MAX_PATH) != 0) {
        IShellLinkA* link = newShellLink(com);
        IPersistFile* file = nullptr;
        if (link != nullptr && SUCCEEDED(link->SetPath(own.longPath)) &&
            SUCCEEDED(link->SetWorkingDirectory(workingFolder)) && SUCCEEDED(link->SetArguments(own.mark)) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            made = SUCCEEDED(file->Save(widePath, TRUE));
            file->Release();
        }
        if (link != nullptr) link->Release();
    }
    endCom(com);
    if (!made) lstrcpynA(failedPath, shortcut, size);
    return made;
}
