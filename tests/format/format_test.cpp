// The settings file format: key spelling, paths, and whole tables written
// through the real profile functions and read back byte for byte, in the
// code page and in UTF-16.
#include <gtest/gtest.h>

#include "entry_file.h"
#include "harness.h"

#include <vector>

using harness::kOutsideCodePage;
using harness::readFile;
using harness::TempFolder;
using harness::utf8Of;
using harness::widen;
using harness::writeFile;

namespace {

struct KeyForm {
    int code;
    const wchar_t* stored;
};

TEST(KeyValue, WritesLettersAndDigitsAsOneCharacterAndTheRestAsNumber) {
    const KeyForm forms[] = {{'A', L"A"}, {'N', L"N"}, {'Z', L"Z"}, {'0', L"0"}, {'9', L"9"},
                             {VK_F1, L"#112"}, {'a', L"#97"}, {VK_LEFT, L"#37"}, {VK_OEM_1, L"#186"}, {1, L"#1"}};
    for (const KeyForm& form : forms) {
        wchar_t out[kShortValueSize];
        formatKeyValue(form.code, out);
        EXPECT_EQ(std::wstring(out), form.stored) << form.code;
        EXPECT_EQ(parseKeyValue(out), form.code) << utf8Of(form.stored);
    }
}

TEST(KeyValue, ReadsEveryStoredForm) {
    const KeyForm forms[] = {
        {0, L""},        {0, L"#"},       {0, L"#0"},      {'a', L"a"},  // lower case is another key
        {'N', L"Nabc"},  {12, L"#12x"},   {0, L"#x12"},    {0xFFFF, L"#99999999999999999999"},
        // Outside ASCII the first byte of the code-page form, taken unsigned,
        // as when the file was read in the code page: ソ is 83 5C.
        {0x83, L"ソ"},
    };
    for (const KeyForm& form : forms) EXPECT_EQ(parseKeyValue(form.stored), form.code) << utf8Of(form.stored);
}

// Characters whose Shift-JIS form ends in the backslash's byte (ソ is 83 5C,
// 表 is 95 5C) are no separators, and neither is any half of a surrogate pair.
TEST(Paths, LastBackslashOfAnyName) {
    struct Case {
        const wchar_t* text;
        int position;
    } cases[] = {
        {L"", -1},
        {L"abc", -1},
        {L"C:\\a\\b.exe", 4},
        {L"C:\\ソフト\\", 6},
        {L"C:\\表\\ソ", 4},
        {L"ソ", -1},
        {L"C:\\dir\\表", 6},
        {L"C:\\😀\\é", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(lastBackslash(c.text), c.position) << utf8Of(c.text);
}

TEST(Paths, BesideTheModuleOrRefusedWhenTooLong) {
    wchar_t out[32];
    EXPECT_TRUE(pathBeside(L"C:\\ソフト\\qztamlo.exe", L"qzTamlo.ini", out, 32));
    EXPECT_EQ(std::wstring(out), L"C:\\ソフト\\qzTamlo.ini");
    EXPECT_TRUE(pathBeside(L"C:\\a\\b.exe", L"01234567890123456789012345", out, 32));  // 31 + 1 characters
    EXPECT_FALSE(pathBeside(L"C:\\a\\b.exe", L"012345678901234567890123456", out, 32));
    EXPECT_EQ(std::wstring(out), L"");
}

TEST(Paths, SettingsFileLiesBesideTheRunningProgram) {
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    wchar_t path[kPathSize];
    ASSERT_TRUE(settingsFilePath(L"qztamlo.ini", path, kPathSize));
    std::wstring expected(own, lastBackslash(own) + 1);
    EXPECT_EQ(std::wstring(path), expected + L"qztamlo.ini");
    wchar_t tiny[8];
    EXPECT_FALSE(settingsFilePath(L"qztamlo.ini", tiny, 8));
}

// The file functions take a path of MAX_PATH characters or more only in
// its long form; the shorter ones are handed on as they are.
TEST(Paths, LongPathsInTheFormTheFileFunctionsTake) {
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\qztamlo.ini";
    const std::wstring share = L"\\\\server\\share\\" + std::wstring(300, L's');
    const std::wstring edge = L"C:\\" + std::wstring(MAX_PATH - 3, L'e');  // MAX_PATH characters
    struct Case {
        std::wstring path;
        std::wstring form;
    } cases[] = {
        {L"C:\\a\\qztamlo.ini", L"C:\\a\\qztamlo.ini"},
        {deep, L"\\\\?\\" + deep},
        {share, L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L's')},
        {edge, L"\\\\?\\" + edge},
        {edge.substr(0, edge.size() - 1), edge.substr(0, edge.size() - 1)},
        {L"\\\\?\\" + deep, L"\\\\?\\" + deep},  // already long: as it is
        // The long form takes names literally: resolved first.
        {deep + L"\\..\\.\\x.ini", L"\\\\?\\" + deep.substr(0, deep.rfind(L'\\')) + L"\\x.ini"},
        {L"C:/" + std::wstring(300, L'd') + L"/a.ini", L"\\\\?\\C:\\" + std::wstring(300, L'd') + L"\\a.ini"},
        {L"relative\\" + std::wstring(300, L'r'), L"relative\\" + std::wstring(300, L'r')},
    };
    for (const Case& c : cases) {
        wchar_t out[kExtendedPathSize];
        ASSERT_TRUE(extendedPath(c.path.c_str(), out, kExtendedPathSize)) << utf8Of(c.path);
        EXPECT_EQ(std::wstring(out), c.form) << utf8Of(c.path);
    }
    wchar_t small[310];
    EXPECT_FALSE(extendedPath(deep.c_str(), small, 310));
    EXPECT_EQ(std::wstring(small), L"");
}

TEST(CodePage, OnlyTextsThatComeBackUnchangedFit) {
    // The tests run with code page 932.
    ASSERT_EQ(GetACP(), 932u);
    struct Case {
        const wchar_t* text;
        bool fits;
    } cases[] = {
        {L"", true},
        {L"notepad.exe", true},
        {L"C:\\ソフト\\メモ帳 表.exe", true},
        {L"ｱｲｳ", true},             // half-width katakana
        {L"Café", false},           // é has only a look-alike (e) in 932
        {L"€", false},
        {L"한글", false},
        {L"😀", false},             // a surrogate pair
        {L"\u00A5", false},        // the yen sign: 932 has it only as the backslash's byte
        {kOutsideCodePage, false},
    };
    for (const Case& c : cases) EXPECT_EQ(fitsCodePage(c.text), c.fits) << utf8Of(c.text);
    // Where the system's code page is UTF-8, only ASCII counts as fitting:
    // any other text would be read elsewhere in another code page.
    const struct {
        const wchar_t* text;
        bool fits;
    } utf8Cases[] = {{L"", true}, {L"notepad.exe", true}, {L"メモ帳", false}, {kOutsideCodePage, false}};
    for (const auto& c : utf8Cases) EXPECT_EQ(fitsCodePage(c.text, CP_UTF8), c.fits) << utf8Of(c.text);
    // Past the pieces the text is checked in.
    // (gtest spells each checked expression out in the code page: texts
    // outside it stay out of the checks' own lines.)
    const std::wstring fitting = std::wstring(255, L'a') + L"表" + std::wstring(600, L'b');
    const std::wstring pairAtTheCut = std::wstring(255, L'a') + L"😀" + std::wstring(600, L'b');
    const std::wstring lateAccent = std::wstring(900, L'a') + L"é";
    EXPECT_TRUE(fitsCodePage(fitting.c_str()));
    EXPECT_FALSE(fitsCodePage(pairAtTheCut.c_str()));
    EXPECT_FALSE(fitsCodePage(lateAccent.c_str()));
}

TEST(Paths, TheLongFormOfTheProgramsOwnPathIsMadePlain) {
    struct Case {
        const wchar_t* path;
        const wchar_t* plain;
    } cases[] = {
        {L"C:\\a\\qztamlo.exe", L"C:\\a\\qztamlo.exe"},
        {L"\\\\?\\C:\\a\\qztamlo.exe", L"C:\\a\\qztamlo.exe"},
        {L"\\\\?\\UNC\\server\\share\\qztamlo.exe", L"\\\\server\\share\\qztamlo.exe"},
        {L"\\\\?\\Volume{0}\\qztamlo.exe", L"\\\\?\\Volume{0}\\qztamlo.exe"},  // no plain form
        {L"\\\\server\\share\\qztamlo.exe", L"\\\\server\\share\\qztamlo.exe"},
    };
    for (const Case& c : cases) {
        wchar_t path[kPathSize];
        lstrcpyW(path, c.path);
        plainPath(path);
        EXPECT_EQ(std::wstring(path), c.plain) << utf8Of(c.path);
    }
}

// Paths are compared as the file system compares names: case aside,
// character by character, not by the rules of a language.
TEST(Paths, SamePathTextIsOrdinalIgnoringCase) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } cases[] = {
        {L"C:\\Tools\\a.exe", L"c:\\tools\\A.EXE", true},
        {L"C:\\Café\\a.exe", L"C:\\CAFÉ\\a.exe", true},
        {L"C:\\Café\\a.exe", L"C:\\Cafe\u0301\\a.exe", false},  // the accent as a combining mark
        {L"C:\\Ca\u00ADfe", L"C:\\Cafe", false},                   // a soft hyphen
        {L"C:\\ｱ", L"C:\\ア", false},                               // half and full width
        {L"C:\\a.exe", L"C:\\a.exe ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(samePathText(c.a, c.b), c.same) << utf8Of(c.a) << " / " << utf8Of(c.b);
}

TEST(Quoting, OnlyValuesTheProfileReaderWouldAlter) {
    struct Case {
        const wchar_t* value;
        bool quoted;
    } cases[] = {
        {L"", false},           {L"notepad.exe", false},  {L"\"C:\\My Files\\a.txt\"", true},
        {L"'x'", true},         {L"\"a'", false},         {L" lead", true},
        {L"trail ", true},      {L"\tab", true},          {L"\"", false},
        {L"a \"b\"", false},    {L"\"a\" b", false},     {L"メモ帳", false},
    };
    for (const Case& c : cases) EXPECT_EQ(valueNeedsQuoting(c.value, lstrlenW(c.value)), c.quoted) << utf8Of(c.value);
}

// A settings file in a fresh folder of its own.
class EntryFile : public ::testing::Test {
protected:
    TempFolder folder{"format"};
    std::string path = folder.file("qztamlo.ini");
    std::wstring widePath = widen(path);
    StoredEntry table[kMaxEntries];

    static StoredEntry entry(int key, int shift, const std::wstring& file, const std::wstring& title = L"",
                             const std::wstring& dir = L"", const std::wstring& param = L"") {
        StoredEntry e;
        e.key = key;
        e.shift = shift;
        e.file = file;
        e.dir = dir;
        e.param = param;
        e.title = title;
        return e;
    }

    int load(StoredEntry* into) { return loadEntries(widePath.c_str(), into); }
    DWORD save(const StoredEntry* from) { return saveEntries(widePath.c_str(), from); }
};

TEST_F(EntryFile, OneEntryIsWrittenExactlyAsTheExample) {
    table[0] = entry('N', 0, L"notepad.exe", L"メモ帳");
    save(table);
    EXPECT_EQ(readFile(path),
              "[1]\r\nKey=N\r\nShift=0\r\nFile=notepad.exe\r\nDir=\r\nParam=\r\nTitle=メモ帳\r\n"
              "[2]\r\nKey=\r\n");
    StoredEntry back[kMaxEntries];
    ASSERT_EQ(load(back), 1);
    EXPECT_EQ(back[0].key, 'N');
    EXPECT_EQ(back[0].title, L"メモ帳");
}

TEST_F(EntryFile, EmptyTableIsOnlyTheTerminator) {
    save(table);
    EXPECT_EQ(readFile(path), "[1]\r\nKey=\r\n");
    EXPECT_EQ(load(table), 0);
}

TEST_F(EntryFile, MissingFileReadsAsNoEntries) {
    EXPECT_EQ(load(table), 0);
    EXPECT_FALSE(harness::fileExists(path));
}

TEST_F(EntryFile, EveryValueReadsBackAsWritten) {
    table[0] = entry(VK_F1, 6, L"C:\\Program Files\\ソフト\\表.exe", L"表ソ", L"C:\\ソ", L"\"C:\\My Files\\a.txt\"");
    table[1] = entry('7', 10, L" lead", L"trail ", L"'q'", L"\t");
    table[2] = entry(VK_LEFT, 8, L"\"", L"a \"b\"", L"", L"x");
    save(table);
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
    for (int i = 0; i < kMaxEntries; ++i) table[i] = entry('A' + i % 26, 0, L"f.exe");
    // Section 31 holds a key, which no reader may take.
    writeFile(path, "[31]\r\nKey=Q\r\nFile=x\r\n");
    save(table);
    char value[16];
    GetPrivateProfileStringA("31", "Key", "?", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "");
    GetPrivateProfileStringA("30", "Key", "?", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "D");
    StoredEntry back[kMaxEntries];
    EXPECT_EQ(load(back), kMaxEntries);
}

TEST_F(EntryFile, FewerEntriesOverALongerFileLeaveTheRestBehindTheTerminator) {
    for (int i = 0; i < 10; ++i) table[i] = entry('0' + i, 0, L"old.exe", L"old");
    save(table);
    for (int i = 3; i < 10; ++i) table[i] = StoredEntry();
    table[0].title = L"new";
    save(table);
    std::string bytes = readFile(path);
    EXPECT_NE(bytes.find("[1]\r\nKey=0\r\nShift=0\r\nFile=old.exe\r\nDir=\r\nParam=\r\nTitle=new\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("[4]\r\nKey=\r\nShift=0\r\nFile=old.exe\r\nDir=\r\nParam=\r\nTitle=old\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("[10]\r\nKey=9\r\n"), std::string::npos);
    StoredEntry back[kMaxEntries];
    EXPECT_EQ(load(back), 3);
}

// Each choice is a key of its own, present only when not its default: a
// file whose user never chose stays as older releases wrote it. The keys go
// with their entry when it moves, and the terminator's section loses those
// of the entry that stood there.
TEST_F(EntryFile, TheChoicesAreWrittenOnlyWhenMadeAndMoveWithTheirEntry) {
    const std::string head = "Shift=0\r\nFile=a.exe\r\nDir=\r\nParam=\r\nTitle=\r\n";
    table[0] = entry('A', 0, L"a.exe");
    table[0].runAs = true;
    table[0].window = kWindowMaximized;
    table[1] = entry('B', 0, L"a.exe");
    table[1].running = kShowWindow;
    table[1].enabled = false;
    table[1].window = kWindowMinimized;
    table[2] = entry('C', 0, L"a.exe");
    table[2].runAs = true;
    ASSERT_EQ(save(table), 0u);
    EXPECT_EQ(readFile(path), "[1]\r\nKey=A\r\n" + head + "RunAs=1\r\nWindow=2\r\n" +
                                  "[2]\r\nKey=B\r\n" + head + "Running=1\r\nWindow=1\r\nEnabled=0\r\n" +
                                  "[3]\r\nKey=C\r\n" + head + "RunAs=1\r\n[4]\r\nKey=\r\n");
    StoredEntry back[kMaxEntries];
    ASSERT_EQ(load(back), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].runAs, table[i].runAs);
        EXPECT_EQ(back[i].window, table[i].window);
        EXPECT_EQ(back[i].enabled, table[i].enabled);
        EXPECT_EQ(back[i].running, table[i].running);
    }

    // The first entry deleted: the others move up with their choices, and
    // set back to the default a choice's key goes.
    table[0] = table[1];
    table[1] = table[2];
    table[2] = StoredEntry();
    table[0].window = kWindowNormal;
    ASSERT_EQ(save(table), 0u);
    EXPECT_EQ(readFile(path), "[1]\r\nKey=B\r\n" + head + "Running=1\r\nEnabled=0\r\n" +
                                  "[2]\r\nKey=C\r\n" + head + "RunAs=1\r\n[3]\r\nKey=\r\n" + head +
                                  "[4]\r\nKey=\r\n");
}

TEST_F(EntryFile, AChoiceThatIsMissingUnreadableOrUnknownReadsAsItsDefault) {
    const struct {
        const char* line;
        bool runAs;
        WindowChoice window;
        bool enabled;
    } cases[] = {
        {"", false, kWindowNormal, true},
        {"RunAs=1", true, kWindowNormal, true},
        {"RunAs=2", false, kWindowNormal, true},
        {"RunAs=yes", false, kWindowNormal, true},
        {"RunAs= 1 ", true, kWindowNormal, true},
        {"Window=1", false, kWindowMinimized, true},
        {"Window=2", false, kWindowMaximized, true},
        {"Window=3", false, kWindowNormal, true},
        {"Window=-1", false, kWindowNormal, true},
        {"Window=max", false, kWindowNormal, true},
        {"Enabled=0", false, kWindowNormal, false},
        {"Enabled=00", false, kWindowNormal, false},
        {"Enabled=1", false, kWindowNormal, true},
        {"Enabled=2", false, kWindowNormal, true},
        {"Enabled=", false, kWindowNormal, true},
        {"Enabled=no", false, kWindowNormal, true},
        {"Enabled=-0", false, kWindowNormal, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        writeFile(path, "[1]\r\nKey=A\r\nFile=a.exe\r\n" + std::string(c.line) + "\r\n[2]\r\nKey=\r\n");
        StoredEntry back[kMaxEntries];
        ASSERT_EQ(load(back), 1);
        EXPECT_EQ(back[0].runAs, c.runAs);
        EXPECT_EQ(back[0].window, c.window);
        EXPECT_EQ(back[0].enabled, c.enabled);
    }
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
    save(table);
    EXPECT_NE(readFile(path).find("[2]\r\nKey=B\r\nShift=-3\r\n"), std::string::npos);
}

TEST_F(EntryFile, AFreeSlotEndsWhatIsWritten) {
    table[0] = entry('A', 0, L"a.exe");
    table[1] = entry('B', 0, L"b.exe");
    table[3] = entry('D', 0, L"d.exe");
    save(table);
    std::string bytes = readFile(path);
    EXPECT_NE(bytes.find("[3]\r\nKey=\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("[4]"), std::string::npos);
}

TEST_F(EntryFile, LongValuesAreCutToTheReadBuffer) {
    table[0] = entry('A', 0, std::wstring(1500, L'x'));
    save(table);
    StoredEntry back[kMaxEntries];
    ASSERT_EQ(load(back), 1);
    EXPECT_EQ(back[0].file, std::wstring(kEntryValueBufferSize - 1, L'x'));
}

// Two programs saving one file at once (two sessions, two machines on a
// synchronised folder): each save writes a copy of its own, and the file
// ends as one of the two tables whole, never a mix or a half.
struct ConcurrentSave {
    const wchar_t* path;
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
    for (int i = 0; i < kMaxEntries; ++i) first[i] = entry('A' + i % 26, 0, L"first.exe", L"first");
    for (int i = 0; i < 20; ++i) second[i] = entry('0' + i % 10, 2, L"second.exe", L"second", L"C:\\d", L"-p");
    const std::string base = "[1]\r\nKey=Q\r\nFile=base.exe\r\n[Other]\r\nKept=yes\r\n";
    writeFile(path, base);
    ASSERT_EQ(save(first), 0u);
    const std::string firstBytes = readFile(path);
    writeFile(path, base);
    ASSERT_EQ(save(second), 0u);
    const std::string secondBytes = readFile(path);
    ASSERT_NE(firstBytes, secondBytes);
    // A save that met the other's finished file begins again from it, and
    // lands on top of it: the outcome of the two saves one after the other.
    // A shorter table then leaves the longer one's last sections behind its
    // terminator, where no reader looks.
    ASSERT_EQ(save(first), 0u);
    const std::string secondThenFirst = readFile(path);
    writeFile(path, base);
    ASSERT_EQ(save(first), 0u);
    ASSERT_EQ(save(second), 0u);
    const std::string firstThenSecond = readFile(path);
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        writeFile(path, base);
        ResetEvent(go);
        ConcurrentSave saves[2] = {{widePath.c_str(), first, go, 1}, {widePath.c_str(), second, go, 1}};
        HANDLE threads[2];
        for (int t = 0; t < 2; ++t) threads[t] = CreateThread(nullptr, 0, saveWhenTold, &saves[t], 0, nullptr);
        SetEvent(go);
        WaitForMultipleObjects(2, threads, TRUE, INFINITE);
        for (HANDLE thread : threads) CloseHandle(thread);
        EXPECT_EQ(saves[0].error, 0u);
        EXPECT_EQ(saves[1].error, 0u);
        std::string left = readFile(path);
        EXPECT_TRUE(left == firstBytes || left == secondBytes || left == firstThenSecond ||
                    left == secondThenFirst)
            << left;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(folder.file("qzt*.tmp").c_str(), &found);
        EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a copy was left: " << found.cFileName;
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
    }
    CloseHandle(go);
}

// A file's bytes in the Unicode form the profile functions read and write:
// UTF-16 little-endian behind its byte-order mark.
std::string unicodeBytes(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return bytes;
}

// A table whose texts all fit the code page is written in it, byte for
// byte as before; one text that does not turns the whole file into UTF-16,
// every other section and value kept; a Unicode file stays Unicode.
TEST_F(EntryFile, TheFileTurnsUnicodeOnlyWhenATextDoesNotFitTheCodePage) {
    const std::wstring name = std::wstring(L"C:\\") + kOutsideCodePage + L"\\a.exe";
    writeFile(path, "[Other]\r\nKept=表ソ\r\n[1]\r\nKey=Q\r\nFile=old.exe\r\nTitle=古い\r\n");
    table[0] = entry('N', 0, L"notepad.exe", L"メモ帳");
    table[1] = entry('K', 2, name, kOutsideCodePage, std::wstring(L"C:\\") + kOutsideCodePage, L"-p \"é\"");
    ASSERT_EQ(save(table), 0u);
    const std::wstring expected = std::wstring(L"[Other]\r\nKept=表ソ\r\n") +
                                  L"[1]\r\nKey=N\r\nFile=notepad.exe\r\nTitle=メモ帳\r\nShift=0\r\nDir=\r\nParam=\r\n"
                                  L"[2]\r\nKey=K\r\nShift=2\r\nFile=" + name + L"\r\nDir=C:\\" + kOutsideCodePage +
                                  L"\r\nParam=-p \"é\"\r\nTitle=" + kOutsideCodePage + L"\r\n[3]\r\nKey=\r\n";
    EXPECT_EQ(readFile(path), unicodeBytes(expected));
    StoredEntry back[kMaxEntries];
    ASSERT_EQ(load(back), 2);
    EXPECT_EQ(back[1].file, name);
    EXPECT_EQ(back[1].title, kOutsideCodePage);
    EXPECT_EQ(back[1].param, table[1].param);
    // An older release reads the file through the code-page functions:
    // every text that fits comes out right.
    char title[64] = "";
    GetPrivateProfileStringA("1", "Title", "", title, sizeof title, path.c_str());
    EXPECT_STREQ(title, "メモ帳");

    // Every text fits again: the file stays Unicode.
    table[1] = entry('K', 2, L"b.exe", L"表");
    ASSERT_EQ(save(table), 0u);
    EXPECT_EQ(readFile(path).substr(0, 2), "\xFF\xFE");
    ASSERT_EQ(load(back), 2);
    EXPECT_EQ(back[1].title, L"表");
}

TEST_F(EntryFile, AFileWithoutEntriesTurnsUnicodeWithTheFirstTextOutsideTheCodePage) {
    table[0] = entry('E', 0, L"x.exe", L"€");
    ASSERT_EQ(save(table), 0u);
    const std::string first =
        unicodeBytes(L"[1]\r\nKey=E\r\nShift=0\r\nFile=x.exe\r\nDir=\r\nParam=\r\nTitle=€\r\n[2]\r\nKey=\r\n");
    EXPECT_EQ(readFile(path), first);
}

// A file made Unicode by hand in a form Windows may not read (a UTF-8 mark,
// UTF-16 big-endian: what text editors offer) turns into UTF-16
// little-endian at the first save, whatever its texts. Wine reads both
// forms, so the entries load here; Windows' reading of them is not shown.
TEST_F(EntryFile, AFileMadeUnicodeByHandInAnotherFormTurnsIntoTheUsualOne) {
    const std::wstring text = L"[1]\r\nKey=A\r\nTitle=表\r\n[Other]\r\nKept=ü\r\n";
    std::string bigEndian = "\xFE\xFF";
    for (wchar_t c : text) {
        bigEndian += static_cast<char>(c >> 8);
        bigEndian += static_cast<char>(c & 0xFF);
    }
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8Of(text)},
        {"UTF-16 big-endian", bigEndian},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.bytes);
        StoredEntry back[kMaxEntries];
        ASSERT_EQ(load(back), 1);
        back[0].file = L"x.exe";
        ASSERT_EQ(save(back), 0u);
        const std::string expected = unicodeBytes(L"[1]\r\nKey=A\r\nTitle=表\r\nShift=0\r\nFile=x.exe\r\nDir=\r\n"
                                                  L"Param=\r\n[Other]\r\nKept=ü\r\n[2]\r\nKey=\r\n");
        EXPECT_EQ(readFile(path), expected);
    }
}

