// The launcher as a process: keys pressed with SendInput start the entries'
// files, errors appear as message boxes, the reload message swaps the table.
#include <gtest/gtest.h>

#include "launcher_fixture.h"

using namespace harness;

namespace {

constexpr char kRegisterFailedFormat[] =
    "%d番キーの登録に失敗しました。\r\nWindowsや他アプリが使用していないか注意してください。";

std::string registerFailedText(int entry) {
    char text[256];
    wsprintfA(text, kRegisterFailedFormat, entry);
    return text;
}

TEST_F(LauncherTest, ChordsStartTheEntriesWithTheirParametersAndFolders) {
    addProbe("plain.exe");
    addProbe("ctrl.exe");
    addProbe("ctrlalt.exe");
    CreateDirectoryA(folder.file("work").c_str(), nullptr);
    // The Param value is what the editor writes for a value in quotation
    // marks: one more pair, which the profile reader takes off again.
    writeSettings(section(1, "N", 0, folder.file("plain.exe"), folder.file("work"), "one two") +
                  section(2, "#112", 2, folder.file("ctrl.exe"), "", "\"\"C:\\My Files\\a.txt\"\"") +
                  section(3, "7", 6, folder.file("ctrlalt.exe"), folder.file("work")) + terminator(4));
    startLauncher();
    ForegroundWindow front;

    pressWinChord({}, 'N');
    ASSERT_TRUE(waitForProbe("plain.exe"));
    EXPECT_EQ(probeLog("plain.exe"), probeRecord("one two", folder.file("work")));

    pressWinChord({VK_CONTROL}, VK_F1);
    ASSERT_TRUE(waitForProbe("ctrl.exe"));
    EXPECT_EQ(probeLog("ctrl.exe").find("args=\"C:\\My Files\\a.txt\"\r\ncwd="), 0u) << probeLog("ctrl.exe");

    pressWinChord({VK_CONTROL, VK_MENU}, '7');
    ASSERT_TRUE(waitForProbe("ctrlalt.exe"));
    EXPECT_EQ(probeLog("ctrlalt.exe"), probeRecord("", folder.file("work")));
    stopLauncher();
}

TEST_F(LauncherTest, PlainKeysAndOtherModifiersStartNothing) {
    addProbe("n.exe");
    addProbe("c.exe");
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + section(2, "C", 2, folder.file("c.exe")) + terminator(3));
    startLauncher();
    ForegroundWindow front;
    pressKeys({'N'});
    pressKeys({VK_CONTROL, 'N'});
    pressWinChord({VK_SHIFT}, 'N');
    pressWinChord({VK_CONTROL}, 'N');
    pressWinChord({}, 'C');
    pressWinChord({VK_CONTROL, VK_MENU}, 'C');
    pump(1000);
    EXPECT_EQ(probeLog("n.exe"), "");
    EXPECT_EQ(probeLog("c.exe"), "");
    // The right chords still work: nothing above was swallowed by accident.
    pressWinChord({VK_CONTROL}, 'C');
    EXPECT_TRUE(waitForProbe("c.exe"));
    stopLauncher();
}

// A combination that Windows or another program holds is taken over (see
// the takeover test); one that an earlier entry has is reported.
TEST_F(LauncherTest, ACombinationBoundTwiceIsReportedByEntryNumberAndTheRestStillWork) {
    addProbe("first.exe");
    addProbe("third.exe");
    writeSettings(section(1, "X", 0, folder.file("first.exe")) + section(2, "X", 0, "second.exe") +
                  section(3, "T", 0, folder.file("third.exe")) + terminator(4));
    // The window exists before the hotkeys are registered.
    startLauncher();
    MessageBoxSeen box = waitForMessageBox(launcher.id());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.caption, "エラー");
    EXPECT_EQ(box.text, registerFailedText(2));
    closeMessageBox(box);
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 500).found()) << "only entry 2 fails";

    ForegroundWindow front;
    pressWinChord({}, 'T');
    EXPECT_TRUE(waitForProbe("third.exe"));
    pressWinChord({}, 'X');
    EXPECT_TRUE(waitForProbe("first.exe"));
    stopLauncher();
}

// The error box runs a message loop, so the editor's reload can arrive while
// it is open: the user answers the box by giving entry 2 another key.
TEST_F(LauncherTest, AReloadWhileARegistrationBoxIsOpenEndsThatRegistrationPass) {
    for (const char* name : {"n.exe", "k.exe", "m.exe"}) addProbe(name);
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + section(2, "N", 0, folder.file("k.exe")) +
                  section(3, "M", 0, folder.file("m.exe")) + terminator(4));
    startLauncher();
    MessageBoxSeen box = waitForMessageBox(launcher.id());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, registerFailedText(2));

    writeSettings(section(1, "N", 0, folder.file("n.exe")) + section(2, "K", 0, folder.file("k.exe")) +
                  section(3, "M", 0, folder.file("m.exe")) + terminator(4));
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(launcherWindow, kReloadMessage, 0, 0, SMTO_NORMAL, scaled(10000), &answer))
        << "the reload was not handled while the box was open";
    EXPECT_FALSE(combinationIsFree(MOD_WIN, 'K'));
    closeMessageBox(box);
    MessageBoxSeen second = waitForMessageBox(launcher.id(), 2000);
    EXPECT_FALSE(second.found()) << "a box for an entry that registered: " << second.text;

    ForegroundWindow front;
    for (const char* chord : {"N", "K", "M"}) {
        pressWinChord({}, chord[0]);
        std::string probe = std::string(1, static_cast<char>(chord[0] - 'A' + 'a')) + ".exe";
        EXPECT_TRUE(waitForProbe(probe)) << chord;
    }
    stopLauncher();
}

