#include "startup_shortcut.h"

#include <windows.h>
#include <shlobj.h>

#include "launcher_constants.h"
#include "settings_format.h"  // lastBackslash
#include "system_function.h"

typedef HRESULT(WINAPI* CoInitializeFunction)(LPVOID);
typedef void(WINAPI* CoUninitializeFunction)();
typedef HRESULT(WINAPI* CoCreateInstanceFunction)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);

// COM on the launcher's thread for one look or change. ole32 stays loaded
// once it was needed: unloading it under objects it may still cache is not
// worth the few pages.
struct ComSession {
    CoUninitializeFunction uninitialize = nullptr;
    CoCreateInstanceFunction createInstance = nullptr;
    bool started = false;
};

static bool startCom(ComSession& com) {
    static HMODULE library;
    if (library == nullptr) library = LoadLibraryA(kComLibrary);
    if (library == nullptr) return false;
    auto initialize = systemFunction<CoInitializeFunction>(library, "CoInitialize");
    com.uninitialize = systemFunction<CoUninitializeFunction>(library, "CoUninitialize");
    com.createInstance = systemFunction<CoCreateInstanceFunction>(library, "CoCreateInstance");
    if (initialize == nullptr || com.uninitialize == nullptr || com.createInstance == nullptr) return false;
    // S_FALSE (already started on this thread) must be balanced too.
    com.started = SUCCEEDED(initialize(nullptr));
    return true;
}

static void endCom(ComSession& com) {
    if (com.started) com.uninitialize();
}

static IShellLinkA* newShellLink(const ComSession& com) {
    IShellLinkA* link = nullptr;
    if (FAILED(com.createInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  reinterpret_cast<void**>(&link))))
        return nullptr;
    return link;
}

// A path in its long form, so that a short (8.3) spelling of the same file
// compares equal; the path itself when Windows cannot tell.
static void longForm(const char* path, char* out) {
    DWORD length = GetLongPathNameA(path, out, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) lstrcpynA(out, path, MAX_PATH);
}

// This program's own file, in its long form.
static bool ownProgram(char* out) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    longForm(path, out);
    return true;
}

static bool startupFolder(char* out, bool create) {
    return SHGetSpecialFolderPathA(nullptr, out, CSIDL_STARTUP, create) != FALSE;
}

static bool wide(const char* path, WCHAR* out) {
    return MultiByteToWideChar(CP_ACP, 0, path, -1, out, MAX_PATH) != 0;
}

// The target a shortcut file names, as stored: no search for a moved
// target and no box, which IShellLink::Resolve could bring.
static bool shortcutTarget(const ComSession& com, const char* shortcut, char* target) {
    IShellLinkA* link = newShellLink(com);
    if (link == nullptr) return false;
    bool found = false;
    IPersistFile* file = nullptr;
    WCHAR widePath[MAX_PATH];
    if (wide(shortcut, widePath) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        char stored[MAX_PATH];
        // S_FALSE: a shortcut to something that is no file.
        if (SUCCEEDED(file->Load(widePath, STGM_READ)) && link->GetPath(stored, MAX_PATH, nullptr, 0) == S_OK) {
            longForm(stored, target);
            found = true;
        }
        file->Release();
    }
    link->Release();
    return found;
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
    char own[MAX_PATH];
    char folder[MAX_PATH];
    char pattern[MAX_PATH];
    if (!ownProgram(own) || !startupFolder(folder, false) || !pathIn(folder, kShortcutPattern, pattern)) return 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    ComSession com;
    int count = 0;
    if (startCom(com)) {
        do {
            char shortcut[MAX_PATH];
            char target[MAX_PATH];
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
                !pathIn(folder, found.cFileName, shortcut) || !shortcutTarget(com, shortcut, target) ||
                lstrcmpiA(target, own) != 0)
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
    FindClose(search);
    return count;
}

bool readShortcutTarget(const char* shortcut, char target[MAX_PATH]) {
    ComSession com;
    bool found = startCom(com) && shortcutTarget(com, shortcut, target);
    endCom(com);
    return found;
}

bool shortcutHasArguments(const char* shortcut) {
    ComSession com;
    bool found = false;
    IShellLinkA* link = startCom(com) ? newShellLink(com) : nullptr;
    IPersistFile* file = nullptr;
    WCHAR widePath[MAX_PATH];
    if (link != nullptr && wide(shortcut, widePath) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        // Long arguments may come cut: only whether there are any counts.
        char arguments[MAX_PATH] = "";
        found = SUCCEEDED(file->Load(widePath, STGM_READ)) &&
                SUCCEEDED(link->GetArguments(arguments, sizeof arguments)) && arguments[0] != '\0';
        file->Release();
    }
    if (link != nullptr) link->Release();
    endCom(com);
    return found;
}

bool startsWithWindows() {
    return walkShortcutsToSelf(false, nullptr, 0) > 0;
}

bool removeStartupShortcuts(char* failedPath, int size) {
    return walkShortcutsToSelf(true, failedPath, size) >= 0;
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
    char own[MAX_PATH];
    char folder[MAX_PATH];
    char shortcut[MAX_PATH];
    folder[0] = '\0';
    if (!ownProgram(own) || !startupFolder(folder, true) || !freeShortcutName(folder, shortcut)) {
        lstrcpynA(failedPath, folder, size);
        return false;
    }
    // The working folder is the launcher's folder; a drive's root keeps its backslash.
    char workingFolder[MAX_PATH];
    lstrcpynA(workingFolder, own, MAX_PATH);
    int cut = lastBackslash(workingFolder);
    if (cut > 0) workingFolder[workingFolder[cut - 1] == ':' ? cut + 1 : cut] = '\0';

    bool made = false;
    ComSession com;
    WCHAR widePath[MAX_PATH];
    if (startCom(com) && wide(shortcut, widePath)) {
        IShellLinkA* link = newShellLink(com);
        IPersistFile* file = nullptr;
        if (link != nullptr && SUCCEEDED(link->SetPath(own)) && SUCCEEDED(link->SetWorkingDirectory(workingFolder)) &&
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
