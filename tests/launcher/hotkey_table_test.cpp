// The launcher's table rules, called directly: modifier translation, loading
// into the fixed table and pool, and the path handed to the shell.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "hotkeys.h"
#include "launcher_constants.h"
#include "module_folder.h"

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
        return readHotkeyTable(path.c_str());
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
    EXPECT_STREQ(hotkeyTable[0].file, "notepad.exe");
    EXPECT_STREQ(hotkeyTable[0].dir, "C:\\ソ");
    EXPECT_STREQ(hotkeyTable[0].param, "a b");
    EXPECT_EQ(hotkeyTable[1].keyCode, UINT(VK_F1));
    EXPECT_EQ(hotkeyTable[1].modifiers, UINT(MOD_WIN | MOD_CONTROL | MOD_ALT));
    EXPECT_STREQ(hotkeyTable[1].dir, "");
    EXPECT_EQ(hotkeyTable[2].keyCode, 0u);
}

TEST_F(TableFile, ThirtyPlacesAtMostAndSection31IsIgnored) {
    std::string bytes;
    for (int n = 1; n <= 31; ++n) bytes += entrySection(n, "#" + std::to_string(64 + n), "f" + std::to_string(n));
    ASSERT_EQ(read(bytes), kMaxEntries);
    EXPECT_STREQ(hotkeyTable[29].file, "f30");
}

TEST_F(TableFile, ThirtyEntriesOfTheLongestTextsAllFitWhole) {
    // 600 bytes are cut to the 511 the launcher reads: every entry holds
    // the most it can, and each text is different, so none is overwritten.
    std::string bytes;
    for (int n = 1; n <= 30; ++n) {
        std::string tail = std::string(600, 'a' + n % 26);
        bytes += entrySection(n, "#" + std::to_string(64 + n), "f" + tail, "d" + tail, "p" + tail);
    }
    ASSERT_EQ(read(bytes), kMaxEntries);
    for (int n = 1; n <= 30; ++n) {
        std::string text(510, 'a' + n % 26);
        EXPECT_EQ(std::string(hotkeyTable[n - 1].file), "f" + text) << n;
        EXPECT_EQ(std::string(hotkeyTable[n - 1].dir), "d" + text) << n;
        EXPECT_EQ(std::string(hotkeyTable[n - 1].param), "p" + text) << n;
    }
}

TEST_F(TableFile, AReloadReplacesTheWholeTable) {
    std::string bytes;
    for (int n = 1; n <= 10; ++n) bytes += entrySection(n, std::to_string(n % 10), "old");
    ASSERT_EQ(read(bytes), 10);
    ASSERT_EQ(read(entrySection(1, "Q", "new")), 1);
    EXPECT_STREQ(hotkeyTable[0].file, "new");
    EXPECT_EQ(hotkeyTable[1].keyCode, 0u);
    EXPECT_EQ(read(""), 0);
    EXPECT_EQ(hotkeyTable[0].keyCode, 0u);
}

// What the launcher hands to the shell for an entry's file: a relative
// file beside the launcher by its full path there, whatever the current
// folder is; anything else as stored.
TEST(EntryFilePath, RelativeFilesBesideTheLauncherAreOpenedThere) {
    TempFolder folder{"entrypath"};
    CreateDirectoryA(folder.file("Plugins").c_str(), nullptr);
    harness::writeFile(folder.file("Plugins\\Fade60.exe"), "MZ");
    harness::writeFile(folder.file("ソ.txt"), "x");
    std::string launcherFolder = folder.path() + "\\";
    struct Case {
        const char* stored;
        std::string handed;
    } cases[] = {
        {"Plugins\\Fade60.exe", folder.file("Plugins\\Fade60.exe")},
        {"ソ.txt", folder.file("ソ.txt")},
        {"Plugins\\Missing.exe", "Plugins\\Missing.exe"},
        {"notepad.exe", "notepad.exe"},
        {"C:\\windows\\notepad.exe", "C:\\windows\\notepad.exe"},
        {"\\\\server\\share\\a.exe", "\\\\server\\share\\a.exe"},
        {"", ""},
    };
    char out[MAX_PATH];
    for (const Case& c : cases) EXPECT_EQ(pathInModuleFolder(c.stored, launcherFolder.c_str(), out, MAX_PATH), c.handed) << c.stored;

    // A folder too deep to hold the file name: passed on as stored, never cut.
    std::string deep = "C:\\" + std::string(240, 'd') + "\\";
    EXPECT_STREQ(pathInModuleFolder("Plugins\\Fade60.exe", deep.c_str(), out, MAX_PATH), "Plugins\\Fade60.exe");
}

}  // namespace
