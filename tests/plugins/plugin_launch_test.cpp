// End to end: the launcher, installed with a Plugins folder, starts a
// plug-in when its hotkey is pressed over a window, and the plug-in acts on
// that window.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
