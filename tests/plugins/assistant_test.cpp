// The Assistant plug-in run for real: the keys of the settings file beside
// the launcher's folder, read off its list box; what closes it; and the
// settings file left as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstddef>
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

// A window as a failure names it: its class and title.
std::string describe(HWND window) {
    if (window == nullptr) return "no window";
    return className(window) + " \"" + windowText(window) + "\"";
}

// Clicks a point of front's client area that the assistant's window does
// not cover (a click on front's caption would start a move).
void clickOutside(HWND assistantWindow, HWND front) {
    RECT away;
    GetClientRect(front, &away);
    MapWindowPoints(front, nullptr, reinterpret_cast<POINT*>(&away), 2);
    RECT shown;
    GetWindowRect(assistantWindow, &shown);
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
    // The pointer arrives first, then the button: Wine may still route a
    // press sent in one batch with the move to where the pointer was.
    SendInput(1, clicks, sizeof(INPUT));
    pump(100);
    SendInput(2, clicks + 1, sizeof(INPUT));
}

// Sends key's press (or release) as the keyboard does.
void sendKey(WORD key, bool up = false) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(INPUT));
}

// A system colour as screenPixels gives it.
DWORD screenColour(COLORREF colour) {
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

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

    // Writes file, shows the assistant over the window in front and checks
    // its rows; the list, or null.
    HWND showRows(const std::string& file, const Rows& expected) {
        writeFile(settingsPath(), file);
        showAssistant();
        HWND list = GetDlgItem(window, kKeyListId);
        EXPECT_NE(list, nullptr);
        if (list != nullptr) EXPECT_EQ(listBoxTexts(list), expected);
        return list;
    }
};

TEST_F(AssistantTest, ShowsEveryEntryOfTheFileWithItsNumberKeyAndTitle) {
    const struct {
        std::string key;
        int shift;
        std::string file;
        std::string title;
        std::string running;  // the value of Running; none when empty
        std::string keyText;
        std::string text;
    } cases[] = {
        // The mark of the Running choice comes before the title.
        {"N", 0, "notepad.exe", "メモ帳", "1", "Win + " + keyName('N', false), "[表示] メモ帳"},
        {"B", 2, "b.exe", "Ctrl", "2", "Win + Ctrl + " + keyName('B', false), "[表示/最小化] Ctrl"},
        // Any other value reads as starting another copy: no mark.
        {"D", 6, "d.exe", "Ctrl+Alt", "7", "Win + Ctrl + Alt + " + keyName('D', false), "Ctrl+Alt"},
        // The arrow, not the number pad's 8: the extended-key flag counts.
        {"#38", 8, "up.exe", "上", "x", "Win + " + keyName(VK_UP, true), "上"},
        {"#116", 0, "f5.exe", "F5", "0", "Win + " + keyName(VK_F5, false), "F5"},
        // No title: the file stands in for it, after the mark.
        {"F", 0, "Plugins\\Fade40.exe", "", "2", "Win + " + keyName('F', false), "[表示/最小化] Plugins\\Fade40.exe"},
        {"E", 0, "C:\\ソフト\\表.exe", "", "1", "Win + " + keyName('E', false), "[表示] C:\\ソフト\\表.exe"},
    };
    std::string file;
    Rows expected;
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        file += entrySection(n, c.key, c.shift, c.file, c.title);
        if (!c.running.empty()) file += "Running=" + c.running + "\r\n";
        expected.push_back({"No. " + std::to_string(n), c.keyText, c.text});
    }
    // Filled up to the table's 30 entries with keys no case above has.
    const std::string freeKeys = "GHIJKLMOPQRSTUVWXYZ0123456789";
    // The last with a title as long as the editor reads (1,023 bytes), wider
    // than the screen, and the longest mark before it.
    for (++n; n <= 30; ++n) {
        std::string key(1, freeKeys[n - 8]);
        std::string title = n < 30 ? "t" + std::to_string(n) : std::string(1023, 'L');
        file += entrySection(n, key, 0, "f" + std::to_string(n) + ".exe", title);
        if (n == 30) file += "Running=2\r\n";
        expected.push_back({"No. " + std::to_string(n), "Win + " + keyName(key[0], false),
                            n < 30 ? title : "[表示/最小化] " + title});
    }
    ForegroundWindow front("under the assistant");
    HWND list = showRows(file, expected);
    ASSERT_NE(list, nullptr);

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
            clickOutside(window, front.handle());
        } else {
            ForegroundWindow other("another window");
            // Named, so that a failure tells a window that never came to
            // the front from one the assistant took the front back from.
            ASSERT_EQ(GetForegroundWindow(), other.handle())
                << "in front instead: " << describe(GetForegroundWindow());
            EXPECT_TRUE(ends()) << "in front: " << describe(GetForegroundWindow());
            continue;
        }
        EXPECT_TRUE(ends());
    }
    EXPECT_EQ(readFile(settingsPath()), file);
}

