#include "shell_link.h"

#include "launcher_constants.h"
#include "system_function.h"

typedef HRESULT(WINAPI* CoInitializeFunction)(LPVOID);

// ole32 stays loaded once it was needed: unloading it under objects it may
// still cache is not worth the few pages.
bool startCom(ComSession& com) {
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

void endCom(ComSession& com) {
    if (com.started) com.uninitialize();
}

IShellLinkA* newShellLink(const ComSession& com) {
    IShellLinkA* link = nullptr;
    if (FAILED(com.createInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  reinterpret_cast<void**>(&link))))
        return nullptr;
    return link;
}

// IShellLink::Resolve, which could search for a moved target and show a
// box, is never called.
bool readShortcut(const ComSession& com, const char* shortcut, char target[MAX_PATH], char* arguments,
                  int argumentsSize) {
    IShellLinkA* link = newShellLink(com);
    if (link == nullptr) return false;
    bool found = false;
    IPersistFile* file = nullptr;
    WCHAR widePath[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, shortcut, -1, widePath, MAX_PATH) != 0 &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        // S_FALSE: a shortcut to something that is no file.
        if (SUCCEEDED(file->Load(widePath, STGM_READ)) && link->GetPath(target, MAX_PATH, nullptr, 0) == S_OK) {
            found = true;
            if (arguments != nullptr && FAILED(link->GetArguments(arguments, argumentsSize))) arguments[0] = '\0';
        }
        file->Release();
    }
    link->Release();
    return found;
}

bool readShortcutTarget(const char* shortcut, char target[MAX_PATH]) {
    ComSession com;
    char stored[MAX_PATH];
    bool found = startCom(com) && readShortcut(com, shortcut, stored, nullptr, 0);
    endCom(com);
    if (!found) return false;
    // A short (8.3) spelling of the same file compares equal in its long form.
    DWORD length = GetLongPathNameA(stored, target, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) lstrcpynA(target, stored, MAX_PATH);
    return true;
}

bool shortcutHasArguments(const char* shortcut) {
    ComSession com;
    char target[MAX_PATH];
    // Long arguments may come cut: only whether there are any counts.
    char arguments[MAX_PATH] = "";
    bool found = startCom(com) && readShortcut(com, shortcut, target, arguments, MAX_PATH);
    endCom(com);
    return found && arguments[0] != '\0';
}
