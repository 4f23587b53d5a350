// Start-up: the warning and the default entries, the 30-entry limit, the
// single instance, and a folder with no room for the settings path.
#include "editor_fixture.h"

#include <algorithm>

using namespace harness;

namespace {

constexpr char kWarningCaption[] = "Orvex Fenlo 設定";

// Whatever loaded nothing is not overwritten by the defaults unless it is
// kept first: a file that still holds entries is copied whole beside it,
// and the warning names the copy.
TEST_F(EditorTest, NothingToLoadWarnsOnceKeepsWhatTheFileHeldAndClosingSavesTheDefaults) {
    std::string damaged = emptiedSection(1, 1) + numberedEntries(1, 10).substr(numberedEntry(1, 1).size());
    struct Case {
        const char* what;
        const char* file;  // null: no settings file
        std::string bytes;
        bool kept;
        std::string saved;
    } cases[] = {
        {"no settings file", nullptr, "", false, defaultEntriesFile()},
        {"an empty file", "", "", false, defaultEntriesFile()},
        {"an emptied table", "", endSection(1), false, defaultEntriesFile()},
        // Later sections do not load once section 1 has no key, but they
        // are entries the user may want back.
        {"empty key in section 1", "", "[1]\r\nKey=\r\n[2]\r\nKey=B\r\n", true, defaultEntriesFile()},
        {"ten entries behind a damaged section 1", "", damaged, true, defaultsOver(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(settingsPath().c_str());
        DeleteFileA(folder.file("qztamlo.bak").c_str());
        if (c.file != nullptr) writeSettings(c.bytes);
        LauncherStandIn launcher;
        startEditor();
        MessageBoxSeen box = waitForMessageBox(editor.id());
        ASSERT_TRUE(box.found()) << "no warning";
        EXPECT_EQ(box.caption, kWarningCaption);
        EXPECT_EQ(box.text, loadFailedWarning(c.kept ? folder.file("qztamlo.bak") : ""));
        // Nothing is written before the user has seen the defaults.
        EXPECT_EQ(settings(), c.bytes);
        if (c.kept) EXPECT_EQ(readFile(folder.file("qztamlo.bak")), c.bytes);
        else EXPECT_FALSE(fileExists(folder.file("qztamlo.bak")));
        closeMessageBox(box);
        mainDialog = waitForMainDialog();
        ASSERT_NE(mainDialog, nullptr);
        EXPECT_FALSE(waitForMessageBox(editor.id(), 200).found()) << "a second box";
        EXPECT_EQ(entryCount(), 4);
        closeEditor();
        EXPECT_EQ(settings(), c.saved);
        EXPECT_EQ(launcher.reloads(), 1);
        if (c.kept) EXPECT_EQ(readFile(folder.file("qztamlo.bak")), c.bytes) << "the copy changed";
    }
}

TEST_F(EditorTest, MoreThanThirtyEntriesLoadThirtyAndAddSaysTheTableIsFull) {
    const std::string thirty = numberedEntries(1, 30);
    writeSettings(thirty + entrySection(31, "X", 0, "f31.exe", "t31") + entrySection(32, "Y", 0, "f32.exe", "t32"));
    LauncherStandIn launcher;
    openEditor();
    EXPECT_EQ(entryCount(), 30);

    PostMessageA(mainDialog, WM_COMMAND, control::kAdd, 0);
    MessageBoxSeen box = waitForMessageBox(editor.id());
    ASSERT_TRUE(box.found()) << "Add on a full table said nothing";
    EXPECT_EQ(box.caption, "エラー");
    EXPECT_EQ(box.text, "登録できるのは30件までです。\r\n追加するには先にどれかを削除してください。");
    closeMessageBox(box);
    EXPECT_EQ(entryCount(), 30);
    EXPECT_EQ(launcher.reloads(), 0) << "nothing changed, nothing to reload";

    closeEditor();
    // Sections 1 to 30 are rewritten as they were; section 31 only loses its key.
    EXPECT_EQ(settings(), thirty + "[31]\r\nKey=\r\nShift=0\r\nFile=f31.exe\r\nDir=\r\nParam=\r\nTitle=t31\r\n" +
                              entrySection(32, "Y", 0, "f32.exe", "t32"));
}

TEST_F(EditorTest, ASecondEditorEndsSilently) {
    const std::string file = entrySection(1, "N", 0, "notepad.exe", "メモ帳") + endSection(2);
    writeSettings(file);
    openEditor();

    Process second = Process::start(folder.file("qzovxset.exe"));
    bool showedWindow = false;
    waitUntil([&] {
        showedWindow = showedWindow || !windowsOf(second.id()).empty();
        return !second.running();
    });
    EXPECT_EQ(second.waitForExit(), 0u);
    EXPECT_FALSE(showedWindow);
    EXPECT_TRUE(editor.running());
    EXPECT_TRUE(IsWindowVisible(mainDialog));
    EXPECT_EQ(settings(), file);
    closeEditor();
}

TEST_F(EditorTest, AFolderTooDeepForTheSettingsPathIsRefusedWithAMessage) {
    // "<folder>\qztamlo.ini" and its terminator fill 260 bytes exactly for a
    // folder of 247 bytes. The editor goes in under a short name: its own
    // name is a byte longer than the settings file's, so under it the
    // program's own path would reach MAX_PATH first and the settings path's
    // limit could not be shown.
    const char kShortName[] = "q.exe";
    const struct {
        size_t length;
        bool refused;
    } cases[] = {{247, false}, {248, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string base = folder.file(std::to_string(c.length));
        ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr)) << base;
        std::string deep = makeDeepFolder(base, c.length);
        ASSERT_EQ(deep.size(), c.length);
        copyFileOrFail(distFolder() + "\\qzovxset.exe", deep + "\\" + kShortName);
        editor = Process::start(deep + "\\" + kShortName);

        MessageBoxSeen box = waitForMessageBox(editor.id());
        ASSERT_TRUE(box.found()) << "no box at all";
        if (c.refused) {
            EXPECT_EQ(box.caption, "エラー");
            EXPECT_EQ(box.text, "フォルダのパスが長すぎるため設定ファイルを扱えません。\r\n"
                                "もっと短いパスのフォルダに置いてください。");
            closeMessageBox(box);
            EXPECT_EQ(editor.waitForExit(), 0u);
        } else {
            // The deepest folder that fits: an ordinary first start.
            EXPECT_EQ(box.text, loadFailedWarning());
            closeMessageBox(box);
            mainDialog = waitForMainDialog();
            ASSERT_NE(mainDialog, nullptr);
            closeEditor();
        }
        // The settings file is written beside the editor when its path fits,
        // and nothing at all, under a cut name or any other, when it does not.
        std::vector<std::string> files;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((deep + "\\*").c_str(), &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        std::sort(files.begin(), files.end());
        std::vector<std::string> expected{kShortName};
        if (!c.refused) expected.push_back("qztamlo.ini");
        EXPECT_EQ(files, expected);
        if (!c.refused) EXPECT_EQ(readFile(deep + "\\qztamlo.ini"), defaultEntriesFile());
    }
}

}  // namespace
