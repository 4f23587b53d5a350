// The settings file format: key spelling, paths, and whole tables written
// through the real profile functions and read back byte for byte.
#include <gtest/gtest.h>

#include "entry_file.h"
#include "harness.h"

using harness::readFile;
using harness::TempFolder;
using harness::writeFile;

namespace {

struct KeyForm {
    int code;
    const char* stored;
};

TEST(KeyValue, WritesLettersAndDigitsAsOneCharacterAndTheRestAsNumber) {
    const KeyForm forms[] = {{'A', "A"}, {'N', "N"}, {'Z', "Z"}, {'0', "0"}, {'9', "9"},
                             {VK_F1, "#112"}, {'a', "#97"}, {VK_LEFT, "#37"}, {VK_OEM_1, "#186"}, {1, "#1"}};
    for (const KeyForm& form : forms) {
        char out[kShortValueSize];
        formatKeyValue(form.code, out);
        EXPECT_STREQ(out, form.stored) << form.code;
        EXPECT_EQ(parseKeyValue(out), form.code) << form.stored;
    }
}

TEST(KeyValue, ReadsEveryStoredForm) {
    const KeyForm forms[] = {
        {0, ""},        {0, "#"},       {0, "#0"},      {'a', "a"},  // lower case is another key
        {'N', "Nabc"},  {12, "#12x"},   {0, "#x12"},    {0xFFFF, "#99999999999999999999"},
        {0x83, "\x83\x5C"},  // a Shift-JIS lead byte, taken unsigned
    };
    for (const KeyForm& form : forms) EXPECT_EQ(parseKeyValue(form.stored), form.code) << form.stored;
}

TEST(Paths, LastBackslashSkipsShiftJisSecondBytes) {
    struct Case {
        const char* text;
        int position;
    } cases[] = {
        {"", -1},
        {"abc", -1},
        {"C:\\a\\b.exe", 4},
        {"C:\\ソフト\\", 9},          // ソ is 83 5C
        {"C:\\表\\ソ", 5},            // 表 is 95 5C: the separator sits between them
        {"ソ", -1},
        {"C:\\dir\\表", 6},
    };
    for (const Case& c : cases) EXPECT_EQ(lastBackslash(c.text), c.position) << c.text;
}

TEST(Paths, BesideTheModuleOrRefusedWhenTooLong) {
    char out[32];
    EXPECT_TRUE(pathBeside("C:\\ソフト\\qztamlo.exe", "qzTamlo.ini", out, sizeof out));
    EXPECT_STREQ(out, "C:\\ソフト\\qzTamlo.ini");
    EXPECT_TRUE(pathBeside("C:\\a\\b.exe", "01234567890123456789012345", out, sizeof out));  // 31 + 1 bytes
    EXPECT_FALSE(pathBeside("C:\\a\\b.exe", "012345678901234567890123456", out, sizeof out));
    EXPECT_STREQ(out, "");
}

TEST(Paths, SettingsFileLiesBesideTheRunningProgram) {
    char own[MAX_PATH];
    GetModuleFileNameA(nullptr, own, MAX_PATH);
    char path[MAX_PATH];
    ASSERT_TRUE(settingsFilePath("qztamlo.ini", path, MAX_PATH));
    std::string expected(own, lastBackslash(own) + 1);
    EXPECT_EQ(path, expected + "qztamlo.ini");
    char tiny[8];
    EXPECT_FALSE(settingsFilePath("qztamlo.ini", tiny, sizeof tiny));
}

TEST(Quoting, OnlyValuesTheProfileReaderWouldAlter) {
    struct Case {
        const char* value;
        bool quoted;
    } cases[] = {
        {"", false},           {"notepad.exe", false},  {"\"C:\\My Files\\a.txt\"", true},
        {"'x'", true},         {"\"a'", false},         {" lead", true},
        {"trail ", true},      {"\tab", true},          {"\"", false},
        {"a \"b\"", false},    {"\"a\" b", false},     {"メモ帳", false},
    };
    for (const Case& c : cases) EXPECT_EQ(valueNeedsQuoting(c.value, lstrlenA(c.value)), c.quoted) << c.value;
}

// A settings file in a fresh folder of its own.
class EntryFile : public ::testing::Test {
protected:
    TempFolder folder{"format"};
    std::string path = folder.file("qztamlo.ini");
    StoredEntry table[kMaxEntries];