// The mark is part of what the row's width is measured for: the text
// ends before the gap at the row's right edge, which stays blank.
TEST_F(AssistantTest, TheRowIsAsWideAsTheTitleWithItsMark) {
    ForegroundWindow front("under the assistant");
    HWND list = showRows(entrySection(1, "A", 0, "a.exe", "T") + "Running=2\r\n" +
                             entrySection(2, "B", 0, "b.exe", "Tt") + "Running=1\r\n" + endSection(3),
                         Rows{{"No. 1", "Win + " + keyName('A', false), "[表示/最小化] T"},
                              {"No. 2", "Win + " + keyName('B', false), "[表示] Tt"}});
    ASSERT_NE(list, nullptr);
    pump(300);  // drawn
    const DWORD blank = screenColour(GetSysColor(COLOR_WINDOW));
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        RECT item;
        ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item)), LB_ERR);
        MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&item), 2);
        // The right half of the 16-pixel gap, and the whole row, as drawn.
        RECT edge = item;
        edge.left = edge.right - 8;
        std::vector<DWORD> pixels = screenPixels(edge);
        ASSERT_FALSE(pixels.empty());
        for (DWORD pixel : pixels) ASSERT_EQ(pixel, blank) << "the title runs to the row's edge";
        pixels = screenPixels(item);
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), blank), static_cast<std::ptrdiff_t>(pixels.size()))
            << "nothing drawn in the row";
    }
    pressKeys({VK_ESCAPE});
    EXPECT_TRUE(ends());
}

// An entry that is off keeps its row, marked before its Running mark and
// drawn in the grey text colour; only a value read as the number 0 turns
// it off.
TEST_F(AssistantTest, AnEntryThatIsOffIsMarkedAndGrey) {
    const struct {
        const char* lines;  // after the entry's section
        bool off;
        std::string text;
    } cases[] = {
        {"Enabled=0\r\n", true, "[無効] T"},
        {"Running=1\r\nEnabled=00\r\n", true, "[無効] [表示] T"},
        {"Enabled=1\r\n", false, "T"},
        {"Enabled=no\r\n", false, "T"},
        {"Enabled=\r\n", false, "T"},
        {"", false, "T"},
    };
    std::string file;
    Rows expected;
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        std::string key(1, static_cast<char>('A' + n));
        file += entrySection(n, key, 0, "a.exe", "T") + c.lines;
        expected.push_back({"No. " + std::to_string(n), "Win + " + keyName(key[0], false), c.text});
    }
    file += endSection(n + 1);
    ForegroundWindow front("under the assistant");
    HWND list = showRows(file, expected);
    ASSERT_NE(list, nullptr);
    pump(300);  // drawn
    const DWORD grey = screenColour(GetSysColor(COLOR_GRAYTEXT));
    const DWORD text = screenColour(GetSysColor(COLOR_WINDOWTEXT));
    n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n + 1);
        RECT item;
        ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, n++, reinterpret_cast<LPARAM>(&item)), LB_ERR);
        MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&item), 2);
        // Right of the icon (its margin and the gap after it, 2 + 16 pixels
        // at 96 DPI), whose stock picture has pixels of any colour.
        item.left += GetSystemMetrics(SM_CXSMICON) + 18;
        std::vector<DWORD> pixels = screenPixels(item);
        ASSERT_FALSE(pixels.empty());
        // The texts are drawn without smoothing at this size: their pixels
        // are the text colour itself.
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), grey) > 0, c.off);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), text) > 0, !c.off);
    }
    pressKeys({VK_ESCAPE});
    EXPECT_TRUE(ends());
    EXPECT_EQ(readFile(settingsPath()), file) << "the assistant changed the settings file";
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

