// The Assistant plug-in run for real: the keys of the settings file beside
// the launcher's folder, read off its list box; what closes it; and the
// settings file left as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "editor_fixture.h"  // entrySection, endSection
#include "harness.h"
#include "plugin_files.h"

using namespace harness;

namespace {

constexpr char kAssistantClass[] = "qzcwAssistant";
constexpr int kKeyListId = 100;
constexpr int kEmptyLineId = 101;
constexpr char kNoEntriesText[] = "キーがまだ登録されていません。Win + K で設定画面を開いて登録できます。";

// The system's name of a key, as the assistant asks for it.
std::string keyName(UINT key, bool extended) {
    char name[256] = "";
    LONG data = static_cast<LONG>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC) << 16);
    if (extended) data |= 1L << 24;
    GetKeyNameTextA(data, name, sizeof name - 1);
    return name;
}

using Rows = std::vector<std::vector<std::string>>;

class AssistantTest : public ::testing::Test {
protected:
    TempFolder folder{"assistant"};
    Process assistant;
    HWND window = nullptr;

    void SetUp() override {
        CreateDirectoryA(folder.file("Plugins").c_str(), nullptr);
        copyFileOrFail(pluginPath("Assistant"), folder.file("Plugins\\Assistant.exe"));
        copyFileOrFail(pluginPath("Fade40"), folder.file("Plugins\\Fade40.exe"));
    }

    void TearDown() override {
        if (assistant.running()) assistant.kill();
    }

    std::string settingsPath() { return folder.file("qztamlo.ini"); }

    // Starts the assistant over a window of the test, as the launcher
    // starts it over the window the keys were pressed in.
    void showAssistant() {
        assistant = Process::start(folder.file("Plugins\\Assistant.exe"));
        window = waitForWindow(assistant.id(), kAssistantClass);
        ASSERT_NE(window, nullptr) << "no assistant window";
        ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == window; })) << "the assistant is not in front";
    }

    bool ends() { return assistant.waitForExit(scaled(3000)) == 0; }
};

TEST_F(AssistantTest, ShowsEveryEntryOfTheFileWithItsNumberKeyAndTitle) {
    const struct {
        std::string key;
        int shift;
        std::string file;
        std::string title;
        std::string keyText;
        std::string text;
    } cases[] = {
        {"N", 0, "notepad.exe", "メモ帳", "Win + " + keyName('N', false), "メモ帳"},
        {"B", 2, "b.exe", "Ctrl", "Win + Ctrl + " + keyName('B', false), "Ctrl"},
        {"D", 6, "d.exe", "Ctrl+Alt", "Win + Ctrl + Alt + " + keyName('D', false), "Ctrl+Alt"},
        // The arrow, not the number pad's 8: the extended-key flag counts.
        {"#38", 8, "up.exe", "上", "Win + " + keyName(VK_UP, true), "上"},
        {"#116", 0, "f5.exe", "F5", "Win + " + keyName(VK_F5, false), "F5"},
        // No title: the file stands in for it.
        {"F", 0, "Plugins\\Fade40.exe", "", "Win + " + keyName('F', false), "Plugins\\Fade40.exe"},
        {"E", 0, "C:\\ソフト\\表.exe", "", "Win + " + keyName('E', false), "C:\\ソフト\\表.exe"},
    };
    std::string file;
    Rows expected;
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        file += entrySection(n, c.key, c.shift, c.file, c.title);
        expected.push_back({"No. " + std::to_string(n), c.keyText, c.text});
    }
    // Filled up to the table's 30 entries with keys no case above has.
    const std::string freeKeys = "GHIJKLMOPQRSTUVWXYZ0123456789";
    // The last with a title as long as the editor reads (1,023 bytes), wider
    // than the screen.
    for (++n; n <= 30; ++n) {
        std::string key(1, freeKeys[n - 8]);
        std::string title = n < 30 ? "t" + std::to_string(n) : std::string(1023, 'L');
        file += entrySection(n, key, 0, "f" + std::to_string(n) + ".exe", title);
        expected.push_back({"No. " + std::to_string(n), "Win + " + keyName(key[0], false), title});
    }
    writeFile(settingsPath(), file);
    ForegroundWindow front("under the assistant");

    showAssistant();
    HWND list = GetDlgItem(window, kKeyListId);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(listBoxTexts(list), expected);

    // Every row in view on the test's 1024 x 768 desktop, over everything,
    // each tall enough for its text.
    RECT frame;
    GetWindowRect(window, &frame);
    EXPECT_LE(frame.bottom - frame.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
    RECT inView;
    GetClientRect(list, &inView);
    LRESULT rowHeight = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    EXPECT_GE(rowHeight, GetSystemMetrics(SM_CYSMICON));
    EXPECT_GE(inView.bottom, 30 * rowHeight) << "not every row is in view";
    EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) << "the list scrolls";
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

    pressKeys({VK_ESCAPE});
    EXPECT_TRUE(ends()) << "Esc did not close the assistant";
    EXPECT_EQ(readFile(settingsPath()), file) << "the assistant changed the settings file";
}

