#include "launcher_fixture.h"

using namespace harness;

void LauncherTest::TearDown() {
    if (launcher.running()) {
        closeAllMessageBoxes(launcher.id());
        if (launcherWindow != nullptr) PostMessageA(launcherWindow, WM_CLOSE, 0, 0);
        launcher.waitForExit(3000);
        launcher.kill();
    }
}

void LauncherTest::writeSettings(const std::string& bytes) { harness::writeFile(folder.file("qzTamlo.ini"), bytes); }

std::string LauncherTest::addProbe(const std::string& name) {
    std::string target = folder.file(name);
    std::string parent = target.substr(0, target.find_last_of('\\'));
    CreateDirectoryA(parent.c_str(), nullptr);
    copyFileOrFail(testProgramsFolder() + "\\probe.exe", target);
    return target;
}

std::string LauncherTest::probeLog(const std::string& name) { return readFile(folder.file(name) + ".log"); }

bool LauncherTest::waitForProbe(const std::string& name, DWORD timeoutMs) {
    return waitUntil([&] { return !probeLog(name).empty(); }, timeoutMs);
}

void LauncherTest::startLauncher(const std::string& currentFolder) {
    std::string exe = folder.file("qztamlo.exe");
    if (!fileExists(exe)) copyFileOrFail(distFolder() + "\\qztamlo.exe", exe);
    launcher = Process::start(exe, currentFolder);
    launcherWindow = waitForWindow(launcher.id(), kLauncherClass);
    ASSERT_NE(launcherWindow, nullptr) << "the launcher's window did not appear";
    // Idle means the hotkeys are registered (or an error box waits).
    WaitForInputIdle(launcher.handle(), 5000);
}

void LauncherTest::stopLauncher() {
    PostMessageA(launcherWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(launcher.waitForExit(5000), 0u);
}

std::string section(int n, const std::string& key, int shift, const std::string& file, const std::string& dir,
                    const std::string& param) {
    return "[" + std::to_string(n) + "]\r\nKey=" + key + "\r\nShift=" + std::to_string(shift) + "\r\nFile=" + file +
           "\r\nDir=" + dir + "\r\nParam=" + param + "\r\nTitle=\r\n";
}

std::string terminator(int n) { return "[" + std::to_string(n) + "]\r\nKey=\r\n"; }

bool combinationIsFree(UINT modifiers, UINT key) {
    const int probeId = 0xBEEF;
    if (!RegisterHotKey(nullptr, probeId, modifiers, key)) return false;
    UnregisterHotKey(nullptr, probeId);
    return true;
}
