#include "settings_format.h"

#include <windows.h>

#include <cstring>

#include "system_function.h"

int lastBackslash(const wchar_t* text) {
    int last = -1;
    for (int i = 0; text[i] != L'\0'; ++i) {
        if (text[i] == L'\\') last = i;
    }
    return last;
}

bool pathBeside(const wchar_t* modulePath, const wchar_t* fileName, wchar_t* out, int outSize) {
    int folderLength = lastBackslash(modulePath) + 1;
    int nameLength = lstrlenW(fileName);
    if (outSize <= 0) return false;
    // The result may be built in modulePath's own buffer: measured first.
    if (folderLength + nameLength + 1 > outSize) {
        out[0] = L'\0';
        return false;
    }
    MoveMemory(out, modulePath, folderLength * sizeof(wchar_t));
    CopyMemory(out + folderLength, fileName, (nameLength + 1) * sizeof(wchar_t));
    return true;
}

bool settingsFilePath(const wchar_t* fileName, wchar_t* out, int outSize) {
    if (outSize <= 0) return false;
    out[0] = L'\0';
    DWORD length = GetModuleFileNameW(nullptr, out, outSize);
    // A path that fills the whole buffer was cut short.
    if (length == 0 || length >= static_cast<DWORD>(outSize)) {
        out[0] = L'\0';
        return false;
    }
    plainPath(out);
    return pathBeside(out, fileName, out, outSize);
}

bool programFolder(wchar_t* out, int outSize) {
    return settingsFilePath(L"", out, outSize);
}

void plainPath(wchar_t* path) {
    // A program started through the long form is told its path in it; the
    // shell takes only the plain one.
    if (memcmp(path, L"\\\\?\\UNC\\", 8 * sizeof(wchar_t)) == 0) {
        MoveMemory(path + 2, path + 8, (lstrlenW(path + 8) + 1) * sizeof(wchar_t));
    } else if (memcmp(path, L"\\\\?\\", 4 * sizeof(wchar_t)) == 0 && path[4] != L'\0' && path[5] == L':') {
        MoveMemory(path, path + 4, (lstrlenW(path + 4) + 1) * sizeof(wchar_t));
    }
}

// From this length on a full path takes the long form. Below it the path
// stays plain, which every function takes: Wine's profile functions take
// no other.
static const int kShortPathLimit = MAX_PATH;

static bool isDrivePath(const wchar_t* path) {
    return ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) && path[1] == L':' &&
           (path[2] == L'\\' || path[2] == L'/');
}