// Windows may refuse the assistant the front: it shows over everything,
// and the keys go on to the window in front. A copy of the assistant that
// never asks for the front stands for that (Wine gives it to whoever asks).
// Anything the user then presses there or clicks closes it; the keys held
// since the start and the launcher's mask key do not.
TEST_F(AssistantTest, NotInFrontAKeyOrAClickInTheWindowInFrontClosesItButNotTheHeldKeysOrTheMaskKey) {
    copyFileOrFail(testProgramsFolder() + "\\AssistantRefusedFront.exe", folder.file("Plugins\\Refused.exe"));
    std::string file = entrySection(1, "A", 0, "notepad.exe", "メモ帳") + endSection(2);
    writeFile(settingsPath(), file);
    ForegroundWindow front("in front of the assistant");
    const struct {
        const char* what;
        bool heldAtStart;  // the Windows key and A down when it starts, as the launcher starts it
        bool closes;
    } cases[] = {
        {"a letter typed", false, true},
        {"a click", false, true},
        {"the held keys' repeats and release and the mask key", true, false},
        {"A pressed again once released", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(front.bringToFront()) << "in front instead: " << describe(GetForegroundWindow());
        if (c.heldAtStart) {
            sendKey(VK_LWIN);
            sendKey('A');
        }
        assistant = Process::start(folder.file("Plugins\\Refused.exe"));
        window = waitForWindow(assistant.id(), kAssistantClass);
        ASSERT_NE(window, nullptr) << "no assistant window";
        ASSERT_TRUE(waitUntil([&] { return IsWindowVisible(window) != FALSE; })) << "the assistant did not show";
        // Shown, not in front, and left open while nothing happens.
        pump(300);
        ASSERT_EQ(GetForegroundWindow(), front.handle()) << "in front instead: " << describe(GetForegroundWindow());
        ASSERT_TRUE(assistant.running()) << "it closed by itself";
        std::string w = c.what;
        if (w == "a letter typed") {
            pressKeys({'Q'});  // down and up in one go, quicker than any poll
        } else if (w == "a click") {
            // Wine closes it on this click even with the look at the keys
            // taken out (tried): the click alone does not show that the
            // buttons are looked at; the rule's own test covers them.
            clickOutside(window, front.handle());
        } else if (w == "A pressed again once released") {
            sendKey('A', true);
            pump(500);  // looked at while up
            pressKeys({'A'});
            sendKey(VK_LWIN, true);
        } else {
            // Repeats come to the window in front here, so Wine's missing
            // repeat mark (see the test of the released keys above) plays
            // no part.
            for (int i = 0; i < 3; ++i) {
                sendKey(VK_LWIN);
                sendKey('A');
                pump(150);
            }
            sendKey('A', true);
            sendKey(static_cast<WORD>(0xE8));
            sendKey(static_cast<WORD>(0xE8), true);
            pump(150);
            sendKey(static_cast<WORD>(0xE8));
            pump(150);
            sendKey(static_cast<WORD>(0xE8), true);
            sendKey(VK_LWIN, true);
        }
        if (c.closes) {
            EXPECT_TRUE(ends());
        } else {
            EXPECT_EQ(assistant.waitForExit(scaled(1000)), static_cast<DWORD>(STILL_ACTIVE)) << "it closed";
            pressKeys({'Q'});
            EXPECT_TRUE(ends()) << "a letter after them did not close it";
        }
        EXPECT_EQ(GetForegroundWindow(), front.handle()) << "in front instead: " << describe(GetForegroundWindow());
    }
    EXPECT_EQ(readFile(settingsPath()), file);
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

// Started as a program of a Western Windows (code page 1252, see the
// harness), the assistant still names itself and says that no key is
// registered in exactly its Japanese words, read through the wide functions.
TEST_F(AssistantTest, UnderAWesternCodePageItsOwnTextsAreExactlyTheJapaneseOnes) {
    ForegroundWindow front("under the assistant");
    const std::wstring program = widen(folder.file("Plugins\\Assistant.exe"));
    assistant = Process::startInWesternCodePage(program);
    ASSERT_NE(assistant.id(), 0u) << "it did not start";
    window = waitForWindow(assistant.id(), kAssistantClass);
    ASSERT_NE(window, nullptr) << "no assistant window";
    EXPECT_EQ(utf8Of(windowTextW(window)), utf8Of(L"Orvex Fenlo のキー"));
    HWND line = GetDlgItem(window, kEmptyLineId);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(utf8Of(windowTextW(line)), utf8Of(widen(kNoEntriesText)));
    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == window; })) << "the assistant is not in front";
    pressKeys({VK_ESCAPE});
    EXPECT_TRUE(ends());
}

using WideRows = std::vector<std::vector<std::wstring>>;

