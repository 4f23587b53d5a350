// A launcher installed in a folder of its own, with probe programs beside it.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "unicode_settings.h"

// Reload message and window class other programs use to reach the launcher.
constexpr UINT kReloadMessage = WM_USER + 102;
constexpr char kLauncherClass[] = "qzcwTamlo";
// Message the tray icon sends the launcher's window.
constexpr UINT kIconCallbackMessage = WM_USER + 101;

class LauncherTest : public ::testing::Test {
protected:
    harness::TempFolder folder{"launcher"};
    harness::Process launcher;
    HWND launcherWindow = nullptr;

    void TearDown() override;

    // Writes qzTamlo.ini beside the launcher, exactly these bytes.
    void writeSettings(const std::string& bytes);
    // Copies the probe into the folder as name (a relative path such as "a.exe").
    std::string addProbe(const std::string& name);
    // What the probe named name recorded ("" when it never ran), in the
    // test's code page (the probe writes UTF-8).
    std::string probeLog(const std::string& name);
    bool waitForProbe(const std::string& name, DWORD timeoutMs = 5000);
    // How many times the probe named name has been started.
    int probeStarts(const std::string& name);
    // Waits for the probe's start number count, then a little longer for
    // any start too many.
    void expectStarts(const std::string& name, int count);
    // Copies qztamlo.exe in and starts it; waits for its window.
    void startLauncher(const std::string& currentFolder = "");
    // Sends WM_CLOSE and expects the process to end with code 0.
    void stopLauncher();
    // Opens the tray menu as a right click on the icon does: the icon's
    // message, posted, which works with a stand-in taskbar too. The menu
    // opens at a fixed place and the pointer then leaves it, so that no item
    // is highlighted. Its window, or null when none came.
    HWND openMenuByMessage();
    // Closes the open menu with Escape and waits until it is gone.
    void closeMenu();
};

// The dark pixels of an open menu: its texts and check marks, read off the
// screen. Wine cannot read another process's menu (GetMenuState answers
// only for the caller's own menus), so a check mark is looked for where the
// screen shows it: ink left of the column where the items' texts begin.
class MenuInk {
public:
    explicit MenuInk(HWND menu);
    // Rows (first, last) of each line of text, top to bottom: one per item
    // with text.
    std::vector<std::pair<int, int>> lines() const;
    // Whether the item with text number item (from 0, top to bottom) has a
    // check mark, judged against the same menu without any: its lines give
    // the items' rows, its texts the column where texts begin.
    bool checked(int item, const MenuInk& unchecked) const;

private:
    bool ink(int x, int y) const { return ink_[static_cast<size_t>(y) * width_ + x]; }
    int textLeft() const;
    int width_ = 0;
    int height_ = 0;
    std::vector<bool> ink_;
};

// One record of the probe's log: what it was started with. show: the show
// command the shell handed it (the launcher starts with SW_SHOW).
std::string probeRecord(const std::string& arguments, const std::string& folder, int show = SW_SHOW);
std::wstring probeRecordW(const std::wstring& arguments, const std::wstring& folder, int show = SW_SHOW);
// The log of the probe at probePath, read as UTF-16 ("" when it never ran).
std::wstring probeLogW(const std::wstring& probePath);
// Whether a log holds a whole record: the probe writes each in one piece,
// and a reader may come in the middle of the write.
bool holdsWholeRecord(const std::string& log);

// "[n]\r\nKey=..\r\nShift=..\r\nFile=..\r\nDir=..\r\nParam=..\r\nTitle=\r\n"
std::string section(int n, const std::string& key, int shift, const std::string& file, const std::string& dir = "",
                    const std::string& param = "");
std::string terminator(int n);

// The start-failure box's text for a start that failed with error: its
// line and the system's own words for the error below it.
std::string startFailedText(DWORD error);

// True when the test process itself can take the combination now, which
// means no other program holds it. The hotkey is released again at once.
bool combinationIsFree(UINT modifiers, UINT key);

// Whether the launcher's tray icon is there (the shell knows its window).
bool iconPresent(HWND launcherWindow);
// Where Wine's taskbar draws the launcher's tray icon on the screen.
POINT iconCentre();
// Real mouse input with SendInput: moves to the point and presses and
// releases the buttons (MOUSEEVENTF_...) there.
void mouseAt(POINT at, const std::vector<DWORD>& buttons);

// A shortcut file at path to target, handing it arguments (COM must be
// started on the thread).
void makeShortcut(const std::string& path, const std::string& target, const std::string& arguments = "");
void makeShortcutW(const std::wstring& path, const std::wstring& target, const std::wstring& arguments = L"");
