#include "shell_link.h"

#include "launcher_constants.h"
#include "system_function.h"

typedef HRESULT(WINAPI* CoInitializeFunction)(LPVOID);

// ole32 stays loaded once it was needed: unloading it under objects it may
// still cache is not worth the few pages.
bool startCom(ComSession& com) {
    static HMODULE library;
    if (library == nullptr) library = LoadLibraryW(kComLibrary);
    if (library == nullptr) return false;
    auto initialize = systemFunction<CoInitializeFunction>(library, "CoInitialize");
    com.uninitialize = systemFunction<CoUninitializeFunction>(library, "CoUninitialize");
    com.createInstance = systemFunction<CoCreateInstanceFunction>(library, "CoCreateInstance");
    com.freeMemory = systemFunction<CoTaskMemFreeFunction>(library, "CoTaskMemFree");
    if (initialize == nullptr || com.uninitialize == nullptr || com.createInstance == nullptr ||
        com.freeMemory == nullptr)
        return false;
    // S_FALSE (already started on this thread) must be balanced too.
    com.started = SUCCEEDED(initialize(nullptr));
    return true;
}

void endCom(ComSession& com) {
    if (com.started) com.uninitialize();
}

IShellLinkW* newShellLink(const ComSession& com) {
    IShellLinkW* link = nullptr;
    if (FAILED(com.createInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return nullptr;
    return link;
}

// The file the shortcut's item list names, into target (kPathSize, of
// which the shell fills at most MAX_PATH); false when it names none.
static bool listedPath(const ComSession& com, IShellLinkW* link, wchar_t* target) {
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(link->GetIDList(&list)) || list == nullptr) return false;
    bool named = SHGetPathFromIDListW(list, target) != FALSE && target[0] != L'\0';
    com.freeMemory(list);
    return named;
}

// IShellLink::Resolve, which could search for a moved target and show a
// box, is never called.
bool readShortcut(const ComSession& com, const wchar_t* shortcut, wchar_t* target, wchar_t* arguments,
                  int argumentsSize) {
    IShellLinkW* link = newShellLink(com);
    if (link == nullptr) return false;
    bool found = false;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(FilePath(shortcut).text, STGM_READ))) {
            // A list that names no file, or none: the stored path; S_FALSE
            // there is a shortcut to something that is no file.
            found = listedPath(com, link, target) || link->GetPath(target, kPathSize, nullptr, 0) == S_OK;
            if (found && arguments != nullptr && FAILED(link->GetArguments(arguments, argumentsSize)))
                arguments[0] = L'\0';
        }
        file->Release();
    }
    link->Release();
    return found;
}

bool readShortcutTarget(const wchar_t* shortcut, wchar_t* target) {
    ComSession com;
    wchar_t stored[kPathSize];
    bool found = startCom(com) && readShortcut(com, shortcut, stored, nullptr, 0);
    endCom(com);
    return found && longForm(stored, target, kPathSize);
}

bool shortcutHasArguments(const wchar_t* shortcut) {
    ComSession com;
    wchar_t target[kPathSize];
    // Long arguments may come cut: only whether there are any counts.
    wchar_t arguments[MAX_PATH] = L"";
    bool found = startCom(com) && readShortcut(com, shortcut, target, arguments, MAX_PATH);
    endCom(com);
    return found && arguments[0] != L'\0';
}

// The path without the "\\?\" or "\\?\UNC\" of the form the file functions
// take, into out; false when it does not fit.
static bool copyPlain(const wchar_t* path, wchar_t* out, int outSize) {
    const wchar_t* rest = path;
    const wchar_t* lead = L"";
    if (path[0] == L'\\' && path[1] == L'\\' && path[2] == L'?' && path[3] == L'\\') {
        rest = path + 4;
        bool share = (rest[0] == L'U' || rest[0] == L'u') && (rest[1] == L'N' || rest[1] == L'n') &&
                     (rest[2] == L'C' || rest[2] == L'c') && rest[3] == L'\\';
        if (share) {
            rest += 4;
            lead = L"\\\\";
        }
    }
    int leadLength = lstrlenW(lead);
    if (leadLength + lstrlenW(rest) + 1 > outSize) return false;
    lstrcpynW(out, lead, outSize);
    lstrcpynW(out + leadLength, rest, outSize - leadLength);
    return true;
}

bool longForm(const wchar_t* path, wchar_t* out, int outSize) {
    // Asked through the long form, so that a path beyond MAX_PATH is asked
    // about too; what comes back in that form is written plainly again.
    wchar_t found[kExtendedPathSize];
    DWORD length = GetLongPathNameW(FilePath(path).text, found, kExtendedPathSize);
    if (length != 0 && length < kExtendedPathSize) return copyPlain(found, out, outSize);
    return copyPlain(path, out, outSize);
}