static bool isSharePath(const wchar_t* path) {
    return (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/') && path[2] != L'?' &&
           path[2] != L'.' && path[2] != L'\0';
}

bool extendedPath(const wchar_t* path, wchar_t* out, int outSize) {
    if (outSize <= 0) return false;
    out[0] = L'\0';
    int length = lstrlenW(path);
    const wchar_t* prefix = L"";
    const wchar_t* rest = path;
    wchar_t full[kExtendedPathSize];
    bool drive = isDrivePath(path);
    if (length >= kShortPathLimit && (drive || isSharePath(path))) {
        // The long form takes every name literally: "." and ".." and
        // forward slashes are resolved first, as the file functions would.
        DWORD made = GetFullPathNameW(path, kExtendedPathSize, full, nullptr);
        if (made == 0 || made >= static_cast<DWORD>(kExtendedPathSize)) return false;
        prefix = drive ? L"\\\\?\\" : L"\\\\?\\UNC\\";
        rest = drive ? full : full + 2;
    }
    int prefixLength = lstrlenW(prefix);
    int restLength = lstrlenW(rest);
    if (prefixLength + restLength + 1 > outSize) return false;
    CopyMemory(out, prefix, prefixLength * sizeof(wchar_t));
    CopyMemory(out + prefixLength, rest, (restLength + 1) * sizeof(wchar_t));
    return true;
}

bool fitsCodePage(const wchar_t* text) {
    return fitsCodePage(text, GetACP());
}

bool fitsCodePage(const wchar_t* text, UINT codePage) {
    // With UTF-8 as the system's code page (an option of Windows 10 and
    // later) every text could be written, but read back in the code page
    // of another system, another user or the same one with the option
    // turned off, every text outside ASCII would come out garbled: only
    // ASCII counts as fitting there.
    if (codePage == CP_UTF8) {
        for (const wchar_t* c = text; *c != L'\0'; ++c) {
            if (*c >= 0x80) return false;
        }
        return true;
    }
    // In pieces, so that no text is too long for the room here; a piece
    // never ends inside a surrogate pair.
    const int kPiece = 256;
    char bytes[kPiece * 4];
    wchar_t back[kPiece];
    int length = lstrlenW(text);
    for (int start = 0; start < length;) {
        int count = length - start < kPiece ? length - start : kPiece;
        if (count == kPiece && IS_HIGH_SURROGATE(text[start + count - 1])) --count;
        BOOL replaced = FALSE;
        int made = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text + start, count, bytes, sizeof bytes,
                                       nullptr, &replaced);
        if (made == 0 || replaced) return false;
        // What comes back must be the very text: no look-alike slipped through.
        int again = MultiByteToWideChar(codePage, 0, bytes, made, back, kPiece);
        if (again != count || memcmp(back, text + start, count * sizeof(wchar_t)) != 0) return false;
        start += count;
    }
    return true;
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
    wchar_t value[kEntryValueBufferSize];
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

bool readRunAs(const SectionValues& section) {
    return section.number(kRunAsKey) == 1;
}

WindowChoice readWindowChoice(const SectionValues& section) {
    switch (section.number(kWindowKey)) {
    case kWindowMinimized:
        return kWindowMinimized;
    case kWindowMaximized:
        return kWindowMaximized;
    default:
        return kWindowNormal;
    }
}

bool readEnabled(const SectionValues& section) {
    wchar_t value[kShortValueSize];
    if (section.text(kEnabledKey, value, kShortValueSize) == 0) return true;
    return !(value[0] >= L'0' && value[0] <= L'9' && section.number(kEnabledKey) == 0);
}

void SectionValues::read(const wchar_t* path, int n) {
    path_ = path;
    sectionName(n, section_);
    DWORD length = GetPrivateProfileSectionW(section_, lines_, kSectionBufferSize, path);
    // A section that does not fit comes back cut, as kSectionBufferSize - 2.
    whole_ = length < static_cast<DWORD>(kSectionBufferSize - 2);
    if (!whole_) lines_[0] = L'\0';
}

// What the profile functions may drop at a value's or a name's ends (Wine
// drops every white-space character and Ctrl+Z). Outside ASCII, any space
// of any script counts, and so does a byte-order mark: taken for a blank,
// a character only sends the value to the profile functions.
static bool isProfileBlank(wchar_t c) {
    if (c < 0x80)
        return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\x1a';
    WORD type = 0;
    return c == 0xFEFF || (GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & (C1_SPACE | C1_BLANK)) != 0);
}

static wchar_t asciiLower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool isPluginFile(const wchar_t* file) {
    for (const wchar_t* prefix = kPluginFolderPrefix; *prefix != L'\0'; ++prefix, ++file) {
        if (asciiLower(*file) != asciiLower(*prefix)) return false;
    }
    return true;
}

bool SectionValues::find(const wchar_t* name, const wchar_t*& value, int& length) const {
    value = nullptr;
    length = 0;
    if (!whole_) return false;
    int nameLength = lstrlenW(name);
    for (const wchar_t* line = lines_; *line != L'\0'; line += lstrlenW(line) + 1) {
        const wchar_t* equals = line;
        while (*equals != L'\0' && *equals != L'=') ++equals;
        const wchar_t* start = line;
        const wchar_t* end = equals;
        while (start < end && isProfileBlank(*start)) ++start;
        while (end > start && isProfileBlank(end[-1])) --end;
        // The profile functions may match a name outside ASCII to one of
        // ours by rules of their own (case and width): any such name is
        // left to them.
        for (const wchar_t* c = start; c < end; ++c) {
            if (*c >= 0x80) return false;
        }
        if (end - start != nameLength) continue;
        bool same = true;
        for (int i = 0; i < nameLength && same; ++i) same = asciiLower(start[i]) == asciiLower(name[i]);
        if (!same) continue;
        // The first line of the name counts, as for the profile functions;
        // one they may read otherwise is left to them.
        if (*equals != L'=' || start != line || end != equals) return false;
        value = equals + 1;
        length = lstrlenW(value);
        if (length == 0) return true;
        wchar_t first = value[0];
        return !isProfileBlank(first) && !isProfileBlank(value[length - 1]) && first != L'"' && first != L'\'';
    }
    return true;
}

