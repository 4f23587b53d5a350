// End to end: the launcher, installed with a Plugins folder, starts a
// plug-in when its hotkey is pressed over a window, and the plug-in acts on
// that window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "plugin_files.h"

using namespace harness;

namespace {

TEST(LaunchedByHotkey, FadePluginsActOnTheWindowTheKeysWerePressedIn) {
    TempFolder folder("plugin-launch");
    copyFileOrFail(distFolder() + "\\qztamlo.exe", folder.file("qztamlo.exe"));
    CreateDirectoryA(folder.file("Plugins").c_str(), nullptr);
    copyFileOrFail(pluginPath("Fade60"), folder.file("Plugins\\Fade60.exe"));
    copyFileOrFail(pluginPath("Fade100"), folder.file("Plugins\\Fade100.exe"));
    writeFile(folder.file("qzTamlo.ini"),
              "[1]\r\nKey=F\r\nShift=0\r\nFile=Plugins\\Fade60.exe\r\nDir=\r\nParam=\r\nTitle=\r\n"
              "[2]\r\nKey=O\r\nShift=0\r\nFile=Plugins\\Fade100.exe\r\nDir=\r\nParam=\r\nTitle=\r\n"
              "[3]\r\nKey=\r\n");

    Process launcher = Process::start(folder.file("qztamlo.exe"));
    HWND launcherWindow = waitForWindow(launcher.id(), "qzcwTamlo");
    ASSERT_NE(launcherWindow, nullptr);
    WaitForInputIdle(launcher.handle(), harness::scaled(5000));
    MessageBoxSeen box = waitForMessageBox(launcher.id(), 300);
    ASSERT_FALSE(box.found()) << box.text;

    ForegroundWindow window("under the keys");
    ASSERT_EQ(GetForegroundWindow(), window.handle());
    const struct {
        WORD key;
        int alpha;  // -1: opaque, not layered
    } steps[] = {{'F', 153}, {'O', -1}, {'F', 153}};
    for (const auto& step : steps) {
        pressWinChord({}, step.key);
        EXPECT_TRUE(waitUntil([&] { return alphaOf(window.handle()) == step.alpha; }, 5000))
            << "Windows+" << char(step.key) << ": alpha " << alphaOf(window.handle()) << ", not " << step.alpha;
        EXPECT_EQ(GetForegroundWindow(), window.handle());
    }

    EXPECT_EQ(closeAllMessageBoxes(launcher.id()), 0);
    PostMessageA(launcherWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(launcher.waitForExit(5000), 0u);
}

// The editor's windows (its dialogs and boxes) open anywhere, by the caption
// the Settings plug-in looks for.
std::vector<HWND> editorWindows() {
    std::vector<HWND> found;
    for (HWND window : windowsOf(0, "#32770")) {
        if (windowTextW(window) == L"Orvex Fenlo 設定") found.push_back(window);
    }
    return found;
}

DWORD processOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

// Unpacked into a folder whose name no code page holds, the Settings
// plug-in starts the editor beside it; started then as a program of a
// Western Windows (code page 1252), it finds that editor by its Japanese
// caption and brings it to the front instead of starting another.
TEST(SettingsPlugin, InAFolderOfAnyNameStartsTheEditorBesideItAndUnderAnotherCodePageFindsItOpen) {
    ASSERT_TRUE(editorWindows().empty()) << "an editor is open already";
    WideTempFolder folder(kOutsideCodePage);
    copyProductInto(folder.path());
    writeFileW(folder.file(L"qztamlo.ini"),
               "[1]\r\nKey=N\r\nShift=0\r\nFile=notepad.exe\r\nDir=\r\nParam=\r\nTitle=メモ帳\r\n[2]\r\nKey=\r\n");
    const std::wstring plugin = folder.file(L"Plugins\\Settings.exe");
    const std::wstring editorPath = folder.file(L"qzovxset.exe");

    ForegroundWindow front("in front of the editor");
    Process settings = Process::startW(plugin);
    if (settings.waitForExit(scaled(5000)) != 0) {
        MessageBoxSeenW box = waitForMessageBoxW(settings.id(), 300);
        FAIL() << "the plug-in did not end" << (box.found() ? "; it says: " + utf8Of(box.text) : "");
    }
    DWORD editorId = processIdOf(editorPath);
    ASSERT_NE(editorId, 0u) << "no editor runs beside the plug-in";
    Process editor = Process::attach(editorId);
    // It takes the front the plug-in passed on to it.
    ASSERT_TRUE(waitUntil([&] { return processOf(GetForegroundWindow()) == editorId; })) << "the editor is not in front";

    ASSERT_TRUE(front.bringToFront());
    pump(300);
    ASSERT_EQ(GetForegroundWindow(), front.handle()) << "the editor took the front back by itself";
    Process western = Process::startInWesternCodePage(plugin);
    EXPECT_TRUE(waitUntil([&] { return processOf(GetForegroundWindow()) == editorId; }))
        << "the editor did not come to the front";
    // Every editor window there is stays the first editor's, also while
    // a second would be starting.
    DWORD start = GetTickCount();
    while (GetTickCount() - start < scaled(1500)) {
        for (HWND window : editorWindows()) ASSERT_EQ(processOf(window), editorId) << "a second editor started";
        pump(50);
    }
    EXPECT_EQ(western.waitForExit(scaled(5000)), 0u);
}

}  // namespace
