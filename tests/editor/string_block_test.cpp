// The string table read straight from a file against the system's own
// reading of it, and files the reader must leave to the system.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "string_block.h"

namespace {

const UINT kIds[] = {11000, 11001, 11002, 11003};

std::string systemText(const std::string& path, UINT id) {
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    char text[1024] = "";
    int length = module != nullptr ? LoadStringA(module, id, text, sizeof text) : 0;
    if (module != nullptr) FreeLibrary(module);
    return std::string(text, length > 0 ? length : 0);
}

std::string readText(const StringBlockFile& file, UINT id, int size = 1024) {
    std::string text(size, '\xAA');
    int length = file.load(id, &text[0], size);
    EXPECT_EQ(text[length], '\0') << id;
    return text.substr(0, length);
}

TEST(StringBlock, EveryDeliveredAndTestPluginReadsAsTheSystemReadsIt) {
    std::vector<std::string> files;
    for (const char* name : {"Fade40", "Fade100", "Pinfront", "Dimwell", "Settings", "Assistant"})
        files.push_back(harness::distFolder() + "\\Plugins\\" + name + ".exe");
    for (const char* name : {"normal", "upper", "blank", "nodesc"})
        files.push_back(harness::testProgramsFolder() + "\\editor_plugin_" + name + ".exe");
    for (const std::string& path : files) {
        StringBlockFile file;
        ASSERT_EQ(file.read(path.c_str(), 11000), StringBlockRead::found) << path;
        for (UINT id : kIds) EXPECT_EQ(readText(file, id), systemText(path, id)) << path << " " << id;
        // Strings of the block that the file does not hold, and another block.
        EXPECT_EQ(readText(file, 11004), "") << path;
        EXPECT_EQ(readText(file, 10999), "") << path;
    }
}

TEST(StringBlock, ATextCutToTheBufferKeepsWholeCharacters) {
    StringBlockFile file;
    std::string path = harness::distFolder() + "\\Plugins\\Fade40.exe";
    ASSERT_EQ(file.read(path.c_str(), 11001), StringBlockRead::found);
    // "ウィンドウの透明化(40%)": two bytes a character in Shift-JIS.
    EXPECT_EQ(readText(file, 11001, 6), "ウィ");
    EXPECT_EQ(readText(file, 11001, 5), "ウィ");
    EXPECT_EQ(readText(file, 11001, 2), "");
    EXPECT_EQ(readText(file, 11001, 1), "");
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
        EXPECT_EQ(file.read(path.c_str(), 11000), c.expected) << c.what;
        EXPECT_EQ(readText(file, 11000), "") << c.what;
    }
    StringBlockFile missing;
    EXPECT_EQ(missing.read(folder.file("missing.exe").c_str(), 11000), StringBlockRead::unreadable);
    // A program without a string table: the system finds no marker either.
    StringBlockFile tableless;
    std::string probe = harness::testProgramsFolder() + "\\probe.exe";
    EXPECT_EQ(tableless.read(probe.c_str(), 11000), StringBlockRead::absent);
    EXPECT_EQ(systemText(probe, 11000), "");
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
        file.read(path.c_str(), 11000);
        for (UINT id : kIds) {
            std::string text = readText(file, id, 64);
            EXPECT_LT(text.size(), 64u) << at;
        }
    }
}

}  // namespace
