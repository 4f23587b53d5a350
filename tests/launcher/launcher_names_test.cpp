// Names outside the code page: the product unpacked into a folder whose name
// no single code page holds, entries whose file, folder and parameter hold
// such names, and the launcher's own texts under a code page other than
// the Japanese one.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "launcher_fixture.h"

using namespace harness;

namespace {

constexpr wchar_t kProbeClass[] = L"OrvexProbeWindow";

// The text of the box for the second of two entries with one key.
constexpr wchar_t kSecondEntryFailedText[] =
    L"2番キーの登録に失敗しました。\r\nWindowsや他アプリが使用していないか注意してください。";

int startsIn(const std::wstring& log) {
    int count = 0;
    for (size_t at = log.find(L"args="); at != std::wstring::npos; at = log.find(L"args=", at + 1)) ++count;
    return count;
}

// The product as a user unpacks it, into a folder named with kOutsideCodePage.
class UnpackedTest : public LauncherTest {
protected:
    WideTempFolder product{kOutsideCodePage};

    void SetUp() override { copyProductInto(product.path()); }

    void TearDown() override {
        LauncherTest::TearDown();
        // The editor the first start opens, before its folder goes.
        DWORD editor = processIdOf(product.file(L"qzovxset.exe"), 0);
        if (editor != 0) Process::attach(editor).kill();
    }

    void writeProductSettings(const std::string& bytes) { writeFileW(product.file(L"qzTamlo.ini"), bytes); }

    // Copies the probe into the product's folder as relative (folders made as needed).
    std::wstring addProbeW(const std::wstring& relative) {
        std::wstring target = product.file(relative);
        CreateDirectoryW(target.substr(0, target.find_last_of(L'\\')).c_str(), nullptr);
        copyFileOrFailW(widen(testProgramsFolder()) + L"\\probe.exe", target);
        return target;
    }

    bool waitForProbeW(const std::wstring& probePath) {
        return waitUntil([&] { return holdsWholeRecord(utf8Of(probeLogW(probePath))); });
    }

