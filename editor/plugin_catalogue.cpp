#include "plugin_catalogue.h"

#include "editor_constants.h"
#include "module_folder.h"
#include "settings_format.h"
#include "string_block.h"

std::vector<PluginRecord> pluginCatalogue;

static wchar_t asciiLower(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Whole-string compare that folds only ASCII letters: the system's case
// rules would make other letters equal by language.
static bool equalsIgnoringAsciiCase(const wchar_t* a, const wchar_t* b) {
    for (; *a != L'\0' && *b != L'\0'; ++a, ++b) {
        if (asciiLower(*a) != asciiLower(*b)) return false;
    }
    return *a == *b;
}

bool hasPluginExtension(const wchar_t* path) {
    const wchar_t* dot = nullptr;
    for (const wchar_t* p = path; *p != L'\0'; ++p) {
        if (*p == L'.') dot = p;
    }
    if (dot == nullptr) return false;
    return equalsIgnoringAsciiCase(dot + 1, L"exe") || equalsIgnoringAsciiCase(dot + 1, L"dll");
}

bool isPluginMarker(const wchar_t* text) {
    return equalsIgnoringAsciiCase(text, kPluginMarker);
}

// The file a plug-in path names, as the file functions take it (see
// openPluginModule); false when it does not fit.
static bool pluginFilePath(const wchar_t* path, const wchar_t* editorFolder, wchar_t out[kPathSize]) {
    wchar_t full[kPathSize];
    return extendedPath(pathInModuleFolder(path, editorFolder, full, kPathSize), out, kPathSize);
}

HMODULE openPluginModule(const wchar_t* path, const wchar_t* editorFolder) {
    if (!hasPluginExtension(path)) return nullptr;
    // Loading a program or library normally runs its start-up code inside the
    // editor; mapped as a data file nothing of it runs. The loader's search
    // would have begun in the editor's folder, so look there first whatever
    // the current folder is.
    wchar_t file[kPathSize];
    if (!pluginFilePath(path, editorFolder, file)) return nullptr;
    return LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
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
    bool open(const wchar_t* path, const wchar_t* editorFolder) {
        wchar_t file[kPathSize];
        if (!hasPluginExtension(path) || !pluginFilePath(path, editorFolder, file)) return false;
        switch (block_.read(file, IDS_PLUGIN_MARKER)) {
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

    int load(UINT id, wchar_t* out, int size) const {
        return fromFile_ ? block_.load(id, out, size) : LoadStringW(module_, id, out, size);
    }

    bool carriesMarker() const {
        wchar_t marker[kMarkerBufferSize];
        return load(IDS_PLUGIN_MARKER, marker, kMarkerBufferSize) > 0 && isPluginMarker(marker);
    }

    // A missing string reads as an empty text.
    std::wstring text(UINT id) const {
        wchar_t text[kPluginTextBufferSize];
        if (load(id, text, kPluginTextBufferSize) <= 0) return L"";
        return text;
    }

private:
    StringBlockFile block_;
    bool fromFile_ = false;
    HMODULE module_ = nullptr;
};

}  // namespace

std::wstring pluginNameOf(const wchar_t* path, const wchar_t* editorFolder) {
    PluginStrings strings;
    if (!strings.open(path, editorFolder) || !strings.carriesMarker()) return L"";
    return strings.text(IDS_PLUGIN_NAME);
}

void scanPlugins(const wchar_t* editorFolder) {
    wchar_t pattern[kPathSize];
    wchar_t searched[kPathSize];
    // A folder too deep for the pattern has no catalogue rather than a cut one.
    if (!pathBeside(editorFolder, kPluginSearchPattern, pattern, kPathSize) ||
        !extendedPath(pattern, searched, kPathSize)) {
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(searched, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        PluginRecord record;
        record.path = std::wstring(kPluginFolderPrefix) + found.cFileName;
        PluginStrings strings;
        if (strings.open(record.path.c_str(), editorFolder) && strings.carriesMarker()) {
            record.name = strings.text(IDS_PLUGIN_NAME);
            record.description = strings.text(IDS_PLUGIN_DESCRIPTION);
            record.version = strings.text(IDS_PLUGIN_VERSION);
            pluginCatalogue.push_back(record);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}
