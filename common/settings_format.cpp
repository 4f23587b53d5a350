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

bool readEntryKey(const SectionValues& section, int& key, int& shift) {
    char value[kEntryValueBufferSize];
    key = section.text(kKeyKey, value, kEntryValueBufferSize) > 0 ? parseKeyValue(value) : 0;
    if (key == 0) return false;
    shift = section.number(kShiftKey);
    return true;
}

void SectionValues::read(const SettingsFile& file, int n) {
    path_ = file.path();
    sectionName(n, section_);
    whole_ = file.sectionLines(section_, lines_, kSectionBufferSize);
    if (whole_) return;
    DWORD length = GetPrivateProfileSectionA(section_, lines_, kSectionBufferSize, path_);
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

static bool sameAscii(const char* a, const char* b, int length) {
    for (int i = 0; i < length; ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

// The Shift-JIS ideographic space: a blank to some readers, perhaps.
static const char kWideSpace[] = "\x81\x40";

// Whether the profile functions are sure to take text apart into the same
// lines as sectionLines does:
// - no byte order mark (they read such a file as Unicode);
// - no control character but tab and line ends, and a carriage return
//   only before a line feed;
// - every byte above 0x7F part of a double-byte character that turns into
//   Unicode and back unchanged (they convert the text), and no ideographic
//   space;
// - every line whose first non-blank is '[' exactly "[name]", no blank in it.
// Wine reads some of these alike either way; they stand for the readers of
// the Windows versions, which cannot be asked here.
static bool isPlainText(const char* text, int length) {
    if (length >= 3 && static_cast<BYTE>(text[0]) == 0xEF && static_cast<BYTE>(text[1]) == 0xBB &&
        static_cast<BYTE>(text[2]) == 0xBF) {
        return false;
    }
    if (length >= 2 && (static_cast<BYTE>(text[0]) == 0xFF || static_cast<BYTE>(text[0]) == 0xFE)) return false;
    bool lineStart = true;
    for (int i = 0; i < length; ++i) {
        char c = text[i];
        BYTE b = static_cast<BYTE>(c);
        // Control characters other than tab and line ends: who knows what
        // each reader makes of Ctrl+Z, say.
        if (b < ' ' && c != '\t' && c != '\r' && c != '\n') return false;
        if (c == '\r' && (i + 1 >= length || text[i + 1] != '\n')) return false;
        if (b >= 0x80) {
            if (!IsDBCSLeadByte(b) || i + 1 >= length || text[i + 1] == '\0') return false;
            if (c == kWideSpace[0] && text[i + 1] == kWideSpace[1]) return false;
            WCHAR wide = 0;
            char back[2] = {};
            if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text + i, 2, &wide, 1) != 1 ||
                WideCharToMultiByte(CP_ACP, 0, &wide, 1, back, 2, nullptr, nullptr) != 2 || back[0] != c ||
                back[1] != text[i + 1]) {
                return false;
            }
            ++i;
            lineStart = false;
            continue;
        }
        if (c == '\n') {
            lineStart = true;
            continue;
        }
        if (lineStart && c == '[') {
            // The header: '[', a name of visible characters, ']', the line's end.
            int j = i + 1;
            while (j < length && text[j] != ']' && static_cast<BYTE>(text[j]) > ' ' && static_cast<BYTE>(text[j]) < 0x80 &&
                   text[j] != '[') {
                ++j;
            }
            if (j == i + 1 || j >= length || text[j] != ']') return false;
            int end = j + 1;
            if (end < length && text[end] == '\r') ++end;
            if (end < length && text[end] != '\n') return false;
            i = j;
            lineStart = false;
            continue;
        }
        if (lineStart && !isProfileBlank(c)) lineStart = false;
        // A '[' after blanks would start a section for the profile functions.
        if (lineStart && i + 1 < length && text[i + 1] == '[') return false;
    }
    return true;
}

void SettingsFile::read(const char* path) {
    path_ = path;
    length_ = 0;
    plain_ = false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD read = 0;
    // One byte more than fits: a file that fills the buffer may go on.
    BOOL done = ReadFile(file, text_, kSettingsTextSize, &read, nullptr);
    CloseHandle(file);
    if (!done || read >= static_cast<DWORD>(kSettingsTextSize)) return;
    length_ = static_cast<int>(read);
    plain_ = isPlainText(text_, length_);
}

bool SettingsFile::sectionLines(const char* name, char* out, int size) const {
    if (!plain_ || size < 2) return false;
    int nameLength = lstrlenA(name);
    int fill = 0;
    bool found = false;
    bool inside = false;
    for (int start = 0; start < length_;) {
        int end = start;
        while (end < length_ && text_[end] != '\n') ++end;
        int next = end + 1;
        if (end > start && text_[end - 1] == '\r') --end;
        int first = start;
        while (first < end && isProfileBlank(text_[first])) ++first;
        if (first < end && text_[first] == '[') {
            // A plain text's headers are exact: "[name]" from the line's start.
            bool same = end - start == nameLength + 2 && sameAscii(text_ + start + 1, name, nameLength);
            // The profile functions read the first of two such sections;
            // which one Windows reads is left to them.
            if (same && found) return false;
            found = found || same;
            inside = same;
        } else if (inside && first < end) {
            if (fill + (end - start) + 2 > size) return false;
            CopyMemory(out + fill, text_ + start, end - start);
            fill += end - start;
            out[fill++] = '\0';
        }
        start = next;
    }
    out[fill] = '\0';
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
        if (end - start != nameLength || !sameAscii(start, name, nameLength)) continue;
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