// The profile functions may take a path longer than MAX_PATH, or answer
// success without writing a thing (Wine's do, even in the long form): a
// save there either holds the table or fails with the file unchanged,
// never reports a save it did not make.
TEST_F(EntryFile, ASaveDeeperThanMaxPathHoldsTheTableOrFails) {
    std::wstring deep = L"\\\\?\\" + widePath.substr(0, widePath.rfind(L'\\'));
    for (wchar_t part = L'a'; deep.size() < MAX_PATH + 20; ++part) {
        deep += L"\\" + std::wstring(60, part);
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << GetLastError();
    }
    const std::wstring longForm = deep + L"\\qztamlo.ini";
    const std::string before = "[1]\r\nKey=Q\r\nFile=old.exe\r\n[2]\r\nKey=\r\n";
    harness::writeFileW(longForm, before);
    const std::wstring plain = longForm.substr(4);
    table[0] = entry('N', 0, L"notepad.exe", L"メモ帳");
    // Wine's profile functions, handed such a path, write files of mangled
    // names into the current folder: the test's own folder, removed after it.
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    SetCurrentDirectoryW(widen(folder.path()).c_str());
    DWORD error = saveEntries(plain.c_str(), table);
    StoredEntry back[kMaxEntries];
    int loaded = error == 0 ? loadEntries(plain.c_str(), back) : 0;
    SetCurrentDirectoryW(current);
    if (error == 0) {
        ASSERT_EQ(loaded, 1);
        EXPECT_EQ(back[0].file, L"notepad.exe");
    } else {
        EXPECT_EQ(harness::readFileW(longForm), before);
    }
    // No copy is left behind either way.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((deep + L"\\qzt*.tmp").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

// A section read whole gives every value exactly as the profile functions
// give it one by one, whatever the file holds, in the code page or in
// UTF-16: the section's lines are taken only where they are sure to give
// the same.
TEST(SectionValues, GiveWhatTheProfileFunctionsGiveForEveryKeyAndBufferSize) {
    const std::string longValue = std::string(510, 'x') + "表ソ" + std::string(600, 'y');
    const struct {
        const char* what;
        std::string file;
    } codePageCases[] = {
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
    // Texts a Unicode file may hold besides: names outside every code page,
    // spaces of other scripts, marks and halves of surrogate pairs.
    const struct {
        const char* what;
        std::wstring text;
    } unicodeCases[] = {
        {"names outside the code page",
         std::wstring(L"[1]\r\nKey=N\r\nFile=C:\\") + kOutsideCodePage + L"\\a.exe\r\nTitle=" + kOutsideCodePage +
             L"\r\nParam=-x \"é\"\r\n"},
        {"spaces of other scripts", L"[1]\r\nKey=N\r\nTitle=\u3000x\u3000\r\nFile=\u00A0a\u00A0\r\n"
                                    L"Dir=\u2003d\u2003\r\nParam=\u0085p\u0085\r\n\u3000Shift=2\r\n"},
        {"marks inside", L"[1]\r\nKey=N\r\nTitle=\uFEFFt\uFEFF\r\nFile=a\u200Bb\r\nParam=\u200B\r\n"},
        {"halves of surrogate pairs", L"[1]\r\nKey=N\r\nTitle=\xD83D\r\nFile=\xDE00x\r\nParam=😀\xD83D\r\n"},
        {"a key outside ASCII", L"[1]\r\nKey=é\r\nShift=1\r\n[2]\r\nKey=ソ\r\n"},
        {"a value that fills the buffer", L"[1]\r\nKey=N\r\nTitle=" + std::wstring(1022, L'é') + L"😀\r\n"},
        // Names other rules of case or width could take for ours.
        {"names outside ASCII", L"[1]\r\n\u212Aey=N\r\nKey=M\r\n\u017Fhift=2\r\nF\u0131le=x\r\n"
                                L"Ｔｉｔｌｅ=w\r\nTitle=t\r\n"},
    };
    struct Case {
        std::string what;
        std::string bytes;
    };
    std::vector<Case> cases;
    for (const auto& c : codePageCases) {
        cases.push_back({c.what, c.file});
        cases.push_back({std::string(c.what) + " (UTF-16)", unicodeBytes(widen(c.file))});
    }
    for (const auto& c : unicodeCases) cases.push_back({std::string(c.what) + " (UTF-16)", unicodeBytes(c.text)});
    const wchar_t* const names[] = {kKeyKey, kShiftKey, kFileKey, kDirKey, kParamKey, kTitleKey, L"Other"};
    const int sizes[] = {kEntryValueBufferSize, 512, 6, 2, 1};
    TempFolder folder{"section"};
    std::wstring path = widen(folder.file("qztamlo.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::writeFileW(path, c.bytes);
        for (int n : {1, 2}) {
            SectionValues section;
            section.read(path.c_str(), n);
            const std::wstring sectionName = std::to_wstring(n);
            for (const wchar_t* name : names) {
                SCOPED_TRACE("[" + std::to_string(n) + "] " + utf8Of(name));
                for (int size : sizes) {
                    std::wstring expected(size, L'\0'), actual(size, L'\0');
                    DWORD expectedLength =
                        GetPrivateProfileStringW(sectionName.c_str(), name, L"", &expected[0], size, path.c_str());
                    int length = section.text(name, &actual[0], size);
                    EXPECT_EQ(length, static_cast<int>(expectedLength)) << size;
                    EXPECT_EQ(utf8Of(actual.c_str()), utf8Of(expected.substr(0, expected.find(L'\0')))) << size;
                }
                EXPECT_EQ(section.number(name),
                          static_cast<int>(GetPrivateProfileIntW(sectionName.c_str(), name, 0, path.c_str())));
            }
        }
    }
}

}  // namespace