    static StoredEntry entry(int key, int shift, const char* file, const char* title = "", const char* dir = "",
                             const char* param = "") {
        StoredEntry e;
        e.key = key;
        e.shift = shift;
        e.file = file;
        e.dir = dir;
        e.param = param;
        e.title = title;
        return e;
    }

    int load(StoredEntry* into) { return loadEntries(path.c_str(), into); }
};

TEST_F(EntryFile, OneEntryIsWrittenExactlyAsTheExample) {
    table[0] = entry('N', 0, "notepad.exe", "メモ帳");
    saveEntries(path.c_str(), table);
    EXPECT_EQ(readFile(path),
              "[1]\r\nKey=N\r\nShift=0\r\nFile=notepad.exe\r\nDir=\r\nParam=\r\nTitle=メモ帳\r\n"
              "[2]\r\nKey=\r\n");
    StoredEntry back[kMaxEntries];
    ASSERT_EQ(load(back), 1);
    EXPECT_EQ(back[0].key, 'N');
    EXPECT_EQ(back[0].title, "メモ帳");
}

TEST_F(EntryFile, EmptyTableIsOnlyTheTerminator) {
    saveEntries(path.c_str(), table);
    EXPECT_EQ(readFile(path), "[1]\r\nKey=\r\n");
    EXPECT_EQ(load(table), 0);
}

TEST_F(EntryFile, MissingFileReadsAsNoEntries) {
    EXPECT_EQ(load(table), 0);
    EXPECT_FALSE(harness::fileExists(path));
}

TEST_F(EntryFile, EveryValueReadsBackAsWritten) {
    table[0] = entry(VK_F1, 6, "C:\\Program Files\\ソフト\\表.exe", "表ソ", "C:\\ソ", "\"C:\\My Files\\a.txt\"");
    table[1] = entry('7', 10, " lead", "trail ", "'q'", "\t");
    table[2] = entry(VK_LEFT, 8, "\"", "a \"b\"", "", "x");
    saveEntries(path.c_str(), table);
    StoredEntry back[kMaxEntries];
    ASSERT_EQ(load(back), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].key, table[i].key) << i;
        EXPECT_EQ(back[i].shift, table[i].shift) << i;
        EXPECT_EQ(back[i].file, table[i].file) << i;
        EXPECT_EQ(back[i].dir, table[i].dir) << i;
        EXPECT_EQ(back[i].param, table[i].param) << i;
        EXPECT_EQ(back[i].title, table[i].title) << i;
    }
    // Only the values that need it gain a pair of quotation marks.
    std::string bytes = readFile(path);
    EXPECT_NE(bytes.find("Param=\"\"C:\\My Files\\a.txt\"\"\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("File=\" lead\"\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("File=\"\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Key=#112\r\nShift=6\r\n"), std::string::npos) << bytes;
}

TEST_F(EntryFile, ThirtyEntriesPutTheTerminatorIntoSection31) {
    for (int i = 0; i < kMaxEntries; ++i) table[i] = entry('A' + i % 26, 0, "f.exe");
    // Section 31 holds a key, which no reader may take.
    writeFile(path, "[31]\r\nKey=Q\r\nFile=x\r\n");
    saveEntries(path.c_str(), table);
    char value[16];
    GetPrivateProfileStringA("31", "Key", "?", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "");
    GetPrivateProfileStringA("30", "Key", "?", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "D");
    StoredEntry back[kMaxEntries];
    EXPECT_EQ(load(back), kMaxEntries);
}

