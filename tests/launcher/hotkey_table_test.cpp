// The launcher's table rules, called directly: modifier translation, loading
// into the fixed table and pool, and the path handed to the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harness.h"
#include "hotkeys.h"
#include "launcher_constants.h"
#include "module_folder.h"
#include "unicode_settings.h"

using harness::TempFolder;

namespace {

TEST(RegistrationModifiers, WindowsKeyAlwaysAndTheExtendedFlagNever) {
    struct Case {
        int stored;
        UINT flags;
    } cases[] = {
        {0, MOD_WIN},
        {1, MOD_WIN | MOD_SHIFT},
        {2, MOD_WIN | MOD_CONTROL},
        {4, MOD_WIN | MOD_ALT},
        {6, MOD_WIN | MOD_CONTROL | MOD_ALT},
        {8, MOD_WIN},
        {10, MOD_WIN | MOD_CONTROL},
        {15, MOD_WIN | MOD_SHIFT | MOD_CONTROL | MOD_ALT},
    };
    for (const Case& c : cases) EXPECT_EQ(registrationModifiers(c.stored), c.flags) << c.stored;
    EXPECT_EQ(registrationModifiers(0), 8u);
    EXPECT_EQ(registrationModifiers(2), 10u);
    EXPECT_EQ(registrationModifiers(6), 11u);
}

class TableFile : public ::testing::Test {
protected:
    TempFolder folder{"table"};
    std::string path = folder.file("qzTamlo.ini");