// A missing file: the box says so, each time, with the system's reason below
// its line.
TEST_F(LauncherTest, AFileThatCannotBeStartedShowsTheStartErrorEachTime) {
    writeSettings(section(1, "Q", 0, folder.file("missing.exe")) + terminator(2));
    startLauncher();
    ForegroundWindow front;
    for (int press = 0; press < 2; ++press) {
        pressWinChord({}, 'Q');
        MessageBoxSeen box = waitForMessageBox(launcher.id());
        ASSERT_TRUE(box.found()) << "press " << press;
        EXPECT_EQ(box.caption, "エラー");
        EXPECT_EQ(box.text, startFailedText(ERROR_FILE_NOT_FOUND));
        closeMessageBox(box);
        front.bringToFront();
    }
    stopLauncher();
}

TEST_F(LauncherTest, TheReloadMessageSwapsTheTable) {
    addProbe("old.exe");
    addProbe("new.exe");
    std::string ten;
    for (int n = 1; n <= 10; ++n) ten += section(n, std::to_string(n % 10), 0, folder.file("old.exe"));
    writeSettings(ten + terminator(11));
    startLauncher();
    for (int n = 1; n <= 10; ++n) EXPECT_FALSE(combinationIsFree(MOD_WIN, '0' + n % 10)) << n;

    writeSettings(section(1, "K", 2, folder.file("new.exe")) + section(2, "1", 0, folder.file("new.exe")) +
                  terminator(3));
    // The launcher looks at neither parameter.
    SendMessageA(launcherWindow, kReloadMessage, 5, 7);
    for (int n = 2; n <= 10; ++n) EXPECT_TRUE(combinationIsFree(MOD_WIN, '0' + n % 10)) << n;
    EXPECT_FALSE(combinationIsFree(MOD_WIN, '1'));
    EXPECT_FALSE(combinationIsFree(MOD_WIN | MOD_CONTROL, 'K'));

    ForegroundWindow front;
    pressWinChord({VK_CONTROL}, 'K');
    EXPECT_TRUE(waitForProbe("new.exe"));
    EXPECT_EQ(probeLog("old.exe"), "");
    stopLauncher();
}

