// A launcher installed in a folder of its own, with probe programs beside it.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

// Reload message and window class other programs use to reach the launcher.
constexpr UINT kReloadMessage = WM_USER + 102;
constexpr char kLauncherClass[] = "qzcwTamlo";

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
    // What the probe named name recorded ("" when it never ran).
    std::string probeLog(const std::string& name);
    bool waitForProbe(const std::string& name, DWORD timeoutMs = 5000);
    // Copies qztamlo.exe in and starts it; waits for its window.
    void startLauncher(const std::string& currentFolder = "");
    // Sends WM_CLOSE and expects the process to end with code 0.
    void stopLauncher();
};

// "[n]\r\nKey=..\r\nShift=..\r\nFile=..\r\nDir=..\r\nParam=..\r\nTitle=\r\n"
std::string section(int n, const std::string& key, int shift, const std::string& file, const std::string& dir = "",
                    const std::string& param = "");
std::string terminator(int n);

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
