#include "entry_file.h"

#include <windows.h>

static void writeValue(const char* path, const char* section, const char* key, const std::string& value) {
    if (valueNeedsQuoting(value.c_str(), static_cast<int>(value.size()))) {
        std::string quoted = "\"" + value + "\"";
        WritePrivateProfileStringA(section, key, quoted.c_str(), path);
    } else {
        WritePrivateProfileStringA(section, key, value.c_str(), path);
    }
}

void writeEntrySection(const char* path, int n, const StoredEntry& entry) {
    char section[kShortValueSize];
    char key[kShortValueSize];
    char shift[kShortValueSize];
    sectionName(n, section);
    formatKeyValue(entry.key, key);
    wsprintfA(shift, "%d", entry.shift);
    WritePrivateProfileStringA(section, kKeyKey, key, path);
    WritePrivateProfileStringA(section, kShiftKey, shift, path);
    writeValue(path, section, kFileKey, entry.file);
    writeValue(path, section, kDirKey, entry.dir);
    writeValue(path, section, kParamKey, entry.param);
    writeValue(path, section, kTitleKey, entry.title);
}

void writeTerminator(const char* path, int n) {
    char section[kShortValueSize];
    sectionName(n, section);
    WritePrivateProfileStringA(section, kKeyKey, "", path);
}

static std::string readValue(const char* path, const char* section, const char* key) {
    char buffer[kEntryValueBufferSize];
    GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, path);
    return buffer;
}

bool readEntrySection(const char* path, int n, StoredEntry& entry) {
    char section[kShortValueSize];
    sectionName(n, section);
    std::string key = readValue(path, section, kKeyKey);
    if (key.empty()) return false;
    int code = parseKeyValue(key.c_str());
    if (code == 0) return false;
    entry.key = code;
    entry.shift = static_cast<int>(GetPrivateProfileIntA(section, kShiftKey, 0, path));
    entry.file = readValue(path, section, kFileKey);
    entry.dir = readValue(path, section, kDirKey);
    entry.param = readValue(path, section, kParamKey);
    entry.title = readValue(path, section, kTitleKey);
    return true;
}
