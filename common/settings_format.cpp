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

bool isLockChord(unsigned keyCode, unsigned registrationFlags) {
    return keyCode == static_cast<unsigned>(kLockKey) && registrationFlags == MOD_WIN;
}

bool readEntryKey(const SectionValues& section, int& key, int& shift) {
    char value[kEntryValueBufferSize];
    key = section.text(kKeyKey, value, kEntryValueBufferSize) > 0 ? parseKeyValue(value) : 0;
    if (key == 0) return false;
    shift = section.number(kShiftKey);
    return true;
}

RunningChoice readRunningChoice(const SectionValues& section) {
    switch (section.number(kRunningKey)) {
    case kShowWindow:
        return kShowWindow;
    case kShowOrMinimize:
        return kShowOrMinimize;
    default:
        return kStartAnother;
    }
}

void SectionValues::read(const char* path, int n) {
    path_ = path;
    sectionName(n, section_);
    DWORD length = GetPrivateProfileSectionA(section_, lines_, kSectionBufferSize, path);
    // A section that does not fit comes back cut, as kSectionBufferSize - 2.
    whole_ = length < static_cast<DWORD>(kSectionBufferSize - 2);
    if (!whole_) lines_[0] = '\0';
}

// What the profile functions may drop at a value's or a name's ends (Wine
// drops every white-space character and Ctrl+Z).
static bool isProfileBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

static char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isPluginFile(const char* file) {
    // The prefix is ASCII: no byte of it can be the second byte of a
    // double-byte character that began before it.
    for (const char* prefix = kPluginFolderPrefix; *prefix != '\0'; ++prefix, ++file) {
        if (asciiLower(*file) != asciiLower(*prefix)) return false;
    }
    return true;
}

bool SectionValues::find(const char* name, const char*& value, int& length) const {
    value = nullptr;
    length = 0;
    if (!whole_) return false;
    int nameLength = lstrlenA(name);
    for (const char* line = lines_; *line != '\0'; line += lstrlenA(line) + 1) {
        const char* equals = line;
        while (*equals != '\0' && *equals != '=') ++equals;
        const char* start = line;
        const char* end = equals;
        while (start < end && isProfileBlank(*start)) ++start;
        while (end > start && isProfileBlank(end[-1])) --end;
        if (end - start != nameLength) continue;
        bool same = true;
        for (int i = 0; i < nameLength && same; ++i) same = asciiLower(start[i]) == asciiLower(name[i]);
        if (!same) continue;
        // The first line of the name counts, as for the profile functions;
        // one they may read otherwise is left to them.
        if (*equals != '=' || start != line || end != equals) return false;
        value = equals + 1;
        length = lstrlenA(value);
        if (length == 0) return true;
        char first = value[0];
        return !isProfileBlank(first) && !isProfileBlank(value[length - 1]) && first != '"' && first != '\'';
    }
    return true;
}

int SectionValues::text(const char* name, char* out, int size) const {
    const char* value;
    int length;
    if (size <= 0) return 0;
    // Cut short, a value would have to end where they cut it.
    if (!find(name, value, length) || length >= size) {
        return static_cast<int>(GetPrivateProfileStringA(section_, name, "", out, size, path_));
    }
    if (length > 0) CopyMemory(out, value, length);
    out[length] = '\0';
    return length;
}

int SectionValues::number(const char* name) const {
    const char* value;
    int length;
    if (find(name, value, length)) {
        if (length == 0) return 0;
        // Plain decimal digits that cannot overflow read alike everywhere;
        // signs, leading zeros (a base?), other bases and trailing text are
        // left to the system.
        bool digits = length <= 9 && (value[0] != '0' || length == 1);
        int result = 0;
        for (int i = 0; i < length && digits; ++i) {
            digits = value[i] >= '0' && value[i] <= '9';
            result = result * 10 + (value[i] - '0');
        }
        if (digits) return result;
    }
    return static_cast<int>(GetPrivateProfileIntA(section_, name, 0, path_));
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
