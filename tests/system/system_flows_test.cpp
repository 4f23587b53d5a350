// Launcher, editor and plug-ins together in one installed folder: the road
// of a change from the tray icon to a key that fades a window, and how the
// editor and the launcher wait for each other.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "editor_fixture.h"
#include "launcher_fixture.h"

using namespace harness;

namespace {

class SystemTest : public EditorTest {
protected:
    Process launcher;
    HWND launcherWindow = nullptr;

    void SetUp() override {
        install(distFolder() + "\\qzovxset.exe", "qzovxset.exe");
        for (const char* plugin : {"Fade40", "Fade60", "Fade80", "Fade100", "Pinfront", "Dimwell", "Settings",
                                   "Assistant"}) {
            install(distFolder() + "\\Plugins\\" + plugin + ".exe", std::string("Plugins\\") + plugin + ".exe");
        }
        // The default entry N opens "notepad.exe": a relative file that the
        // launcher finds in its own folder, here the probe.
        installTestProgram("probe.exe", "notepad.exe");
    }

    void TearDown() override {
        if (launcher.running()) {
            closeAllMessageBoxes(launcher.id());
            PostMessageA(launcherWindow, WM_CLOSE, 0, 0);
            launcher.waitForExit(3000);
        }
        // Editors the launcher started, one perhaps still on its way up, must
        // not outlive the test: they would hold the mutex (and the runner's
        // output) for the next one.
        endProcessesIn(folder.path());
        EditorTest::TearDown();
    }

    void startLauncher() {
        install(distFolder() + "\\qztamlo.exe", "qztamlo.exe");
        launcher = Process::start(folder.file("qztamlo.exe"));
        launcherWindow = waitForWindow(launcher.id(), "qzcwTamlo");
        ASSERT_NE(launcherWindow, nullptr);
    }

    // Main dialogs of every editor process on the desktop.
    static std::vector<HWND> editorDialogs() {
        std::vector<HWND> found;
        for (HWND window : windowsOf(0, "#32770")) {
            if (IsWindowVisible(window) && GetDlgItem(window, control::kEntryList) != nullptr) found.push_back(window);
        }
        return found;
    }

    // Takes over the editor that the launcher started: its warning box
    // first (no entries), then its main dialog.
    void adoptEditorWithWarning() {
        MessageBoxSeen warning;
        ASSERT_TRUE(waitUntil([&] {
            for (HWND box : windowsOf(0, "#32770")) {
                if (windowText(box) == "Orvex Fenlo 設定" && GetDlgItem(box, 0xFFFF) != nullptr) {
                    warning.window = box;
                    warning.text = windowText(GetDlgItem(box, 0xFFFF));
                    return true;
                }
            }
            return false;
        })) << "the launcher did not start the editor";
        EXPECT_EQ(warning.text, loadFailedWarning());
        DWORD pid = 0;
        GetWindowThreadProcessId(warning.window, &pid);
        editor = Process::attach(pid);
        closeMessageBox(warning);
        mainDialog = waitForMainDialog();
        ASSERT_NE(mainDialog, nullptr);
    }

    bool launcherHolds(UINT modifiers, UINT key) { return !combinationIsFree(modifiers, key); }
};

BYTE alphaOf(HWND window) {
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window, nullptr, &alpha, &flags)) return 0;
    return alpha;
}