// The texts of the assistant's list, read through the wide functions.
WideRows listBoxTextsW(HWND list) {
    WideRows rows;
    int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        LRESULT length = SendMessageW(list, LB_GETTEXTLEN, row, 0);
        if (length == LB_ERR) break;
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        length = SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(&text[0]));
        text.resize(length == LB_ERR ? 0 : static_cast<size_t>(length));
        std::vector<std::wstring> columns;
        size_t start = 0;
        for (size_t tab; (tab = text.find(L'\t', start)) != std::wstring::npos; start = tab + 1) {
            columns.push_back(text.substr(start, tab - start));
        }
        columns.push_back(text.substr(start));
        rows.push_back(columns);
    }
    return rows;
}

// Rows as UTF-8, so that a failure prints them readably; equal exactly
// when the wide texts are.
std::vector<std::vector<std::string>> utf8Rows(const WideRows& rows) {
    std::vector<std::vector<std::string>> texts;
    for (const auto& row : rows) {
        texts.emplace_back();
        for (const std::wstring& column : row) texts.back().push_back(utf8Of(column));
    }
    return texts;
}

// A settings file in UTF-16 LE with its byte-order mark, as the editor
// writes one whose texts do not fit the code page; text is given in UTF-8.
std::string unicodeFile(const std::string& utf8) {
    std::wstring text = fromUtf8(utf8);
    return std::string("\xFF\xFE") + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// What the list shows at the left end of a row: the icon and its margins,
// short of the first column's text.
std::vector<DWORD> iconPixels(HWND list, int row) {
    RECT item = {};
    if (SendMessageW(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item)) == LB_ERR) return {};
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&item), 2);
    item.right = item.left + GetSystemMetrics(SM_CXSMICON) + 4;
    return screenPixels(item);
}

// The product unpacked into a folder whose name no code page holds, the
// assistant started from its Plugins folder there.
class AssistantInAnyFolderTest : public ::testing::Test {
protected:
    WideTempFolder folder{kOutsideCodePage};
    Process assistant;
    HWND window = nullptr;

    void SetUp() override { copyProductInto(folder.path()); }
    void TearDown() override {
        if (assistant.running()) assistant.kill();
    }

    std::wstring settingsPath() { return folder.file(L"qztamlo.ini"); }

    void showAssistant() {
        assistant = Process::startW(folder.file(L"Plugins\\Assistant.exe"));
        window = waitForWindow(assistant.id(), kAssistantClass);
        ASSERT_NE(window, nullptr) << "no assistant window";
        ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == window; })) << "the assistant is not in front";
    }

    bool ends() { return assistant.waitForExit(scaled(3000)) == 0; }
};

// Titles and files in any script come from a Unicode file exactly; a file
// in the code page (ソ's second byte is a backslash) reads as before.
TEST_F(AssistantInAnyFolderTest, ShowsTitlesAndFilesOfAUnicodeFileExactlyAndACodePageFileAsBefore) {
    const std::wstring win = L"Win + ";
    const std::wstring n = widen(keyName('N', false));
    const std::wstring e = widen(keyName('E', false));
    const std::wstring m = widen(keyName('M', false));
    const std::string outside = utf8Of(kOutsideCodePage);
    const struct {
        const char* what;
        std::string bytes;
        WideRows expected;
    } cases[] = {
        {"UTF-16 LE with its mark",
         unicodeFile(entrySection(1, "N", 0, utf8Of(L"C:\\Zoë\\Motörhead.exe"), outside) +
                     entrySection(2, "E", 2, utf8Of(L"D:\\Musik\\Beyoncé 한글 😀.mp3"), "") + "Running=1\r\n" +
                     entrySection(3, "M", 0, "notepad.exe", utf8Of(L"メモ帳 € 😀")) + "Running=2\r\n" +
                     endSection(4)),
         {{L"No. 1", win + n, kOutsideCodePage},
          {L"No. 2", win + L"Ctrl + " + e, L"[表示] D:\\Musik\\Beyoncé 한글 😀.mp3"},
          {L"No. 3", win + m, L"[表示/最小化] メモ帳 € 😀"}}},
        {"the code page",
         entrySection(1, "N", 0, "notepad.exe", "メモ帳") + entrySection(2, "E", 0, "C:\\ソフト\\表.exe", "") +
             "Running=1\r\n" + endSection(3),
         {{L"No. 1", win + n, L"メモ帳"}, {L"No. 2", win + e, L"[表示] C:\\ソフト\\表.exe"}}},
    };
    ForegroundWindow front("under the assistant");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileW(settingsPath(), c.bytes);
        ASSERT_TRUE(front.bringToFront());
        showAssistant();
        HWND list = GetDlgItem(window, kKeyListId);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(utf8Rows(listBoxTextsW(list)), utf8Rows(c.expected));
        pressKeys({VK_ESCAPE});
        EXPECT_TRUE(ends());
        EXPECT_EQ(readFileW(settingsPath()), c.bytes) << "the assistant changed the settings file";
    }
}

