#include "plugin_catalogue.h"

#include "editor_constants.h"
#include "module_folder.h"
#include "settings_format.h"

std::vector<PluginRecord> pluginCatalogue;

static char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whole-string compare that folds only ASCII letters. It walks bytes, so the
// second byte of a Shift-JIS character (0x40 to 0xFC) is folded too when it
// falls on A to Z; that is safe only because every text it is given to
// compare with is ASCII: the lead byte (0x81 and up) already differs.
static bool equalsIgnoringAsciiCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (asciiLower(*a) != asciiLower(*b)) return false;
    }
    return *a == *b;
}

bool hasPluginExtension(const char* path) {
    const char* dot = nullptr;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '.') dot = p;
    }
    if (dot == nullptr) return false;
    return equalsIgnoringAsciiCase(dot + 1, "exe") || equalsIgnoringAsciiCase(dot + 1, "dll");
}

bool isPluginMarker(const char* text) {
    return equalsIgnoringAsciiCase(text, kPluginMarker);
}

HMODULE openPluginModule(const char* path, const char* editorFolder) {
    if (!hasPluginExtension(path)) return nullptr;
    // Loading a program or library normally runs its start-up code inside the
    // editor; mapped as a data file nothing of it runs. The loader's search
    // would have begun in the editor's folder, so look there first whatever
    // the current folder is.
    char full[MAX_PATH];
    const char* file = pathInModuleFolder(path, editorFolder, full, MAX_PATH);
    return LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

static bool carriesMarker(HMODULE module) {
    char marker[kMarkerBufferSize];
    return LoadStringA(module, IDS_PLUGIN_MARKER, marker, kMarkerBufferSize) > 0 && isPluginMarker(marker);
}

// A missing string reads as an empty text.
static std::string loadText(HMODULE module, UINT id) {
    char text[kPluginTextBufferSize];
    if (LoadStringA(module, id, text, kPluginTextBufferSize) <= 0) return "";
    return text;
}

std::string pluginNameOf(const char* path, const char* editorFolder) {
    HMODULE module = openPluginModule(path, editorFolder);
    if (module == nullptr) return "";
    std::string name;
    if (carriesMarker(module)) name = loadText(module, IDS_PLUGIN_NAME);
    FreeLibrary(module);
    return name;
}

void scanPlugins(const char* editorFolder) {
    char pattern[MAX_PATH];
    // A folder too deep for the pattern has no catalogue rather than a cut one.
    if (!pathBeside(editorFolder, kPluginSearchPattern, pattern, MAX_PATH)) return;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        PluginRecord record;
        record.path = std::string(kPluginFolderPrefix) + found.cFileName;
        HMODULE module = openPluginModule(record.path.c_str(), editorFolder);
        if (module == nullptr) continue;
        if (carriesMarker(module)) {
            record.name = loadText(module, IDS_PLUGIN_NAME);
            record.description = loadText(module, IDS_PLUGIN_DESCRIPTION);
            record.version = loadText(module, IDS_PLUGIN_VERSION);
            pluginCatalogue.push_back(record);
        }
        FreeLibrary(module);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
