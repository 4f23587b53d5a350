// The tray icon in Wine's virtual desktop: it exists, the mouse on it reaches
// the launcher, the menu's commands work, and "TaskbarCreated" re-adds it.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include "launcher_fixture.h"

using namespace harness;

namespace {

constexpr UINT kIconCallbackMessage = WM_USER + 101;

// Asks the shell to change nothing about the launcher's icon: that succeeds
// exactly when the icon is there.
bool iconPresent(HWND launcherWindow) {
    NOTIFYICONDATAA record = {};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = launcherWindow;
    record.uID = 0;
    return Shell_NotifyIconA(NIM_MODIFY, &record) != FALSE;
}

// Wine's taskbar draws tray icons itself, from the right end of its window;
// the launcher's is the only one.
POINT iconCentre() {
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    RECT area = {};
    GetWindowRect(tray, &area);
    return POINT{area.right - 12, (area.top + area.bottom) / 2};
}

INPUT mouseMove(POINT to) {
    INPUT move = {};
    move.type = INPUT_MOUSE;
    move.mi.dx = to.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    move.mi.dy = to.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return move;
}

// Moves onto the point from elsewhere, so the taskbar sees the pointer
// arrive, then presses and releases the buttons there.
void mouseAt(POINT at, const std::vector<DWORD>& buttons) {
    // Two clicks on one spot within the double-click time make a double
    // click: wait that out, so each call is a gesture of its own.
    static DWORD lastClick = 0;
    DWORD since = GetTickCount() - lastClick;
    if (lastClick != 0 && since < GetDoubleClickTime() + 100) pump(GetDoubleClickTime() + 100 - since);
    std::vector<INPUT> inputs{mouseMove(POINT{at.x - 200, at.y - 200}), mouseMove(at)};
    for (DWORD button : buttons) {
        INPUT click = {};
        click.type = INPUT_MOUSE;
        click.mi.dwFlags = button;
        inputs.push_back(click);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    lastClick = GetTickCount();
    pump(100);
}

class TrayTest : public LauncherTest {
protected:
    void SetUp() override {
        ASSERT_NE(FindWindowA("Shell_TrayWnd", nullptr), nullptr) << "no taskbar: the tests need a virtual desktop";
        addProbe("qzOVXset.exe");
        writeSettings(section(1, "N", 0, "x.exe") + terminator(2));
        startLauncher();
        ASSERT_TRUE(waitUntil([&] { return iconPresent(launcherWindow); }));
    }

    HWND openMenu() {
        mouseAt(iconCentre(), {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
        return waitForWindow(launcher.id(), "#32768", 3000);
    }

    int editorStarts() {
        std::string log = probeLog("qzOVXset.exe");
        int count = 0;
        for (size_t at = log.find("args="); at != std::string::npos; at = log.find("args=", at + 1)) ++count;
        return count;
    }
};

TEST_F(TrayTest, DoubleClickStartsTheEditorAndASingleClickDoesNothing) {
    mouseAt(iconCentre(), {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
    pump(800);
    EXPECT_EQ(editorStarts(), 0);
    mouseAt(iconCentre(), {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
    EXPECT_TRUE(waitUntil([&] { return editorStarts() == 1; }));
    stopLauncher();
}

TEST_F(TrayTest, TheMenuHoldsTheThreeCommandsAndEachDoesWhatItSays) {
    // Settings: the editor from the launcher's folder.
    ASSERT_NE(openMenu(), nullptr);
    pressKeys({'S'});
    EXPECT_TRUE(waitUntil([&] { return editorStarts() == 1; }));
    EXPECT_EQ(probeLog("qzOVXset.exe").find("args=\r\n"), 0u);

    // About: the version box, owned by the launcher.
    ASSERT_NE(openMenu(), nullptr);
    pressKeys({'A'});
    MessageBoxSeen about = waitForMessageBox(launcher.id());
    ASSERT_TRUE(about.found());
    EXPECT_EQ(about.caption, "Orvex Fenloのバージョン情報");
    EXPECT_EQ(about.text.find("navu's Orvex Fenlo v.1.0\r\n\tProgrammed by navu ("), 0u) << about.text;
    EXPECT_NE(about.text.find(")\r\n\t"), std::string::npos) << about.text;
    closeMessageBox(about);

    // Exit: hotkeys and icon gone, exit code 0.
    ASSERT_NE(openMenu(), nullptr);
    pressKeys({'X'});
    EXPECT_EQ(launcher.waitForExit(), 0u);
    EXPECT_FALSE(iconPresent(launcherWindow));
    EXPECT_TRUE(combinationIsFree(MOD_WIN, 'N'));
}

TEST_F(TrayTest, TaskbarCreatedAddsTheIconAgain) {
    // Wine's explorer never broadcasts "TaskbarCreated" itself: the test
    // takes the icon away as a restarting shell would and broadcasts it.
    NOTIFYICONDATAA record = {};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = launcherWindow;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &record));
    ASSERT_FALSE(iconPresent(launcherWindow));
    SendMessageTimeoutA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 3000,
                        nullptr);
    EXPECT_TRUE(waitUntil([&] { return iconPresent(launcherWindow); }));
    stopLauncher();
    EXPECT_FALSE(iconPresent(launcherWindow));
}

TEST_F(TrayTest, OtherIconMessagesAreIgnored) {
    const LPARAM others[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP, WM_MOUSEMOVE, WM_MBUTTONDBLCLK};
    for (LPARAM other : others) SendMessageA(launcherWindow, kIconCallbackMessage, 0, other);
    pump(500);
    EXPECT_EQ(editorStarts(), 0);
    EXPECT_EQ(windowsOf(launcher.id(), "#32768").size(), 0u);
    EXPECT_TRUE(launcher.running());
    stopLauncher();
}

}  // namespace