TEST_F(SystemTest, RoadOfAChangeFromTheTrayIconToAFadedWindow) {
    writeSettings(endSection(1));
    startLauncher();
    // An empty table starts the editor at once; it comes up with the defaults.
    adoptEditorWithWarning();
    ASSERT_EQ(entryCount(), 4);
    // The tray's double-click starts another editor, which ends silently.
    // Under Wine, injected mouse input went to the focused list of another
    // process's dialog in front rather than to the taskbar under the
    // pointer; with a window of the test in front it reaches the taskbar.
    ForegroundWindow mine("mine");
    ASSERT_EQ(GetForegroundWindow(), mine.handle());
    ASSERT_TRUE(waitUntil([&] { return FindWindowA("Shell_TrayWnd", nullptr) != nullptr && iconPresent(launcherWindow); }))
        << "no taskbar with the launcher's icon";
    mouseAt(iconCentre(), {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
    pump(1500);
    // Now and then, the first time in a fresh prefix, Wine still hands the
    // double-click to the editor's list, which opens the last entry: closed
    // again, which saves that entry unchanged.
    for (HWND stray : windowsOf(editor.id(), "#32770")) {
        if (stray == mainDialog || !IsWindowVisible(stray)) continue;
        PostMessageA(stray, WM_CLOSE, 0, 0);
        EXPECT_TRUE(waitUntil([&] { return !IsWindow(stray); }));
    }
    EXPECT_EQ(editorDialogs().size(), 1u);
    EXPECT_TRUE(editor.running());

    // Add: Windows+Ctrl+C, the Fade60 plug-in. (Windows+C alone belongs to
    // the default calculator entry.)
    HWND entryDialog = openEntryDialog(control::kAdd, 5);
    ASSERT_NE(entryDialog, nullptr);
    EXPECT_EQ(typeHotkey(entryDialog, {VK_CONTROL, 'C'}), MAKEWORD('C', HOTKEYF_CONTROL));
    SendMessageA(GetDlgItem(entryDialog, control::kPluginRadio), BM_CLICK, 0, 0);
    std::vector<std::string> rows = listRows(GetDlgItem(entryDialog, control::kPluginList));
    auto fade60 = std::find(rows.begin(), rows.end(), "ウィンドウの透明化(60%)");
    ASSERT_NE(fade60, rows.end());
    chooseRow(entryDialog, control::kPluginList, static_cast<int>(fade60 - rows.begin()));
    ASSERT_TRUE(pressEntryOk(entryDialog));

    // The editor saved and the launcher has reloaded before the send returned.
    ASSERT_TRUE(waitUntil([&] { return settings().find("[5]\r\nKey=C\r\nShift=2\r\nFile=Plugins\\Fade60.exe") !=
                                       std::string::npos; }))
        << settings();
    EXPECT_TRUE(waitUntil([&] { return launcherHolds(MOD_WIN | MOD_CONTROL, 'C'); }));

    ForegroundWindow front("to be faded");
    pressWinChord({VK_CONTROL}, 'C');
    EXPECT_TRUE(waitUntil([&] { return alphaOf(front.handle()) == 153; })) << int(alphaOf(front.handle()));

    pressWinChord({}, 'N');
    EXPECT_TRUE(waitUntil([&] { return fileExists(folder.file("notepad.exe.log")); }));
    closeEditor();
}

// The four keys a first start offers, once the user has pressed O.K.
TEST_F(SystemTest, TheDefaultKeysOpenTheEditorOrBringItToTheFrontAndShowTheKeys) {
    startLauncher();
    adoptEditorWithWarning();
    ASSERT_EQ(entryCount(), 4);
    closeEditor();
    ASSERT_EQ(settings(), defaultEntriesFile());
    ASSERT_TRUE(waitUntil([&] { return launcherHolds(MOD_WIN, 'K') && launcherHolds(MOD_WIN, 'A'); }));
    const std::string editorPath = folder.file("qzovxset.exe");

    // Windows+K opens the editor, with no warning: the file holds the four.
    ForegroundWindow front("in front");
    pressWinChord({}, 'K');
    ASSERT_TRUE(waitUntil([&] { return editorDialogs().size() == 1; })) << "Windows+K opened no editor";
    mainDialog = editorDialogs()[0];
    DWORD pid = 0;
    GetWindowThreadProcessId(mainDialog, &pid);
    editor = Process::attach(pid);
    EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == mainDialog; }));
    EXPECT_EQ(entryCount(), 4);

    // With the editor open behind another window, Windows+K brings its main
    // dialog to the front; no second editor starts, not even for a moment.
    ASSERT_TRUE(front.bringToFront());
    ASSERT_NE(GetForegroundWindow(), mainDialog);
    pressWinChord({}, 'K');
    DWORD start = GetTickCount();
    while (GetTickCount() - start < scaled(1500)) {
        EXPECT_EQ(processesRunning(editorPath), 1);
        pump(50);
    }
    EXPECT_EQ(GetForegroundWindow(), mainDialog);
    EXPECT_EQ(editorDialogs().size(), 1u);
    closeEditor();

    // Windows+A shows the four keys over the window in front, and a key
    // closes it again.
    ASSERT_TRUE(front.bringToFront());
    pressWinChord({}, 'A');
    HWND assistant = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (assistant = FindWindowA("qzcwAssistant", nullptr)) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == assistant; }));
    const std::vector<std::vector<std::string>> rows = {
        {"No. 1", "Win + N", "メモ帳"},
        {"No. 2", "Win + C", "電卓"},
        {"No. 3", "Win + K", "設定ダイアログ"},
        {"No. 4", "Win + A", "アシスタントウィンドウの表示"},
    };
    EXPECT_EQ(listBoxTexts(GetDlgItem(assistant, 100)), rows);
    pressKeys({VK_ESCAPE});
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(assistant); }));
    EXPECT_EQ(settings(), defaultEntriesFile());
    EXPECT_EQ(closeAllMessageBoxes(launcher.id()), 0) << "the launcher failed to start a default entry";
}