TEST_F(LauncherTest, AnEmptyTableStartsTheEditorAtStartAndAfterAReload) {
    struct Case {
        const char* what;
        const char* settings;  // null: no file at all
    } cases[] = {
        {"no settings file", nullptr},
        {"empty first section", "[1]\r\nKey=\r\n[2]\r\nKey=A\r\nFile=x.exe\r\n"},
        {"first key reads as 0", "[1]\r\nKey=#0\r\nFile=x.exe\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The editor's stand-in: the probe under the editor's name.
        addProbe("qzOVXset.exe");
        DeleteFileA(folder.file("qzTamlo.ini").c_str());
        if (c.settings != nullptr) writeSettings(c.settings);
        startLauncher();
        ASSERT_TRUE(waitForProbe("qzOVXset.exe"));
        EXPECT_TRUE(combinationIsFree(MOD_WIN, 'A')) << "nothing behind the end of the table is registered";
        // A reload that still finds nothing starts it again.
        SendMessageA(launcherWindow, kReloadMessage, 0, 0);
        EXPECT_TRUE(waitUntil([&] { return probeLog("qzOVXset.exe").find("args=", 1) != std::string::npos; }))
            << probeLog("qzOVXset.exe");
        stopLauncher();
        DeleteFileA((folder.file("qzOVXset.exe") + ".log").c_str());
    }
}

TEST_F(LauncherTest, ThirtyEntriesAreRegisteredAndSection31IsNot) {
    const char keys[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
    std::string bytes;
    for (int n = 1; n <= 31; ++n) bytes += section(n, std::string(1, keys[n - 1]), 0, "f.exe");
    writeSettings(bytes);
    startLauncher();
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
    for (int n = 1; n <= 30; ++n) EXPECT_FALSE(combinationIsFree(MOD_WIN, keys[n - 1])) << "entry " << n;
    EXPECT_TRUE(combinationIsFree(MOD_WIN, '4')) << "section 31";
    stopLauncher();
}

// Long program paths, working folders and parameters in every entry: far
// more than a small string pool holds. (The shell starts no program whose
// path or working folder is longer than MAX_PATH, so these stay below it;
// 511-byte texts are read whole too, see the table test.)
TEST_F(LauncherTest, ThirtyEntriesWithLongTextsAllStartWithTheirFullTexts) {
    const char keys[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    std::string bytes;
    std::vector<std::string> probes, dirs, params;
    for (int n = 1; n <= 30; ++n) {
        std::string mark = std::to_string(n);
        probes.push_back("p" + mark + std::string(120, 'x') + ".exe");
        dirs.push_back(folder.file("d" + mark + std::string(150, 'y')));
        params.push_back(mark + std::string(300, 'z'));
        addProbe(probes.back());
        CreateDirectoryA(dirs.back().c_str(), nullptr);
        bytes += section(n, std::string(1, keys[n - 1]), 0, folder.file(probes.back()), dirs.back(), params.back());
    }
    ASSERT_GT(bytes.size(), 3 * 3072u);
    writeSettings(bytes + terminator(31));
    startLauncher();
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
    ForegroundWindow front;
    for (int n = 1; n <= 30; ++n) {
        pressWinChord({}, keys[n - 1]);
        ASSERT_TRUE(waitForProbe(probes[n - 1])) << "entry " << n << " did not start";
        EXPECT_EQ(probeLog(probes[n - 1]), probeRecord(params[n - 1], dirs[n - 1])) << n;
    }
    stopLauncher();
}

TEST_F(LauncherTest, ASecondInstanceSaysSoAndEndsWithCodeZero) {
    writeSettings(section(1, "N", 0, "x.exe") + terminator(2));
    startLauncher();
    Process second = Process::start(folder.file("qztamlo.exe"));
    MessageBoxSeen box = waitForMessageBox(second.id());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.caption, "navu's Orvex Fenlo");
    EXPECT_EQ(box.text, "Orvexは既に起動しています。");
    closeMessageBox(box);
    EXPECT_EQ(second.waitForExit(), 0u);
    EXPECT_TRUE(launcher.running());
    EXPECT_FALSE(combinationIsFree(MOD_WIN, 'N'));
    stopLauncher();
}

TEST_F(LauncherTest, ExitAndCloseFreeEveryHotkey) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
    } cases[] = {{"WM_CLOSE", WM_CLOSE, 0}, {"exit command", WM_COMMAND, 10005}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(section(1, "N", 0, "x.exe") + section(2, "M", 2, "y.exe") + section(3, "8", 6, "z.exe") +
                      terminator(4));
        startLauncher();
        EXPECT_FALSE(combinationIsFree(MOD_WIN, 'N'));
        PostMessageA(launcherWindow, c.message, c.wParam, 0);
        EXPECT_EQ(launcher.waitForExit(), 0u);
        EXPECT_TRUE(combinationIsFree(MOD_WIN, 'N'));
        EXPECT_TRUE(combinationIsFree(MOD_WIN | MOD_CONTROL, 'M'));
        EXPECT_TRUE(combinationIsFree(MOD_WIN | MOD_CONTROL | MOD_ALT, '8'));
    }
}

TEST_F(LauncherTest, PluginPathsAreFoundBesideTheLauncherFromAnyCurrentFolder) {
    addProbe("Plugins\\Fade60.exe");
    writeSettings(section(1, "P", 0, "Plugins\\Fade60.exe") + terminator(2));
    TempFolder elsewhere{"elsewhere"};
    startLauncher(elsewhere.path());
    ForegroundWindow front;
    pressWinChord({}, 'P');
    EXPECT_TRUE(waitForProbe("Plugins\\Fade60.exe"));
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
    stopLauncher();
}

// A folder as deep as a program can be started from (its path one short of
// MAX_PATH; Wine's CreateProcess, as Windows', takes no longer one), which
// the launcher's paths of old had no room for: the settings file beside the
// launcher is read, and a program beside it, found through the long form of
// its path, is started. (The launcher's paths have room for 1024
// characters now; a folder too deep for that room, which Wine cannot start
// a program from, is refused on the rule, in the table test.)
TEST_F(LauncherTest, AFolderAsDeepAsProgramsStartFromWorks) {
    std::string deep = makeDeepFolder(folder.path(), MAX_PATH - 1 - 12);
    ASSERT_EQ(deep.size(), MAX_PATH - 13u);
    copyFileOrFail(distFolder() + "\\qztamlo.exe", deep + "\\qztamlo.exe");
    copyFileOrFail(testProgramsFolder() + "\\probe.exe", deep + "\\p.exe");
    writeFile(deep + "\\qzTamlo.ini", section(1, "N", 0, "p.exe") + terminator(2));
    launcher = Process::start(deep + "\\qztamlo.exe", folder.path());
    launcherWindow = waitForWindow(launcher.id(), kLauncherClass);
    ASSERT_NE(launcherWindow, nullptr) << "the launcher's window did not appear";
    WaitForInputIdle(launcher.handle(), scaled(5000));
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
    EXPECT_FALSE(combinationIsFree(MOD_WIN, 'N')) << "its settings were not read";
    ForegroundWindow front;
    pressWinChord({}, 'N');
    EXPECT_TRUE(waitUntil([&] { return holdsWholeRecord(readFile(deep + "\\p.exe.log")); }))
        << "p.exe beside it was not started";
    stopLauncher();
}

}  // namespace
