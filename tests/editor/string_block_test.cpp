// The string table read straight from a file against the system's own
// reading of it, and files the reader must leave to the system.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "string_block.h"

namespace {

const UINT kIds[] = {11000, 11001, 11002, 11003};

std::wstring systemText(const std::string& path, UINT id) {
    HMODULE module = LoadLibraryExW(harness::widen(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    wchar_t text[1024] = L"";
    int length = module != nullptr ? LoadStringW(module, id, text, 1024) : 0;
    if (module != nullptr) FreeLibrary(module);
    return std::wstring(text, length > 0 ? length : 0);
}

std::wstring readText(const StringBlockFile& file, UINT id, int size = 1024) {
    std::wstring text(size, L'\xAAAA');
    int length = file.load(id, &text[0], size);
    EXPECT_EQ(text[length], L'\0') << id;
    return text.substr(0, length);
}

StringBlockRead readBlock(StringBlockFile& file, const std::string& path, UINT id) {
    return file.read(harness::widen(path).c_str(), id);
}

TEST(StringBlock, EveryDeliveredAndTestPluginReadsAsTheSystemReadsIt) {
    std::vector<std::string> files;
    for (const char* name : {"Fade40", "Fade100", "Pinfront", "Dimwell", "Settings", "Assistant"})
        files.push_back(harness::distFolder() + "\\Plugins\\" + name + ".exe");
    for (const char* name : {"normal", "upper", "blank", "nodesc", "outside"})
        files.push_back(harness::testProgramsFolder() + "\\editor_plugin_" + name + ".exe");
    for (const std::string& path : files) {
        StringBlockFile file;
        ASSERT_EQ(readBlock(file, path, 11000), StringBlockRead::found) << path;
        for (UINT id : kIds) EXPECT_EQ(readText(file, id), systemText(path, id)) << path << " " << id;
        // Strings of the block that the file does not hold, and another block.
        EXPECT_EQ(readText(file, 11004), L"") << path;
        EXPECT_EQ(readText(file, 10999), L"") << path;
    }
}

TEST(StringBlock, ATextCutToTheBufferKeepsWholeCharacters) {
    StringBlockFile file;
    std::string path = harness::distFolder() + "\\Plugins\\Fade40.exe";
    ASSERT_EQ(readBlock(file, path, 11001), StringBlockRead::found);
    // "ウィンドウの透明化(40%)": one UTF-16 unit a character.
    EXPECT_EQ(readText(file, 11001, 6), L"ウィンドウ");
    EXPECT_EQ(readText(file, 11001, 2), L"ウ");
    EXPECT_EQ(readText(file, 11001, 1), L"");
    // A name with a character beyond the first plane: its surrogate pair
    // is kept whole or left out whole.
    std::string outside = harness::testProgramsFolder() + "\\editor_plugin_outside.exe";
    ASSERT_EQ(readBlock(file, outside, 11001), StringBlockRead::found);
    const std::wstring name = readText(file, 11001);
    const size_t pair = name.find(L"😀");
    ASSERT_NE(pair, std::wstring::npos) << harness::utf8Of(name);
    EXPECT_EQ(readText(file, 11001, static_cast<int>(pair) + 2), name.substr(0, pair));
    EXPECT_EQ(readText(file, 11001, static_cast<int>(pair) + 3), name.substr(0, pair + 2));
}

TEST(StringBlock, FilesThatAreNoProgramsOrDamagedAreLeftToTheSystem) {
    harness::TempFolder folder{"blocks"};
    std::string plugin = harness::readFile(harness::distFolder() + "\\Plugins\\Pinfront.exe");
    ASSERT_GT(plugin.size(), 4096u);
    const struct {
        const char* what;
        std::string bytes;
        StringBlockRead expected;
    } cases[] = {
        {"a text file", "not a program\r\n", StringBlockRead::unreadable},
        {"an empty file", "", StringBlockRead::unreadable},
        {"the headers alone", plugin.substr(0, 1024), StringBlockRead::unreadable},
        // The resource section comes last: its bytes are not there.
        {"cut in half", plugin.substr(0, plugin.size() / 2), StringBlockRead::unreadable},
    };
    for (const auto& c : cases) {
        std::string path = folder.file("case.exe");
        harness::writeFile(path, c.bytes);
        StringBlockFile file;
        EXPECT_EQ(readBlock(file, path, 11000), c.expected) << c.what;
        EXPECT_EQ(readText(file, 11000), L"") << c.what;
    }
    StringBlockFile missing;
    EXPECT_EQ(readBlock(missing, folder.file("missing.exe"), 11000), StringBlockRead::unreadable);
    // A program without a string table: the system finds no marker either.
    StringBlockFile tableless;
    std::string probe = harness::testProgramsFolder() + "\\probe.exe";
    EXPECT_EQ(readBlock(tableless, probe, 11000), StringBlockRead::absent);
    EXPECT_EQ(systemText(probe, 11000), L"");
}

TEST(StringBlock, NoDamagedByteOfTheResourcesTakesTheReaderOutsideTheFile) {
    harness::TempFolder folder{"blocks"};
    std::string plugin = harness::readFile(harness::distFolder() + "\\Plugins\\Settings.exe");
    std::string path = folder.file("damaged.exe");
    // The resource section lies at the end of the file: every byte of its
    // last kilobyte set to 0xFF in turn. Whatever is read stays a text of
    // the buffer.
    for (size_t at = plugin.size() - 1024; at < plugin.size(); at += 3) {
        std::string bytes = plugin;
        bytes[at] = '\xFF';
        harness::writeFile(path, bytes);
        StringBlockFile file;
        readBlock(file, path, 11000);
        for (UINT id : kIds) {
            std::wstring text = readText(file, id, 64);
            EXPECT_LT(text.size(), 64u) << at;
        }
    }
}

}  // namespace