TEST_F(SystemTest, DeletingEveryEntryLeavesTheLauncherEmptyWithOneEditorAtATime) {
    writeSettings(entrySection(1, "N", 0, "notepad.exe", "メモ帳") + entrySection(2, "M", 2, "notepad.exe", "") +
                  endSection(3));
    startLauncher();
    EXPECT_TRUE(waitUntil([&] { return launcherHolds(MOD_WIN, 'N'); }));
    openEditor();
    for (int left = 2; left > 0; --left) {
        selectEntry(0);
        PostMessageA(mainDialog, WM_COMMAND, MAKEWPARAM(control::kDelete, BN_CLICKED), 0);
        ASSERT_TRUE(waitUntil([&] { return entryCount() == left - 1; }));
    }
    // The list shows the change before the save and the reload run; the
    // dialog answers another message only when both are done.
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(mainDialog, WM_NULL, 0, 0, SMTO_NORMAL, scaled(5000), &answer);
    EXPECT_EQ(settings().find("[1]\r\nKey=\r\n"), 0u) << settings();
    EXPECT_TRUE(combinationIsFree(MOD_WIN, 'N'));
    EXPECT_TRUE(combinationIsFree(MOD_WIN | MOD_CONTROL, 'M'));

    // The empty reload made the launcher start the editor; this one still
    // runs, so the newcomer ended without a window.
    pump(1500);
    EXPECT_EQ(editorDialogs().size(), 1u);
    EXPECT_FALSE(waitForMessageBox(0, 100).found());

    // Closing saves and notifies once more; the launcher, still empty, starts
    // the editor again. One editor at most is open at any time.
    DWORD first = editor.id();
    closeEditor();
    DWORD start = GetTickCount();
    while (GetTickCount() - start < scaled(2000)) {
        EXPECT_LE(editorDialogs().size(), 1u);
        pump(100);
    }
    for (HWND dialog : editorDialogs()) {
        DWORD pid = 0;
        GetWindowThreadProcessId(dialog, &pid);
        EXPECT_NE(pid, first);
    }
    EXPECT_TRUE(launcher.running());
}

// The closing reload of an empty table makes the launcher start a new editor
// while the old one is still ending: the new one must come up every time.
TEST_F(SystemTest, ClosingWithAnEmptyTableAlwaysBringsUpExactlyOneNewEditor) {
    writeSettings(endSection(1));
    startLauncher();
    adoptEditorWithWarning();
    for (int round = 0; round < 10 && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(round);
        for (int left = entryCount(); left > 0; --left) {
            selectEntry(0);
            PostMessageA(mainDialog, WM_COMMAND, MAKEWPARAM(control::kDelete, BN_CLICKED), 0);
            ASSERT_TRUE(waitUntil([&] { return entryCount() == left - 1; }));
        }
        Process closing = std::move(editor);
        PostMessageA(mainDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_EQ(closing.waitForExit(5000), 0u) << "the editor did not end";
        adoptEditorWithWarning();
        if (HasFatalFailure()) return;
        EXPECT_NE(editor.id(), closing.id());
        pump(500);
        EXPECT_EQ(editorDialogs().size(), 1u);
        EXPECT_FALSE(waitForMessageBox(0, 100).found()) << "a box besides the one editor";
    }
}

// The launcher answers the reload before it shows a registration box, so
// the editor never waits for a box that belongs to another program.
TEST_F(SystemTest, TheLaunchersRegistrationBoxNeverHoldsTheEditor) {
    writeSettings(entrySection(1, "N", 0, "notepad.exe", "メモ帳") + endSection(2));
    startLauncher();
    openEditor();

    // The editor asks first; the user keeps the key that entry 1 has.
    HWND entryDialog = nullptr;
    MessageBoxSeen question = addEntryForBox(2, 'N', "q.exe", entryDialog);
    ASSERT_TRUE(question.found());
    EXPECT_EQ(question.text, sameKeyQuestion(1));
    pressMessageBoxButton(question, IDYES);
    ASSERT_TRUE(entryDialogEnds(entryDialog));

    // The box comes after the reload was answered; the editor goes on.
    MessageBoxSeen box = waitForMessageBox(launcher.id());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, "2番キーの登録に失敗しました。\r\nWindowsや他アプリが使用していないか注意してください。");
    EXPECT_NE(settings().find("[2]\r\nKey=N\r\n"), std::string::npos);
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutA(mainDialog, WM_NULL, 0, 0, SMTO_NORMAL, scaled(1000), &answer))
        << "the editor waits while the launcher's box is open";

    // Another save answers at once too, and closing ends the editor while
    // the box is still open.
    selectEntry(1);
    DWORD start = GetTickCount();
    SendMessageTimeoutA(mainDialog, WM_COMMAND, control::kDelete, 0, SMTO_NORMAL, scaled(5000), &answer);
    EXPECT_LT(GetTickCount() - start, scaled(1000)) << "the save waited for the launcher";
    EXPECT_EQ(entryCount(), 1);
    PostMessageA(mainDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(editor.waitForExit(3000), 0u);
    EXPECT_TRUE(IsWindow(box.window)) << "the box went away by itself";

    // The table no longer binds N twice: no box follows the open one.
    closeMessageBox(box);
    MessageBoxSeen again = waitForMessageBox(launcher.id(), 1000);
    EXPECT_FALSE(again.found()) << again.text;
    ForegroundWindow front;
    pressWinChord({}, 'N');
    EXPECT_TRUE(waitUntil([&] { return fileExists(folder.file("notepad.exe.log")); }));
}

