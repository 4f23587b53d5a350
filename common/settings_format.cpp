#include "settings_format.h"

#include <windows.h>

int lastBackslash(const char* text) {
    int last = -1;
    for (int i = 0; text[i] != '\0'; ++i) {
        if (text[i] == '\\') {
            last = i;
        } else if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && text[i + 1] != '\0') {
            ++i;
        }
    }
    return last;
}

bool pathBeside(const char* modulePath, const char* fileName, char* out, int outSize) {
    int folderLength = lastBackslash(modulePath) + 1;
    int nameLength = lstrlenA(fileName);
    if (outSize <= 0) return false;
    out[0] = '\0';
    if (folderLength + nameLength + 1 > outSize) return false;
    CopyMemory(out, modulePath, folderLength);
    CopyMemory(out + folderLength, fileName, nameLength + 1);
    return true;
}

bool settingsFilePath(const char* fileName, char* out, int outSize) {
    if (outSize <= 0) return false;
    out[0] = '\0';
    DWORD length = GetModuleFileNameA(nullptr, out, outSize);
    // A path that fills the whole buffer was cut short.
    if (length == 0 || length >= static_cast<DWORD>(outSize)) {
        out[0] = '\0';
        return false;
    }
    char own[MAX_PATH * 2];
    if (length >= sizeof own) return false;
    CopyMemory(own, out, length + 1);
    return pathBeside(own, fileName, out, outSize);
}

bool programFolder(char* out, int outSize) {
    return settingsFilePath("", out, outSize);
}

unsigned registrationModifiers(int shiftByte) {
    unsigned modifiers = MOD_WIN;
    if (shiftByte & kHotkeyShift) modifiers |= MOD_SHIFT;
    if (shiftByte & kHotkeyCtrl) modifiers |= MOD_CONTROL;
    if (shiftByte & kHotkeyAlt) modifiers |= MOD_ALT;
    return modifiers;
}

bool readEntryKey(const char* path, int n, int& key, int& shift) {
    char section[kShortValueSize];
    char value[kEntryValueBufferSize];
    sectionName(n, section);
    GetPrivateProfileStringA(section, kKeyKey, "", value, kEntryValueBufferSize, path);
    key = value[0] != '\0' ? parseKeyValue(value) : 0;
    if (key == 0) return false;
    shift = static_cast<int>(GetPrivateProfileIntA(section, kShiftKey, 0, path));
    return true;
}

static void formatDecimal(unsigned value, char* out) {
    char digits[kShortValueSize];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    out[count] = '\0';
}

void sectionName(int n, char out[kShortValueSize]) {
    formatDecimal(static_cast<unsigned>(n), out);
}

void formatKeyValue(int key, char out[kShortValueSize]) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        out[0] = static_cast<char>(key);
        out[1] = '\0';
        return;
    }
    out[0] = '#';
    formatDecimal(static_cast<unsigned>(key), out + 1);
}

int parseKeyValue(const char* value) {
    if (value[0] != '#') return static_cast<unsigned char>(value[0]);
    int key = 0;
    for (const char* p = value + 1; *p >= '0' && *p <= '9'; ++p) {
        // No virtual-key code is this large; saturate rather than overflow,
        // so the entry is kept (and written back) instead of ending the table.
        if (key <= 0xFFFF) key = key * 10 + (*p - '0');
        if (key > 0xFFFF) key = 0xFFFF;
    }
    return key;
}

static bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool valueNeedsQuoting(const char* value, int length) {
    if (length == 0) return false;
    if (isBlank(value[0]) || isBlank(value[length - 1])) return true;
    char first = value[0];
    return length >= 2 && (first == '"' || first == '\'') && value[length - 1] == first;
}
