// The settings file qzTamlo.ini: where it lives and how its values are spelt.
// Shared by the launcher and the editor; nothing here allocates memory, so the
// launcher can use it under its no-allocation rule.
#pragma once

#include <windows.h>

// The settings file, beside the programs. Both programs spell it this way;
// the file system does not tell the spellings apart.
constexpr wchar_t kSettingsFileName[] = L"qztamlo.ini";

// Places in each program's entry table; sections 1..30 of the file.
constexpr int kMaxEntries = 30;

// Keys of an entry section.
constexpr const wchar_t kKeyKey[] = L"Key";
constexpr const wchar_t kShiftKey[] = L"Shift";
constexpr const wchar_t kFileKey[] = L"File";
constexpr const wchar_t kDirKey[] = L"Dir";
constexpr const wchar_t kParamKey[] = L"Param";
constexpr const wchar_t kTitleKey[] = L"Title";
// Written after Title, and only when not kStartAnother: a file whose user
// never chose stays as it was, and an older launcher ignores the key.
constexpr const wchar_t kRunningKey[] = L"Running";
// Written after Running in this order, each only when not its default,
// for the same reasons: "1" starts the entry as administrator; the window
// choice below; "0" turns the entry off.
constexpr const wchar_t kRunAsKey[] = L"RunAs";
constexpr const wchar_t kWindowKey[] = L"Window";
constexpr const wchar_t kEnabledKey[] = L"Enabled";

// A plug-in entry's File: this folder, beside the programs, and the
// plug-in's file name, as the editor writes it.
constexpr wchar_t kPluginFolderPrefix[] = L"Plugins\\";
// Whether an entry's File names a plug-in (the folder in any case).
bool isPluginFile(const wchar_t* file);

// What an entry's key does while a window of the entry is open, as stored
// under "Running".
enum RunningChoice {
    kStartAnother = 0,    // start it again, as if none were open
    kShowWindow = 1,      // bring its window to the front (cycling through several)
    kShowOrMinimize = 2,  // as kShowWindow, but minimize its only window when it is in front
};

// How the started program is asked to show its first window, as stored
// under "Window". Many programs follow the request; some ignore it.
enum WindowChoice {
    kWindowNormal = 0,     // as the program shows itself
    kWindowMinimized = 1,  // minimized, the window in front keeping the keyboard
    kWindowMaximized = 2,  // maximized
};

// The editor reads every value through a buffer of this size, and every
// program an entry's Key.
constexpr int kEntryValueBufferSize = 1024;

// Room for a section name or a stored key value ("#" and up to ten digits).
constexpr int kShortValueSize = 16;

// Modifier byte of the hotkey control, as stored under "Shift"; its flag 8
// marks an extended key and names no modifier.
constexpr int kHotkeyShift = 1;
constexpr int kHotkeyCtrl = 2;
constexpr int kHotkeyAlt = 4;
constexpr int kHotkeyExtended = 8;

// RegisterHotKey flags for a stored modifier byte: MOD_WIN always, plus
// MOD_SHIFT, MOD_CONTROL and MOD_ALT as flagged; the extended-key flag names
// no modifier and adds nothing. The launcher registers its hotkeys this way,
// and the editor checks a key the way the launcher will register it.
unsigned registrationModifiers(int shiftByte);

// Windows locks the screen on Windows+L whatever a program registers or
// hooks: the key goes to the lock before any hook could swallow it. Windows
// names Windows+L alone; with Ctrl, Alt or Shift as well the chord is an
// ordinary one. The editor does not accept the lock chord and the launcher
// never takes it over.
constexpr int kLockKey = 'L';
bool isLockChord(unsigned keyCode, unsigned registrationFlags);

// An unassigned virtual-key code: the launcher presses and releases it
// when it takes over a key while the Windows key is down, so that Windows
// does not open the Start menu. No key of the user's: the assistant lets it
// pass, the editor refuses it and the launcher never binds it, or every
// mask would press that entry's key.
constexpr int kMaskKey = 0xE8;

// Room, in characters, for any path the programs build or hand on, and
// for every value the editor reads: a longer path is refused with the
// program's box, never cut.
constexpr int kPathSize = 1024;

// Position of the last backslash in a path, or -1.
int lastBackslash(const wchar_t* text);

// modulePath cut after its last backslash, followed by fileName, into out.
// False (and out empty) when the result would not fit in outSize characters.
bool pathBeside(const wchar_t* modulePath, const wchar_t* fileName, wchar_t* out, int outSize);

// The running executable's folder followed by fileName. False (and out empty)
// when the executable's path or the result does not fit in outSize characters.
bool settingsFilePath(const wchar_t* fileName, wchar_t* out, int outSize);