// A file whose name fits no code page, typed into the entry dialog: the
// editor saves the table in UTF-16, the launcher reloads it, and the key
// starts exactly that file.
TEST_F(SystemTest, AFileNamedOutsideTheCodePageIsSavedInUnicodeAndItsKeyStartsIt) {
    const std::wstring probe = widen(folder.path()) + L"\\" + kOutsideCodePage + L" Motörhead.exe";
    copyFileOrFailW(widen(testProgramsFolder() + "\\probe.exe"), probe);
    const std::string first = entrySection(1, "N", 0, "notepad.exe", "メモ帳");
    writeSettings(first + endSection(2));
    startLauncher();
    ASSERT_TRUE(waitUntil([&] { return launcherHolds(MOD_WIN, 'N'); }));
    openEditor();

    HWND entryDialog = openEntryDialog(control::kAdd, 2);
    ASSERT_NE(entryDialog, nullptr);
    SendMessageW(GetDlgItem(entryDialog, control::kHotkey), HKM_SETHOTKEY, MAKEWORD('J', HOTKEYF_CONTROL), 0);
    setTextW(GetDlgItem(entryDialog, control::kFile), probe);
    // With this parameter the probe stays, with a window, until closed.
    setTextW(GetDlgItem(entryDialog, control::kParam), L"window");
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(settings(), unicodeFile(widen(first) + entrySectionW(2, L"J", 2, probe, L"", L"", L"window") +
                                      L"[3]\r\nKey=\r\n"));
    ASSERT_TRUE(waitUntil([&] { return launcherHolds(MOD_WIN | MOD_CONTROL, 'J'); }))
        << "the reload did not register the new key";
    EXPECT_TRUE(launcherHolds(MOD_WIN, 'N')) << "the reload lost the entry before it";

    ForegroundWindow front;
    pressWinChord({VK_CONTROL}, 'J');
    EXPECT_NE(processIdOf(probe), 0u) << "the key did not start " << utf8Of(probe);
    EXPECT_EQ(closeAllMessageBoxes(launcher.id()), 0) << "the launcher could not start the file";
    closeEditor();
}

TEST_F(SystemTest, AnEntrysOwnKeyThatTheLauncherHoldsIsNotAskedAbout) {
    const std::string m = entrySection(2, "M", 2, "notepad.exe", "");
    writeSettings(entrySection(1, "N", 0, "notepad.exe", "メモ帳") + m + endSection(3));
    startLauncher();
    ASSERT_TRUE(waitUntil([&] { return launcherHolds(MOD_WIN, 'N') && launcherHolds(MOD_WIN | MOD_CONTROL, 'M'); }));
    openEditor();

    // Only the title changes: no question, and the reload registers the key again.
    selectEntry(0);
    HWND entryDialog = openEntryDialog(control::kEdit, 1);
    ASSERT_NE(entryDialog, nullptr);
    setText(GetDlgItem(entryDialog, control::kTitle), "メモ");
    ASSERT_TRUE(pressEntryOk(entryDialog)) << "the dialog asked: " << waitForMessageBox(editor.id()).text;
    const std::string after = entrySection(1, "N", 0, "notepad.exe", "メモ") + m + endSection(3);
    EXPECT_EQ(settings(), after);
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 500).found()) << "the reload failed to register a key";
    EXPECT_TRUE(launcherHolds(MOD_WIN, 'N'));

    // The launcher holds entry 2's key too, but for another entry: the
    // question names that entry. "No", then an emptied key, changes nothing.
    selectEntry(0);
    entryDialog = openEntryDialog(control::kEdit, 1);
    ASSERT_NE(entryDialog, nullptr);
    EXPECT_EQ(typeHotkey(entryDialog, {VK_CONTROL, 'M'}), MAKEWORD('M', HOTKEYF_CONTROL));
    MessageBoxSeen question = pressEntryOkForBox(entryDialog);
    ASSERT_TRUE(question.found());
    EXPECT_EQ(question.text, sameKeyQuestion(2));
    pressMessageBoxButton(question, IDNO);
    SendMessageA(GetDlgItem(entryDialog, control::kHotkey), HKM_SETHOTKEY, 0, 0);
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(settings(), after);
    closeEditor();
}

}  // namespace