    // Starts the launcher of the product, in its folder; waits for its window.
    void startUnpacked() {
        launcher = Process::startW(product.file(L"qztamlo.exe"));
        launcherWindow = waitForWindow(launcher.id(), kLauncherClass);
        ASSERT_NE(launcherWindow, nullptr) << "the launcher's window did not appear";
        WaitForInputIdle(launcher.handle(), scaled(5000));
    }
};

// Without a settings file the launcher opens its editor, found beside it.
TEST_F(UnpackedTest, AtFirstStartItOpensTheEditorBesideIt) {
    startUnpacked();
    EXPECT_NE(processIdOf(product.file(L"qzovxset.exe")), 0u)
        << "the editor in " << utf8Of(product.path()) << " did not start";
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
    stopLauncher();
}

// The settings file beside it, as the editor stores it: in the code page
// while every text fits, else in UTF-16. Its keys start programs beside it
// (relative files), and a reload reads the file again.
TEST_F(UnpackedTest, ItReadsItsSettingsInEitherFormStartsProgramsBesideItAndReloads) {
    const std::wstring outside = kOutsideCodePage;
    const std::wstring first = addProbeW(L"first.exe");
    const std::wstring second = addProbeW(L"second.exe");
    struct Case {
        const char* what;
        std::string before, after;  // the file's bytes: N starts first.exe, then K starts second.exe
        std::wstring firstParam, secondParam;
    } cases[] = {
        {"code page 932", section(1, "N", 0, "first.exe", "", "ソ 1") + terminator(2),
         section(1, "K", 0, "second.exe", "", "ソ 2") + terminator(2), L"ソ 1", L"ソ 2"},
        {"UTF-16 LE", unicodeSettings(sectionW(1, L"N", 0, L"first.exe", L"", outside) + L"[2]\r\nKey=\r\n"),
         unicodeSettings(sectionW(1, L"K", 0, L"second.exe", L"", outside + L" 2") + L"[2]\r\nKey=\r\n"), outside,
         outside + L" 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeProductSettings(c.before);
        startUnpacked();
        EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
        ForegroundWindow front;
        pressWinChord({}, 'N');
        ASSERT_TRUE(waitForProbeW(first)) << "Windows+N started nothing";
        // No Dir: the program works in the launcher's current folder.
        EXPECT_EQ(probeLogW(first), probeRecordW(c.firstParam, product.path()));

        writeProductSettings(c.after);
        SendMessageW(launcherWindow, kReloadMessage, 0, 0);
        EXPECT_TRUE(combinationIsFree(MOD_WIN, 'N'));
        ASSERT_TRUE(front.bringToFront());
        pressWinChord({}, 'K');
        ASSERT_TRUE(waitForProbeW(second)) << "Windows+K started nothing after the reload";
        EXPECT_EQ(probeLogW(second), probeRecordW(c.secondParam, product.path()));
        EXPECT_EQ(startsIn(probeLogW(first)), 1);
        stopLauncher();
        DeleteFileW((first + L".log").c_str());
        DeleteFileW((second + L".log").c_str());
    }
}

TEST_F(UnpackedTest, AnEntryOutsideTheCodePageStartsExactlyThatFileInThatFolderWithThatParameter) {
    const std::wstring outside = kOutsideCodePage;
    const std::wstring file = addProbeW(outside + L"\\" + outside + L".exe");
    const std::wstring dir = product.file(L"€ " + outside);
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    const std::wstring param = L"\"" + outside + L"\\a b.txt\" 😀";
    writeProductSettings(unicodeSettings(sectionW(1, L"N", 0, file, dir, param) + L"[2]\r\nKey=\r\n"));
    startUnpacked();
    ForegroundWindow front;
    pressWinChord({}, 'N');
    ASSERT_TRUE(waitForProbeW(file)) << "Windows+N started nothing";
    EXPECT_EQ(probeLogW(file), probeRecordW(param, dir));
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
    stopLauncher();
}

// An entry that shows its open window finds a window of its program by the
// program's file: one started outside the launcher, under such a name.
TEST_F(UnpackedTest, AnOpenWindowOfSuchAProgramIsFoundByItsFile) {
    const std::wstring outside = kOutsideCodePage;
    const std::wstring file = addProbeW(outside + L".exe");
    writeProductSettings(unicodeSettings(sectionW(1, L"N", 0, file) + L"Running=1\r\n[2]\r\nKey=\r\n"));
    Process program = Process::startW(file, L"", L"window");
    HWND window = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return (window = FindWindowW(kProbeClass, (outside + L".exe 1").c_str())) != nullptr;
    })) << "the program's window did not open";
    startUnpacked();
    ForegroundWindow front;
    ASSERT_TRUE(front.bringToFront());
    pressWinChord({}, 'N');
    EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == window; })) << "its window was not shown";
    pump(500);
    EXPECT_EQ(startsIn(probeLogW(file)), 1) << "a second copy was started";
    stopLauncher();
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.waitForExit(), 0u);
}

// The launcher's texts are its own, whatever the system's code page: the
// same box shows the same Japanese text under code page 932 and under 1252
// (where texts handed over as Shift-JIS bytes would come out garbled).
TEST_F(LauncherTest, ItsBoxesShowTheirJapaneseTextsUnderAWesternCodePageToo) {
    writeSettings(section(1, "X", 0, "a.exe") + section(2, "X", 0, "b.exe") + terminator(3));
    copyFileOrFail(distFolder() + "\\qztamlo.exe", folder.file("qztamlo.exe"));
    const std::wstring exe = widen(folder.file("qztamlo.exe"));
    struct Case {
        const char* what;
        bool western;
    } cases[] = {{"code page 932", false}, {"code page 1252", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launcher = c.western ? Process::startInWesternCodePage(exe) : Process::startW(exe);
        ASSERT_NE(launcher.id(), 0u);
        MessageBoxSeenW box = waitForMessageBoxW(launcher.id(), 10000);
        ASSERT_TRUE(box.found()) << "no box for entry 2";
        EXPECT_EQ(box.caption, L"エラー");
        EXPECT_EQ(box.text, kSecondEntryFailedText);
        closeMessageBox(box);
        launcherWindow = waitForWindow(launcher.id(), kLauncherClass);
        ASSERT_NE(launcherWindow, nullptr);
        stopLauncher();
    }
}

}  // namespace