    int read(const std::string& bytes) {
        harness::writeFile(path, bytes);
        return readHotkeyTable(harness::widen(path).c_str());
    }
};


std::string entrySection(int n, const std::string& key, const std::string& file, const std::string& dir = "",
                         const std::string& param = "", const std::string& shift = "0") {
    return "[" + std::to_string(n) + "]\r\nKey=" + key + "\r\nShift=" + shift + "\r\nFile=" + file + "\r\nDir=" + dir +
           "\r\nParam=" + param + "\r\n";
}

TEST_F(TableFile, EntriesFillThePlacesInOrderWithTheirTexts) {
    ASSERT_EQ(read(entrySection(1, "N", "notepad.exe", "C:\\ソ", "a b") + entrySection(2, "#112", "x", "", "", "6") +
                   entrySection(3, "#", "never")),
              2);
    EXPECT_EQ(hotkeyTable[0].keyCode, UINT('N'));
    EXPECT_EQ(hotkeyTable[0].modifiers, UINT(MOD_WIN));
    EXPECT_STREQ(hotkeyTable[0].file, L"notepad.exe");
    EXPECT_STREQ(hotkeyTable[0].dir, L"C:\\ソ");
    EXPECT_STREQ(hotkeyTable[0].param, L"a b");
    EXPECT_EQ(hotkeyTable[1].keyCode, UINT(VK_F1));
    EXPECT_EQ(hotkeyTable[1].modifiers, UINT(MOD_WIN | MOD_CONTROL | MOD_ALT));
    EXPECT_STREQ(hotkeyTable[1].dir, L"");
    EXPECT_EQ(hotkeyTable[2].keyCode, 0u);
}

// A file the editor stored in UTF-16 (a text outside the code page): every
// text reaches the table as it is, the surrogate pair of the emoji too.
TEST_F(TableFile, TextsOfAUnicodeFileOutsideTheCodePageAreKeptExactly) {
    const std::wstring outside = harness::kOutsideCodePage;
    const std::wstring file = L"C:\\" + outside + L"\\" + outside + L".exe";
    const std::wstring dir = L"C:\\" + outside;
    const std::wstring param = L"\"" + outside + L"\" ソ";
    ASSERT_EQ(read(unicodeSettings(sectionW(1, L"N", 0, file, dir, param) + L"[2]\r\nKey=\r\n")), 1);
    EXPECT_EQ(hotkeyTable[0].keyCode, UINT('N'));
    EXPECT_EQ(std::wstring(hotkeyTable[0].file), file);
    EXPECT_EQ(std::wstring(hotkeyTable[0].dir), dir);
    EXPECT_EQ(std::wstring(hotkeyTable[0].param), param);
}

TEST_F(TableFile, ThirtyPlacesAtMostAndSection31IsIgnored) {
    std::string bytes;
    for (int n = 1; n <= 31; ++n) bytes += entrySection(n, "#" + std::to_string(64 + n), "f" + std::to_string(n));
    ASSERT_EQ(read(bytes), kMaxEntries);
    EXPECT_STREQ(hotkeyTable[29].file, L"f30");
}

// Every text is kept whole, up to the 1023 characters the editor keeps; the
// pool holds an average of 511 per text, and the entry whose texts no
// longer fit is left out with those after it, never cut.
TEST_F(TableFile, TextsAreKeptWholeAndAnEntryWithoutRoomIsLeftOut) {
    std::string bytes;
    for (int n = 1; n <= 30; ++n) {
        std::string tail = std::string(n <= 8 ? 1022 : 300, 'a' + n % 26);
        bytes += entrySection(n, "#" + std::to_string(64 + n), "f" + tail, "d" + tail, "p" + tail);
    }
    ASSERT_EQ(read(bytes), kMaxEntries);
    for (int n = 1; n <= 30; ++n) {
        std::wstring text(n <= 8 ? 1022 : 300, static_cast<wchar_t>(L'a' + n % 26));
        EXPECT_EQ(std::wstring(hotkeyTable[n - 1].file), L"f" + text) << n;
        EXPECT_EQ(std::wstring(hotkeyTable[n - 1].dir), L"d" + text) << n;
        EXPECT_EQ(std::wstring(hotkeyTable[n - 1].param), L"p" + text) << n;
    }
    // 1023 characters in each text of every entry: 15 entries fit whole.
    bytes.clear();
    for (int n = 1; n <= 30; ++n) {
        std::string tail = std::string(1022, 'a' + n % 26);
        bytes += entrySection(n, "#" + std::to_string(64 + n), "f" + tail, "d" + tail, "p" + tail);
    }
    int read15 = read(bytes);
    EXPECT_EQ(read15, 15);
    for (int n = 1; n <= read15; ++n)
        EXPECT_EQ(std::wstring(hotkeyTable[n - 1].param), L"p" + std::wstring(1022, static_cast<wchar_t>(L'a' + n % 26)));
}

TEST_F(TableFile, AReloadReplacesTheWholeTable) {
    std::string bytes;
    for (int n = 1; n <= 10; ++n) bytes += entrySection(n, std::to_string(n % 10), "old");
    ASSERT_EQ(read(bytes), 10);
    ASSERT_EQ(read(entrySection(1, "Q", "new")), 1);
    EXPECT_STREQ(hotkeyTable[0].file, L"new");
    EXPECT_EQ(hotkeyTable[1].keyCode, 0u);
    EXPECT_EQ(read(""), 0);
    EXPECT_EQ(hotkeyTable[0].keyCode, 0u);
}

// The choices are read with the entry; an entry that is off keeps its
// place, so that its number and those of the entries behind it stay their
// hotkey identifiers.
TEST_F(TableFile, ChoicesAreReadAndAnEntryThatIsOffKeepsItsPlace) {
    ASSERT_EQ(read(entrySection(1, "A", "a") + "RunAs=1\r\nWindow=2\r\n" + entrySection(2, "B", "b") +
                   "Enabled=0\r\nWindow=1\r\n" + entrySection(3, "C", "c") +
                   "RunAs=yes\r\nWindow=9\r\nEnabled=no\r\n" + entrySection(4, "D", "d")),
              4);
    struct Case {
        const wchar_t* file;
        bool runAs;
        WindowChoice window;
        bool enabled;
    } cases[] = {
        {L"a", true, kWindowMaximized, true},
        {L"b", false, kWindowMinimized, false},
        {L"c", false, kWindowNormal, true},
        {L"d", false, kWindowNormal, true},
    };
    for (int p = 0; p < 4; ++p) {
        const Case& c = cases[p];
        EXPECT_STREQ(hotkeyTable[p].file, c.file);
        EXPECT_EQ(hotkeyTable[p].runAs, c.runAs) << p;
        EXPECT_EQ(hotkeyTable[p].window, c.window) << p;
        EXPECT_EQ(hotkeyTable[p].enabled, c.enabled) << p;
    }
}

// The show command and verb of a start: a plug-in is always shown
// normally and never run as administrator.
TEST(StartRules, ShowCommandAndVerbFollowTheChoicesExceptForPlugIns) {
    struct Case {
        WindowChoice window;
        bool plugin;
        int show;
    } shows[] = {
        {kWindowNormal, false, SW_SHOW},
        {kWindowMinimized, false, SW_SHOWMINNOACTIVE},
        {kWindowMaximized, false, SW_SHOWMAXIMIZED},
        {kWindowNormal, true, SW_SHOW},
        {kWindowMinimized, true, SW_SHOW},
        {kWindowMaximized, true, SW_SHOW},
    };
    for (const Case& c : shows) EXPECT_EQ(startShowCommand(c.window, c.plugin), c.show) << c.window << c.plugin;
    EXPECT_STREQ(startVerb(true, false), L"runas");
    EXPECT_EQ(startVerb(false, false), nullptr);
    EXPECT_EQ(startVerb(true, true), nullptr);
    EXPECT_EQ(startVerb(false, true), nullptr);
    EXPECT_FALSE(startFailureShowsBox(ERROR_CANCELLED));
    EXPECT_TRUE(startFailureShowsBox(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(startFailureShowsBox(ERROR_ACCESS_DENIED));
}

// A text is expanded whole or not at all: a result with exactly the room
// it needs is kept, one character more is refused, never cut.
TEST(StartRules, AnExpandedTextIsKeptWholeOrRefused) {
    harness::EnvironmentVariable five("ORVEX_T_FIVE", "12345");
    wchar_t out[16];
    const wchar_t* plain = L"C:\\no variables";
    EXPECT_EQ(expandedText(plain, out, 16), plain);
    struct Case {
        const wchar_t* text;
        int room;
        const wchar_t* expanded;  // null: refused
    } cases[] = {
        {L"a%ORVEX_T_FIVE%b", 8, L"a12345b"},
        {L"a%ORVEX_T_FIVE%b", 7, nullptr},
        {L"%ORVEX_UNDEFINED_X%", 16, nullptr},
        {L"%ORVEX_UNDEF%", 16, L"%ORVEX_UNDEF%"},
        {L"%ORVEX_T_FIVE%-100%", 16, L"12345-100%"},
        {L"%", 16, L"%"},
    };
    for (const Case& c : cases) {
        const wchar_t* got = expandedText(c.text, out, c.room);
        if (c.expanded == nullptr) {
            EXPECT_EQ(got, nullptr) << harness::utf8Of(c.text);
        } else {
            ASSERT_EQ(got, out) << harness::utf8Of(c.text);
            EXPECT_STREQ(out, c.expanded);
        }
    }
}

// What the launcher hands to the shell for an entry's file: a relative
// file beside the launcher by its full path there, whatever the current
// folder is; anything else as stored.
TEST(EntryFilePath, RelativeFilesBesideTheLauncherAreOpenedThere) {
    TempFolder folder{"entrypath"};
    CreateDirectoryA(folder.file("Plugins").c_str(), nullptr);
    harness::writeFile(folder.file("Plugins\\Fade60.exe"), "MZ");
    harness::writeFile(folder.file("ソ.txt"), "x");
    std::wstring launcherFolder = harness::widen(folder.path()) + L"\\";
    struct Case {
        const wchar_t* stored;
        std::string handed;
    } cases[] = {
        {L"Plugins\\Fade60.exe", folder.file("Plugins\\Fade60.exe")},
        {L"ソ.txt", folder.file("ソ.txt")},
        {L"Plugins\\Missing.exe", "Plugins\\Missing.exe"},
        {L"notepad.exe", "notepad.exe"},
        {L"C:\\windows\\notepad.exe", "C:\\windows\\notepad.exe"},
        {L"\\\\server\\share\\a.exe", "\\\\server\\share\\a.exe"},
        {L"", ""},
    };
    wchar_t out[kPathSize];
    for (const Case& c : cases)
        EXPECT_EQ(pathInModuleFolder(c.stored, launcherFolder.c_str(), out, kPathSize), harness::widen(c.handed))
            << c.handed;

    // A folder too deep to hold the file name: passed on as stored, never cut.
    std::wstring deep = L"C:\\" + std::wstring(kPathSize - 10, L'd') + L"\\";
    EXPECT_STREQ(pathInModuleFolder(L"Plugins\\Fade60.exe", deep.c_str(), out, kPathSize), L"Plugins\\Fade60.exe");
}

// The launcher's paths have room for kPathSize characters: its own path as
// long as that, or a folder that leaves no room for the editor's name, is
// refused (with the box) rather than cut. Wine starts no program from a
// path beyond MAX_PATH, so this is seen on the rule only.
TEST(LauncherPaths, AFolderTooDeepForTheEditorsNameIsRefused) {
    const std::wstring editorName = L"qzOVXset.exe";
    auto ownPathIn = [](size_t folderLength) {
        std::wstring folder = L"C:";
        while (folder.size() < folderLength) folder += L"\\" + std::wstring(std::min<size_t>(60, folderLength - folder.size() - 1), L'd');
        return folder + L"\\qztamlo.exe";
    };
    struct Case {
        size_t folderLength;
        bool built;
    } cases[] = {
        {MAX_PATH + 40, true},
        {kPathSize - 1 - editorName.size() - 1, true},
        {kPathSize - 1 - editorName.size(), false},
        {kPathSize + 100, false},
    };
    for (const Case& c : cases) {
        std::wstring own = ownPathIn(c.folderLength);
        ASSERT_EQ(own.size(), c.folderLength + 12);
        EXPECT_EQ(buildLauncherPaths(own.c_str()), c.built) << c.folderLength;
    }
}

}  // namespace
