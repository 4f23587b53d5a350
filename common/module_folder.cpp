#include "module_folder.h"

#include <windows.h>

#include "settings_format.h"

// A path that names no drive and does not begin at a root.
static bool isRelativePath(const char* path) {
    if (path[0] == '\0' || path[0] == '\\' || path[0] == '/') return false;
    return path[1] != ':';
}

const char* pathInModuleFolder(const char* path, const char* folder, char* out, int outSize) {
    if (!isRelativePath(path)) return path;
    if (!pathBeside(folder, path, out, outSize)) return path;
    if (GetFileAttributesA(out) == INVALID_FILE_ATTRIBUTES) return path;
    return out;
}

bool folderAbove(char* folder) {
    int length = lstrlenA(folder);
    if (length == 0 || folder[length - 1] != '\\') return false;
    // The folder's own trailing backslash hides for the search, which then
    // finds the one before its name.
    folder[length - 1] = '\0';
    int above = lastBackslash(folder);
    folder[length - 1] = '\\';
    if (above < 0) return false;
    folder[above + 1] = '\0';
    return true;
}
