#include "plugin_catalogue.h"

#include "editor_constants.h"
#include "module_folder.h"
#include "settings_format.h"
#include "string_block.h"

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

namespace {

// The strings of a candidate file: read from the file where the reader
// takes it apart, else through the file mapped as a data module, as the
// system reads them.
class PluginStrings {
public:
    PluginStrings() = default;
    PluginStrings(const PluginStrings&) = delete;
    PluginStrings& operator=(const PluginStrings&) = delete;
    ~PluginStrings() {
        if (module_ != nullptr) FreeLibrary(module_);
    }

    // False when path names nothing whose strings can be read.
    bool open(const char* path, const char* editorFolder) {
        if (!hasPluginExtension(path)) return false;
        char full[MAX_PATH];
        switch (block_.read(pathInModuleFolder(path, editorFolder, full, MAX_PATH), IDS_PLUGIN_MARKER)) {
        case StringBlockRead::found:
            fromFile_ = true;
            return true;
        case StringBlockRead::absent:
            return false;
        case StringBlockRead::unreadable:
            break;
        }
        module_ = openPluginModule(path, editorFolder);
        return module_ != nullptr;
    }

    int load(UINT id, char* out, int size) const {
        return fromFile_ ? block_.load(id, out, size) : LoadStringA(module_, id, out, size);
    }

    bool carriesMarker() const {
        char marker[kMarkerBufferSize];
        return load(IDS_PLUGIN_MARKER, marker, kMarkerBufferSize) > 0 && isPluginMarker(marker);
    }

    // A missing string reads as an empty text.
    std::string text(UINT id) const {
        char text[kPluginTextBufferSize];
        if (load(id, text, kPluginTextBufferSize) <= 0) return "";
        return text;
    }

private:
    StringBlockFile block_;
    bool fromFile_ = false;
    HMODULE module_ = nullptr;
};

}  // namespace

std::string pluginNameOf(const char* path, const char* editorFolder) {
    PluginStrings strings;
    if (!strings.open(path, editorFolder) || !strings.carriesMarker()) return "";
    return strings.text(IDS_PLUGIN_NAME);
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
        PluginStrings strings;
        if (strings.open(record.path.c_str(), editorFolder) && strings.carriesMarker()) {
            record.name = strings.text(IDS_PLUGIN_NAME);
            record.description = strings.text(IDS_PLUGIN_DESCRIPTION);
            record.version = strings.text(IDS_PLUGIN_VERSION);
            pluginCatalogue.push_back(record);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