TEST_F(EntryFile, FewerEntriesOverALongerFileLeaveTheRestBehindTheTerminator) {
    for (int i = 0; i < 10; ++i) table[i] = entry('0' + i, 0, "old.exe", "old");
    saveEntries(path.c_str(), table);
    for (int i = 3; i < 10; ++i) table[i] = StoredEntry();
    table[0].title = "new";
    saveEntries(path.c_str(), table);
    std::string bytes = readFile(path);
    EXPECT_NE(bytes.find("[1]\r\nKey=0\r\nShift=0\r\nFile=old.exe\r\nDir=\r\nParam=\r\nTitle=new\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("[4]\r\nKey=\r\nShift=0\r\nFile=old.exe\r\nDir=\r\nParam=\r\nTitle=old\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("[10]\r\nKey=9\r\n"), std::string::npos);
    StoredEntry back[kMaxEntries];
    EXPECT_EQ(load(back), 3);
}

TEST_F(EntryFile, ReadingStopsAtAGapAHashZeroOrAnEmptyKey) {
    struct Case {
        const char* file;
        int count;
    } cases[] = {
        {"[1]\r\nKey=A\r\n[2]\r\nKey=B\r\n[4]\r\nKey=D\r\n", 2},
        {"[1]\r\nKey=A\r\n[2]\r\nKey=#0\r\n[3]\r\nKey=C\r\n", 1},
        {"[1]\r\nKey=#\r\n[2]\r\nKey=B\r\n", 0},
        {"[1]\r\nKey=\r\n[2]\r\nKey=B\r\n", 0},
        {"[1]\r\nFile=a.exe\r\n[2]\r\nKey=B\r\n", 0},
        {"garbage\r\n\x01\x02=\r\n[1]\r\nKey=A\r\n", 1},
    };
    for (const Case& c : cases) {
        writeFile(path, c.file);
        StoredEntry back[kMaxEntries];
        EXPECT_EQ(load(back), c.count) << c.file;
    }
}

TEST_F(EntryFile, ShiftIsKeptAsTheSameNumber) {
    writeFile(path, "[1]\r\nKey=A\r\nShift=abc\r\n[2]\r\nKey=B\r\nShift=-3\r\n[3]\r\nKey=C\r\n");
    ASSERT_EQ(load(table), 3);
    EXPECT_EQ(table[0].shift, 0);
    EXPECT_EQ(table[1].shift, -3);
    EXPECT_EQ(table[2].shift, 0);
    saveEntries(path.c_str(), table);
    EXPECT_NE(readFile(path).find("[2]\r\nKey=B\r\nShift=-3\r\n"), std::string::npos);
}

TEST_F(EntryFile, AFreeSlotEndsWhatIsWritten) {
    table[0] = entry('A', 0, "a.exe");
    table[1] = entry('B', 0, "b.exe");
    table[3] = entry('D', 0, "d.exe");
    saveEntries(path.c_str(), table);
    std::string bytes = readFile(path);
    EXPECT_NE(bytes.find("[3]\r\nKey=\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("[4]"), std::string::npos);
}

TEST_F(EntryFile, LongValuesAreCutToTheReadBuffer) {
    table[0] = entry('A', 0, std::string(1500, 'x').c_str());
    saveEntries(path.c_str(), table);
    StoredEntry back[kMaxEntries];
    ASSERT_EQ(load(back), 1);
    EXPECT_EQ(back[0].file, std::string(kEntryValueBufferSize - 1, 'x'));
}

// Two programs saving one file at once (two sessions, two machines on a
// synchronised folder): each save writes a copy of its own, and the file
// ends as one of the two tables whole, never a mix or a half.
struct ConcurrentSave {
    const char* path;
    const StoredEntry* table;
    HANDLE go;
    DWORD error;
};

DWORD WINAPI saveWhenTold(void* parameter) {
    auto save = static_cast<ConcurrentSave*>(parameter);
    WaitForSingleObject(save->go, INFINITE);
    save->error = saveEntries(save->path, save->table);
    return 0;
}

TEST_F(EntryFile, TwoSavesAtOnceLeaveOneOfTheTwoTablesWhole) {
    StoredEntry first[kMaxEntries];
    StoredEntry second[kMaxEntries];
    for (int i = 0; i < kMaxEntries; ++i) first[i] = entry('A' + i % 26, 0, "first.exe", "first");
    for (int i = 0; i < 20; ++i) second[i] = entry('0' + i % 10, 2, "second.exe", "second", "C:\\d", "-p");
    const std::string base = "[1]\r\nKey=Q\r\nFile=base.exe\r\n[Other]\r\nKept=yes\r\n";
    writeFile(path, base);
    ASSERT_EQ(saveEntries(path.c_str(), first), 0u);
    const std::string firstBytes = readFile(path);
    writeFile(path, base);
    ASSERT_EQ(saveEntries(path.c_str(), second), 0u);
    const std::string secondBytes = readFile(path);
    ASSERT_NE(firstBytes, secondBytes);
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        writeFile(path, base);
        ResetEvent(go);
        ConcurrentSave saves[2] = {{path.c_str(), first, go, 1}, {path.c_str(), second, go, 1}};
        HANDLE threads[2];
        for (int t = 0; t < 2; ++t) threads[t] = CreateThread(nullptr, 0, saveWhenTold, &saves[t], 0, nullptr);
        SetEvent(go);
        WaitForMultipleObjects(2, threads, TRUE, INFINITE);
        for (HANDLE thread : threads) CloseHandle(thread);
        EXPECT_EQ(saves[0].error, 0u);
        EXPECT_EQ(saves[1].error, 0u);
        std::string left = readFile(path);
        EXPECT_TRUE(left == firstBytes || left == secondBytes) << left;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(folder.file("qzt*.tmp").c_str(), &found);
        EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a copy was left: " << found.cFileName;
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
    }
    CloseHandle(go);
}

// A section read whole gives every value exactly as the profile functions
// give it one by one, whatever the file holds: the section's lines are
// taken only where they are sure to give the same.
TEST(SectionValues, GiveWhatTheProfileFunctionsGiveForEveryKeyAndBufferSize) {
    const std::string longValue = std::string(510, 'x') + "表ソ" + std::string(600, 'y');
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"plain", "[1]\r\nKey=N\r\nShift=2\r\nFile=C:\\ソフト\\表.exe\r\nDir=C:\\\r\nParam=a=b\r\nTitle=メモ帳\r\n"},
        {"blanks around names and values",
         "[1]\r\n Key = N \r\nShift =\t6\r\nFile= a.exe\r\n\tDir=d  \r\nTitle =  a b  \r\n"},
        {"quotation marks", "[1]\r\nKey=\"N\"\r\nFile='x'\r\nDir=\"a\"b\r\nParam=\"\"\"\r\n"
                            "Title=\"  padded  \"\r\nShift=\"4\"\r\n"},
        {"names in other cases", "[1]\r\nKEY=N\r\nsHiFt=2\r\ntitle=t\r\nFILE=f.exe\r\n"},
        {"a name twice", "[1]\r\nKey=N\r\nTitle=first\r\nTitle=second\r\nShift=1\r\nShift=2\r\n"},
        {"comments and lines without a value",
         "[1]\r\n; Title=comment\r\nKey=N\r\nTitle\r\nTitle=later\r\nFile\r\n"},
        {"empty and missing values", "[1]\r\nKey=N\r\nFile=\r\nShift=\r\n"},
        {"numbers", "[1]\r\nKey=#116\r\nShift=010\r\nFile=0x1F\r\nDir=-3\r\nParam=7abc\r\nTitle=99999999999\r\n"},
        {"more numbers", "[1]\r\nKey=#38\r\nShift=0x1F\r\nTitle= 5\r\nFile=0\r\nDir=+4\r\nParam=123456789\r\n"},
        {"control characters", "[1]\r\nKey=N\r\nTitle=a\x1a\r\nFile=\va\r\nParam=b\f\r\n"},
        {"values longer than the buffers", "[1]\r\nKey=N\r\nFile=" + longValue + "\r\nTitle=" + longValue.substr(0, 1023) +
                                               "\r\nParam=" + longValue.substr(0, 1024) + "\r\n"},
        {"a section longer than the reader's", "[1]\r\nKey=N\r\nParam=" + std::string(9000, 'p') + "\r\nTitle=t\r\n"},
        {"the section twice", "[1]\r\nKey=A\r\nShift=2\r\n[2]\r\nKey=B\r\n[1]\r\nTitle=second\r\nKey=C\r\n"},
        {"a longer name first", "[10]\r\nKey=X\r\nTitle=ten\r\n[1]\r\nKey=N\r\nTitle=one\r\n"},
        {"no such section", "[2]\r\nKey=B\r\n"},
        {"no lines ends", "[1]\nKey=N\nTitle=lf\n"},
        // Files that other readers may take apart differently.
        {"half-width katakana", "[1]\r\nKey=N\r\nTitle=\xB1\xB2\r\n[2]\r\nKey=B\r\n"},
        {"ideographic spaces", "[1]\r\nKey\x81\x40=N\r\nTitle=\x81\x40x\x81\x40\r\nFile=a\x81\x40" "b\r\n"},
        {"a code no character has", "[1]\r\nKey=N\r\nTitle=\x85\x40\r\n"},
        {"a byte order mark", "\xEF\xBB\xBF[1]\r\nKey=N\r\nTitle=t\r\n"},
        {"a blank before a header", " [1]\r\nKey=N\r\n"},
        {"a blank after a header", "[1] \r\nKey=N\r\n"},
        {"blanks inside a header", "[ 1 ]\r\nKey=N\r\n[1]\r\nTitle=t\r\n"},
        {"text after a header", "[1]junk\r\nKey=N\r\n"},
        {"a header without its end", "[1\r\nKey=N\r\n[1]\r\nTitle=t\r\n"},
        {"text before a header", "x[1]\r\nKey=N\r\n[1]\r\nTitle=t\r\n"},
        {"a lone carriage return", "[1]\rKey=N\r\nTitle=t\r\n[2]\r\nKey=B\r\n"},
        {"Ctrl+Z at the end", "[1]\r\nKey=N\r\nTitle=t\x1a"},
        {"Ctrl+Z in the middle", "[1]\r\nKey=N\r\n\x1a\r\nTitle=after\r\n[2]\r\nKey=B\r\n"},
        {"other control characters", "[1]\r\nKey=N\r\nTitle=a\x01" "b\x7f\r\n\x0c[2]\r\nKey=B\r\n"},
        {"tabs and blank lines", "[1]\r\n\r\nKey=N\r\n   \r\nTitle=a\tb\r\n\t\r\n[2]\r\nKey=B\r\n"},
        {"no line end at the end", "[1]\r\nKey=N\r\nTitle=end"},
        {"keys before every section", "Key=X\r\nTitle=x\r\n[1]\r\nKey=N\r\n"},
        {"a header as a value", "[1]\r\nKey=N\r\nTitle=[2]\r\n[2]\r\nKey=B\r\n"},
        {"a long file", "[2]\r\nKey=B\r\nParam=" + std::string(40000, 'q') + "\r\n[1]\r\nKey=N\r\n"},
    };
    const char* const names[] = {kKeyKey, kShiftKey, kFileKey, kDirKey, kParamKey, kTitleKey, "Other"};
    const int sizes[] = {kEntryValueBufferSize, 512, 6, 2, 1};
    TempFolder folder{"section"};
    std::string path = folder.file("qztamlo.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.file);
        for (int n : {1, 2}) {
            SectionValues section;
            section.read(path.c_str(), n);
            const std::string sectionName = std::to_string(n);
            for (const char* name : names) {
                SCOPED_TRACE("[" + sectionName + "] " + name);
                for (int size : sizes) {
                    std::string expected(size, '\0'), actual(size, '\0');
                    DWORD expectedLength =
                        GetPrivateProfileStringA(sectionName.c_str(), name, "", &expected[0], size, path.c_str());
                    int length = section.text(name, &actual[0], size);
                    EXPECT_EQ(length, static_cast<int>(expectedLength)) << size;
                    EXPECT_EQ(actual.c_str(), expected.substr(0, expected.find('\0'))) << size;
                }
                EXPECT_EQ(section.number(name),
                          static_cast<int>(GetPrivateProfileIntA(sectionName.c_str(), name, 0, path.c_str())));
            }
        }
    }
}

}  // namespace