TEST_F(AssistantTest, AKeyAClickElsewhereAndAnotherWindowInFrontEachCloseIt) {
    std::string file = entrySection(1, "N", 0, "notepad.exe", "メモ帳") + endSection(2);
    writeFile(settingsPath(), file);
    ForegroundWindow front("under the assistant");
    const char* const ways[] = {"Esc", "a letter", "a click elsewhere", "another window in front"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        front.bringToFront();
        showAssistant();
        std::string w = way;
        if (w == "Esc") {
            pressKeys({VK_ESCAPE});
        } else if (w == "a letter") {
            pressKeys({'Q'});
        } else if (w == "a click elsewhere") {
            RECT away;
            GetClientRect(front.handle(), &away);
            MapWindowPoints(front.handle(), nullptr, reinterpret_cast<POINT*>(&away), 2);
            RECT shown;
            GetWindowRect(window, &shown);
            // A point of the test window's client area that the assistant
            // does not cover (a click on its caption would start a move).
            POINT at = {away.left + 8, away.top + 8};
            if (PtInRect(&shown, at)) at = {away.right - 8, away.bottom - 8};
            ASSERT_FALSE(PtInRect(&shown, at));
            INPUT clicks[3] = {};
            for (INPUT& click : clicks) click.type = INPUT_MOUSE;
            clicks[0].mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
            clicks[0].mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
            clicks[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
            clicks[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
            // The pointer arrives first, then the button: Wine may still
            // route a press sent in one batch with the move to where the
            // pointer was.
            SendInput(1, clicks, sizeof(INPUT));
            pump(100);
            SendInput(2, clicks + 1, sizeof(INPUT));
        } else {
            ForegroundWindow other("another window");
            EXPECT_TRUE(ends());
            continue;
        }
        EXPECT_TRUE(ends());
    }
    EXPECT_EQ(readFile(settingsPath()), file);
}

TEST_F(AssistantTest, TheReleaseOfTheKeysThatStartedItAndTheLaunchersMaskKeyLeaveItOpen) {
    writeFile(settingsPath(), entrySection(1, "A", 0, "Plugins\\Assistant.exe", "") + endSection(2));
    ForegroundWindow front("under the assistant");
    // The Windows key and A are still held when the window shows: their
    // release, and the mask key the launcher presses before the Windows
    // key goes up, change nothing. (Their repeats would not either: Windows
    // marks a repeat as a key that was down before. Wine does not mark
    // a repeat that reaches a program which did not see the first press,
    // so repeats are left out here.)
    INPUT down[2] = {};
    down[0].type = down[1].type = INPUT_KEYBOARD;
    down[0].ki.wVk = VK_LWIN;
    down[1].ki.wVk = 'A';
    SendInput(2, down, sizeof(INPUT));
    showAssistant();
    INPUT rest[4] = {};
    for (INPUT& input : rest) input.type = INPUT_KEYBOARD;
    rest[0].ki.wVk = 'A';
    rest[0].ki.dwFlags = KEYEVENTF_KEYUP;
    rest[1].ki.wVk = 0xE8;
    rest[2].ki.wVk = 0xE8;
    rest[2].ki.dwFlags = KEYEVENTF_KEYUP;
    rest[3].ki.wVk = VK_LWIN;
    rest[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, rest, sizeof(INPUT));
    EXPECT_EQ(assistant.waitForExit(scaled(1000)), static_cast<DWORD>(STILL_ACTIVE)) << "it closed by itself";
    pressKeys({'Q'});
    EXPECT_TRUE(ends());
}

TEST_F(AssistantTest, NoFileAndAnEmptiedTableSayItInOneLineNamingWindowsK) {
    const struct {
        const char* what;
        const char* file;  // null: no settings file
    } cases[] = {{"no settings file", nullptr}, {"an emptied table", "[1]\r\nKey=\r\nFile=a.exe\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(settingsPath().c_str());
        if (c.file != nullptr) writeFile(settingsPath(), c.file);
        ForegroundWindow front("under the assistant");
        showAssistant();
        EXPECT_EQ(GetDlgItem(window, kKeyListId), nullptr);
        HWND line = GetDlgItem(window, kEmptyLineId);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(windowText(line), kNoEntriesText);
        pressKeys({VK_ESCAPE});
        EXPECT_TRUE(ends());
        EXPECT_EQ(fileExists(settingsPath()), c.file != nullptr) << "the assistant wrote a settings file";
        if (c.file != nullptr) EXPECT_EQ(readFile(settingsPath()), c.file);
    }
}

}  // namespace
