#include "module_folder.h"

#include <windows.h>

#include "settings_format.h"

// A path that names no drive and does not begin at a root.
static bool isRelativePath(const wchar_t* path) {
    if (path[0] == L'\0' || path[0] == L'\\' || path[0] == L'/') return false;
    return path[1] != L':';
}

const wchar_t* pathInModuleFolder(const wchar_t* path, const wchar_t* folder, wchar_t* out, int outSize) {
    if (!isRelativePath(path)) return path;
    if (!pathBeside(folder, path, out, outSize)) return path;
    if (GetFileAttributesW(FilePath(out).text) == INVALID_FILE_ATTRIBUTES) return path;
    return out;
}

bool folderAbove(wchar_t* folder) {
    int length = lstrlenW(folder);
    if (length == 0 || folder[length - 1] != L'\\') return false;
    // The folder's own trailing backslash hides for the search, which then
    // finds the one before its name.
    folder[length - 1] = L'\0';
    int above = lastBackslash(folder);
    folder[length - 1] = L'\\';
    if (above < 0) return false;
    folder[above + 1] = L'\0';
    return true;
}

const wchar_t* expandedText(const wchar_t* text, wchar_t* out, int outSize) {
    // Most texts name no variable: they are used as they are, without the
    // copy.
    const wchar_t* at = text;
    while (*at != L'\0' && *at != L'%') ++at;
    if (*at == L'\0') return text;
    DWORD needed = ExpandEnvironmentStringsW(text, out, static_cast<DWORD>(outSize));
    return needed != 0 && needed <= static_cast<DWORD>(outSize) ? out : nullptr;
}
