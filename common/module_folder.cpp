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