int SectionValues::text(const wchar_t* name, wchar_t* out, int size) const {
    const wchar_t* value;
    int length;
    if (size <= 0) return 0;
    // Cut short, a value would have to end where they cut it.
    if (!find(name, value, length) || length >= size) {
        return static_cast<int>(GetPrivateProfileStringW(section_, name, L"", out, size, path_));
    }
    if (length > 0) CopyMemory(out, value, length * sizeof(wchar_t));
    out[length] = L'\0';
    return length;
}

int SectionValues::number(const wchar_t* name) const {
    const wchar_t* value;
    int length;
    if (find(name, value, length)) {
        if (length == 0) return 0;
        // Plain decimal digits that cannot overflow read alike everywhere;
        // signs, leading zeros (a base?), other bases and trailing text are
        // left to the system.
        bool digits = length <= 9 && (value[0] != L'0' || length == 1);
        int result = 0;
        for (int i = 0; i < length && digits; ++i) {
            digits = value[i] >= L'0' && value[i] <= L'9';
            result = result * 10 + (value[i] - L'0');
        }
        if (digits) return result;
    }
    return static_cast<int>(GetPrivateProfileIntW(section_, name, 0, path_));
}

static void formatDecimal(unsigned value, wchar_t* out) {
    wchar_t digits[kShortValueSize];
    int count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    out[count] = L'\0';
}

void sectionName(int n, wchar_t out[kShortValueSize]) {
    formatDecimal(static_cast<unsigned>(n), out);
}

void formatKeyValue(int key, wchar_t out[kShortValueSize]) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        out[0] = static_cast<wchar_t>(key);
        out[1] = L'\0';
        return;
    }
    out[0] = L'#';
    formatDecimal(static_cast<unsigned>(key), out + 1);
}

int parseKeyValue(const wchar_t* value) {
    if (value[0] != L'#') {
        if (value[0] < 0x80) return value[0];
        // A hand-written character outside ASCII names the key it always
        // named: the first byte of its code-page form.
        char bytes[8];
        int made = WideCharToMultiByte(CP_ACP, 0, value, IS_HIGH_SURROGATE(value[0]) ? 2 : 1, bytes, sizeof bytes,
                                       nullptr, nullptr);
        return made > 0 ? static_cast<unsigned char>(bytes[0]) : '?';
    }
    int key = 0;
    for (const wchar_t* p = value + 1; *p >= L'0' && *p <= L'9'; ++p) {
        // No virtual-key code is this large; saturate rather than overflow,
        // so the entry is kept (and written back) instead of ending the table.
        if (key <= 0xFFFF) key = key * 10 + (*p - L'0');
        if (key > 0xFFFF) key = 0xFFFF;
    }
    return key;
}

static bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

bool valueNeedsQuoting(const wchar_t* value, int length) {
    if (length == 0) return false;
    if (isBlank(value[0]) || isBlank(value[length - 1])) return true;
    wchar_t first = value[0];
    return length >= 2 && (first == L'"' || first == L'\'') && value[length - 1] == first;
}

// Ordinal comparison ignoring case, as the file system compares names:
// Vista and later have it; before them, both are upper-cased character by
// character and compared as they are.
using CompareOrdinalFunction = int(WINAPI*)(LPCWSTR, int, LPCWSTR, int, BOOL);

bool samePathText(const wchar_t* a, const wchar_t* b) {
    CompareOrdinalFunction compare =
        systemFunction<CompareOrdinalFunction>(GetModuleHandleW(L"kernel32.dll"), "CompareStringOrdinal");
    if (compare != nullptr) return compare(a, -1, b, -1, TRUE) == CSTR_EQUAL;
    int length = lstrlenW(a);
    if (length != lstrlenW(b)) return false;
    for (int i = 0; i < length; ++i) {
        wchar_t x = a[i], y = b[i];
        CharUpperBuffW(&x, 1);
        CharUpperBuffW(&y, 1);
        if (x != y) return false;
    }
    return true;
}