// The running executable's folder, ending in a backslash; false (and out
// empty) as for settingsFilePath.
bool programFolder(wchar_t* out, int outSize);

// The file functions take a path of MAX_PATH characters or more only in
// the form that skips the old length check: "\\?\C:\..." or
// "\\?\UNC\server\share\...". A full path that long is written into out
// in that form, "." and ".." resolved; any other is copied as it is. False (and out empty) when the
// result does not fit in outSize characters. The shell and the icon
// functions take the plain path.
bool extendedPath(const wchar_t* path, wchar_t* out, int outSize);

// Room for the extended form of a path of kPathSize characters.
constexpr int kExtendedPathSize = kPathSize + 8;

// A path in the form the file functions take, for one call:
// CreateFileW(FilePath(path).text, ...). A path too long for it reads as
// "", which every file function refuses.
struct FilePath {
    explicit FilePath(const wchar_t* path) { extendedPath(path, text, kExtendedPathSize); }
    wchar_t text[kExtendedPathSize];
};

// True when text survives the system's code page unchanged: no character
// is replaced by "?" or by a look-alike. Where that code page is UTF-8,
// only ASCII fits: the file is read elsewhere in other code pages.
bool fitsCodePage(const wchar_t* text);
bool fitsCodePage(const wchar_t* text, UINT codePage);

// path in its plain form when it is in the long one ("\\?\C:\..." and
// "\\?\UNC\server\..."), changed in place; any other path stays.
void plainPath(wchar_t* path);

// Whether two paths name the same file by their text: ordinal, ignoring
// case, as the file system compares names (so "é" and "e" with its
// combining accent differ, as they do on the disk).
bool samePathText(const wchar_t* a, const wchar_t* b);

// Room, in characters, for one entry section read whole: its values at the
// longest the editor reads (kEntryValueBufferSize) with their names.
constexpr int kSectionBufferSize = 8 * 1024;

// One section of the settings file, read with a single profile call; each
// value is then given exactly as the profile functions give it. Under Wine
// every profile call opens the file anew (about a quarter of a millisecond),
// so 30 entries read value by value cost 120 of them. What the section's
// text cannot settle for certain is asked of the profile functions after
// all: a value with blanks or a quotation mark at its ends (which they
// drop), a name with blanks around it or without "=", a value too long for
// the caller's buffer, a section too long for this one's.
// Every program reads the table through this.
class SectionValues {
public:
    // Reads section n of the file at path, which must outlive this.
    void read(const wchar_t* path, int n);
    // GetPrivateProfileStringW(section, name, L"", out, size, path): the
    // value's length.
    int text(const wchar_t* name, wchar_t* out, int size) const;
    // GetPrivateProfileIntW(section, name, 0, path).
    int number(const wchar_t* name) const;

private:
    // The first line of that name: its value (null without one) and
    // length. False when the profile functions must be asked.
    bool find(const wchar_t* name, const wchar_t*& value, int& length) const;

    const wchar_t* path_ = nullptr;
    wchar_t section_[kShortValueSize] = {};
    wchar_t lines_[kSectionBufferSize];
    bool whole_ = false;
};

// Key code and modifier byte of an entry's section: false when its Key is
// empty or reads as code 0, which ends the table. Every program reads the
// table's keys through this.
bool readEntryKey(const SectionValues& section, int& key, int& shift);

// An entry's "Running", read as its Shift is: missing, unreadable or any
// number but 1 and 2 reads as kStartAnother.
RunningChoice readRunningChoice(const SectionValues& section);

// The other choices, read the same way: a missing, unreadable or unknown
// value reads as the default (a normal start, a normal window, on). An
// entry is off only for a value that reads as the number 0 and starts with
// a digit ("0", "00"): "no" or "" leave it on.
bool readRunAs(const SectionValues& section);
WindowChoice readWindowChoice(const SectionValues& section);
bool readEnabled(const SectionValues& section);

// Section name of entry number n: n in decimal.
void sectionName(int n, wchar_t out[kShortValueSize]);

// Stored form of a key code: letters and digits as the character, else "#%d".
void formatKeyValue(int key, wchar_t out[kShortValueSize]);

// Key code of a stored value: "" gives 0, "#" and digits the number ("#" alone
// gives 0, digits stop at the first non-digit, 65535 at most), else the
// first byte of the value in the system's code page, unsigned.
int parseKeyValue(const wchar_t* value);

// The profile functions drop one pair of quotation marks around a value and
// the blanks at its ends when reading it back. A value that would lose
// something that way is written inside one more pair of double quotation
// marks; everything else is written as it stands.
bool valueNeedsQuoting(const wchar_t* value, int length);