// How the icons of the first three rows compare, once the first two are
// drawn alike and the third apart, or the wait is over. The icons come one
// a message after the window shows.
struct RowIcons {
    bool drawn;
    bool firstTwoAlike;
    bool firstAndThirdAlike;
};

RowIcons waitForFirstTwoAlikeAndTheThirdApart(HWND list) {
    std::vector<DWORD> icons[3];
    bool drawn = waitUntil([&] {
        for (int row = 0; row < 3; ++row) icons[row] = iconPixels(list, row);
        return !icons[0].empty() && icons[0] == icons[1] && icons[0] != icons[2];
    });
    return {drawn, icons[0] == icons[1], icons[0] == icons[2]};
}

// Shows the assistant over file and waits until the icons of its first two
// rows are drawn alike and the third's apart.
class AssistantIconTest : public AssistantTest {
protected:
    void expectFirstTwoIconsAlikeAndTheThirdApart(const std::string& file) {
        writeFile(settingsPath(), file);
        ForegroundWindow front("under the assistant");
        showAssistant();
        HWND list = GetDlgItem(window, kKeyListId);
        ASSERT_NE(list, nullptr);
        RowIcons icons = waitForFirstTwoAlikeAndTheThirdApart(list);
        EXPECT_TRUE(icons.drawn) << "the first two alike: " << icons.firstTwoAlike
                                 << "; the first and the third alike: " << icons.firstAndThirdAlike;
        pressKeys({VK_ESCAPE});
        EXPECT_TRUE(ends());
    }
};

// The icon of a file named relative to the launcher's folder is found there
// through the folder's wide name, and is that of the same file named in
// full; another plug-in's differs, so neither is the icon of a file not found.
TEST_F(AssistantInAnyFolderTest, TakesTheIconOfAFileInItsFolderThroughTheWideName) {
    const std::string fade = utf8Of(folder.file(L"Plugins\\Fade40.exe"));
    writeFileW(settingsPath(), unicodeFile(entrySection(1, "A", 0, "Plugins\\Fade40.exe", "relative") +
                                           entrySection(2, "B", 0, fade, "full") +
                                           entrySection(3, "C", 0, "Plugins\\Pinfront.exe", "another") +
                                           endSection(4)));
    ForegroundWindow front("under the assistant");
    showAssistant();
    HWND list = GetDlgItem(window, kKeyListId);
    ASSERT_NE(list, nullptr);
    RowIcons icons = waitForFirstTwoAlikeAndTheThirdApart(list);
    EXPECT_TRUE(icons.drawn) << "relative and full alike: " << icons.firstTwoAlike
                             << "; relative and another alike: " << icons.firstAndThirdAlike;
    pressKeys({VK_ESCAPE});
    EXPECT_TRUE(ends());
}

// A row whose file is not there takes the stock icon and leaves the icons of
// the rows before it: two rows of one file show the same icon, drawn. (Under
// Wine a failed extraction hands back whatever its stack held, which can
// be the handle of the icon taken just before.)
TEST_F(AssistantIconTest, AFileNotFoundLeavesTheIconsOfTheRowsBeforeIt) {
    expectFirstTwoIconsAlikeAndTheThirdApart(entrySection(1, "A", 0, "Plugins\\Fade40.exe", "one") +
                                             entrySection(2, "B", 0, "Plugins\\Fade40.exe", "two") +
                                             entrySection(3, "C", 0, "Plugins\\Missing.exe", "missing") +
                                             endSection(4));
}

// A file named through environment variables shows the icon of the file
// the launcher starts: the variables put in, a relative result taken in the
// launcher's folder.
TEST_F(AssistantIconTest, TheIconOfAFileNamedThroughVariablesIsThatOfTheFileItNames) {
    EnvironmentVariable full("ORVEX_T_PLUGINS", folder.file("Plugins"));
    EnvironmentVariable relative("ORVEX_T_RELATIVE", "Plugins");
    for (const char* file : {"%ORVEX_T_PLUGINS%\\Fade40.exe", "%ORVEX_T_RELATIVE%\\Fade40.exe"}) {
        SCOPED_TRACE(file);
        expectFirstTwoIconsAlikeAndTheThirdApart(entrySection(1, "A", 0, "Plugins\\Fade40.exe", "plain") +
                                                 entrySection(2, "B", 0, file, "through variables") +
                                                 entrySection(3, "C", 0, "Plugins\\Pinfront.exe", "another") +
                                                 endSection(4));
    }
}

}  // namespace
