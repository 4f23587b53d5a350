#include "launcher_fixture.h"

#include <shellapi.h>
#include <shlobj.h>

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

// In the test's code page, as the other texts of the tests.
static std::string inCodePage(const std::wstring& text) {
    if (text.empty()) return std::string();
    int count = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                    nullptr);
    std::string bytes(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &bytes[0], count, nullptr, nullptr);
    return bytes;
}

std::string LauncherTest::probeLog(const std::string& name) {
    return inCodePage(fromUtf8(readFile(folder.file(name) + ".log")));
}

std::wstring probeLogW(const std::wstring& probePath) { return fromUtf8(readFileW(probePath + L".log")); }

// A record ends with the line break of its last line, the show command.
bool holdsWholeRecord(const std::string& log) {
    size_t showLine = log.rfind("show=");
    return showLine != std::string::npos && log.find("\r\n", showLine) != std::string::npos;
}

std::string probeRecord(const std::string& arguments, const std::string& folder, int show) {
    return "args=" + arguments + "\r\ncwd=" + folder + "\r\nshow=" + std::to_string(show) + "\r\n";
}

std::wstring probeRecordW(const std::wstring& arguments, const std::wstring& folder, int show) {
    return L"args=" + arguments + L"\r\ncwd=" + folder + L"\r\nshow=" + std::to_wstring(show) + L"\r\n";
}

bool LauncherTest::waitForProbe(const std::string& name, DWORD timeoutMs) {
    return waitUntil([&] { return holdsWholeRecord(probeLog(name)); }, timeoutMs);
}

int LauncherTest::probeStarts(const std::string& name) {
    std::string log = probeLog(name);
    int count = 0;
    for (size_t at = log.find("args="); at != std::string::npos; at = log.find("args=", at + 1)) ++count;
    return count;
}

void LauncherTest::expectStarts(const std::string& name, int count) {
    waitUntil([&] { return probeStarts(name) >= count; });
    pump(300);
    EXPECT_EQ(probeStarts(name), count) << name;
}

void LauncherTest::startLauncher(const std::string& currentFolder) {
    std::string exe = folder.file("qztamlo.exe");
    if (!fileExists(exe)) copyFileOrFail(distFolder() + "\\qztamlo.exe", exe);
    launcher = Process::start(exe, currentFolder);
    launcherWindow = waitForWindow(launcher.id(), kLauncherClass);
    ASSERT_NE(launcherWindow, nullptr) << "the launcher's window did not appear";
    // Idle means the hotkeys are registered (or an error box waits).
    WaitForInputIdle(launcher.handle(), scaled(5000));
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

std::string startFailedText(DWORD error) {
    char reason[512] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  reason, sizeof reason, nullptr);
    while (length > 0 && (reason[length - 1] == '\r' || reason[length - 1] == '\n')) reason[--length] = '\0';
    return std::string("アプリケーションの起動に失敗しました。\r\n") + reason;
}

bool combinationIsFree(UINT modifiers, UINT key) {
    const int probeId = 0xBEEF;
    if (!RegisterHotKey(nullptr, probeId, modifiers, key)) return false;
    UnregisterHotKey(nullptr, probeId);
    return true;
}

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

static INPUT mouseMove(POINT to) {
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


HWND LauncherTest::openMenuByMessage() {
    // TrackPopupMenu puts the menu's corner at the pointer.
    SetCursorPos(200, 150);
    PostMessageA(launcherWindow, kIconCallbackMessage, 0, WM_RBUTTONDOWN);
    HWND menu = waitForWindow(launcher.id(), "#32768", 3000);
    if (menu == nullptr) return nullptr;
    waitUntil([&] { return IsWindowVisible(menu) != FALSE; }, 3000);
    SetCursorPos(5, 5);
    // Its painting.
    pump(400);
    return menu;
}

void LauncherTest::closeMenu() {
    pressKeys({VK_ESCAPE});
    EXPECT_TRUE(waitUntil([&] { return windowsOf(launcher.id(), "#32768").empty(); }, 3000)) << "the menu stays";
}

// Pixels this close to the menu's edge belong to its frame.
constexpr int kMenuFrame = 3;
// Darker than this (sum of red, green and blue) is ink: text and check
// marks, not the menu's face, its separator or its frame's light lines.
constexpr int kInkLevel = 3 * 100;

MenuInk::MenuInk(HWND menu) {
    RECT area = {};
    GetWindowRect(menu, &area);
    width_ = area.right - area.left;
    height_ = area.bottom - area.top;
    std::vector<DWORD> pixels = screenPixels(area);
    ink_.assign(static_cast<size_t>(width_) * height_, false);
    for (int y = kMenuFrame; y < height_ - kMenuFrame; ++y) {
        for (int x = kMenuFrame; x < width_ - kMenuFrame; ++x) {
            DWORD pixel = pixels[static_cast<size_t>(y) * width_ + x];  // 0x00RRGGBB
            int level = static_cast<int>((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF));
            ink_[static_cast<size_t>(y) * width_ + x] = level < kInkLevel;
        }
    }
}

std::vector<std::pair<int, int>> MenuInk::lines() const {
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < height_; ++y) {
        bool any = false;
        for (int x = 0; x < width_ && !any; ++x) any = ink(x, y);
        if (!any) continue;
        // One blank row inside a line (between a letter and its underline) keeps it whole.
        if (!found.empty() && y - found.back().second <= 2) found.back().second = y;
        else found.push_back({y, y});
    }
    return found;
}

int MenuInk::textLeft() const {
    for (int x = 0; x < width_; ++x) {
        for (int y = 0; y < height_; ++y) {
            if (ink(x, y)) return x;
        }
    }
    return width_;
}

bool MenuInk::checked(int item, const MenuInk& unchecked) const {
    std::vector<std::pair<int, int>> rows = unchecked.lines();
    if (width_ != unchecked.width_ || height_ != unchecked.height_ || item >= static_cast<int>(rows.size())) {
        ADD_FAILURE() << "the menu is not the one without check marks";
        return false;
    }
    // A check mark sits beside its text, within a row or two of it.
    int right = unchecked.textLeft() - 1;
    for (int y = rows[item].first - 2; y <= rows[item].second + 2; ++y) {
        if (y < 0 || y >= height_) continue;
        for (int x = 0; x < right; ++x) {
            if (ink(x, y)) return true;
        }
    }
    return false;
}

void makeShortcut(const std::string& path, const std::string& target, const std::string& arguments) {
    makeShortcutW(widen(path), widen(target), widen(arguments));
}

void makeShortcutW(const std::wstring& path, const std::wstring& target, const std::wstring& arguments) {
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                           reinterpret_cast<void**>(&link))));
    EXPECT_TRUE(SUCCEEDED(link->SetPath(target.c_str())));
    if (!arguments.empty()) EXPECT_TRUE(SUCCEEDED(link->SetArguments(arguments.c_str())));
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        EXPECT_TRUE(SUCCEEDED(file->Save(path.c_str(), TRUE)));
        file->Release();
    }
    link->Release();
}
