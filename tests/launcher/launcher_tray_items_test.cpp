// The tray menu's two switches: pausing every key, and starting with
// Windows through a shortcut in the user's Startup folder. Their check marks
// are read off the screen (MenuInk), against the menu as it first shows with
// neither checked.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "launcher_fixture.h"
#include "stand_ins.h"

using namespace harness;

namespace {

// The items with text, counted from the top of the menu.
constexpr int kPauseItem = 2;
constexpr int kStartWithWindowsItem = 3;

class TrayItemsTest : public LauncherTest {
protected:
    // Opens the menu, reads its check marks and closes it again.
    MenuInk readMenu() {
        HWND menu = openMenuByMessage();
        EXPECT_NE(menu, nullptr) << "no menu";
        MenuInk ink(menu);
        closeMenu();
        return ink;
    }
    // The menu with nothing checked, which every later reading is judged
    // against; it shows the four items with text before the separator.
    MenuInk readUncheckedMenu() {
        MenuInk ink = readMenu();
        EXPECT_GE(ink.lines().size(), 5u) << "the menu's items were not found on the screen";
        return ink;
    }
    // Opens the menu and chooses an item by its access key.
    void choose(WORD accessKey) {
        ASSERT_NE(openMenuByMessage(), nullptr) << "no menu";
        pressKeys({accessKey});
        EXPECT_TRUE(waitUntil([&] { return windowsOf(launcher.id(), "#32768").empty(); }, 3000));
    }
};

// The icon is added to a taskbar stand-in, which reads the tip and the icon's
// colours from the records the launcher sends it.
class PauseTest : public TrayItemsTest {
protected:
    ShellStandIn shell;
    TaskbarStandIn taskbar;

    void SetUp() override {
        ASSERT_TRUE(waitUntil([&] { return taskbar.inPlace(); })) << "Wine's taskbar stays in front of the stand-in";
    }

    // Starts the launcher and waits until its icon was added (the launcher
    // waits in its send until the test takes the record).
    void startWithIcon() {
        std::string exe = folder.file("qztamlo.exe");
        if (!fileExists(exe)) copyFileOrFail(distFolder() + "\\qztamlo.exe", exe);
        int additions = TaskbarStandIn::additions();
        launcher = Process::start(exe);
        ASSERT_TRUE(waitUntil([&] { return TaskbarStandIn::additions() > additions; })) << "no icon was added";
        launcherWindow = waitForWindow(launcher.id(), kLauncherClass);
        ASSERT_NE(launcherWindow, nullptr);
        WaitForInputIdle(launcher.handle(), scaled(5000));
    }
};

TEST_F(PauseTest, PausingLetsGoOfEveryKeyUntilChosenAgainAndAReloadKeepsIt) {
    for (const char* name : {"n.exe", "f.exe", "g.exe"}) addProbe(name);
    // Windows+N is the shell's and taken over; Windows+F is registered.
    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + section(2, "F", 0, folder.file("f.exe")) + terminator(3));
    startWithIcon();
    EXPECT_EQ(TaskbarStandIn::added().tip, "Orvex Fenlo");
    EXPECT_FALSE(TaskbarStandIn::added().grey) << "the working icon has its colours";
    EXPECT_FALSE(combinationIsFree(MOD_WIN, 'F'));
    MenuInk unchecked = readUncheckedMenu();

    choose('P');
    ASSERT_TRUE(waitUntil([] { return TaskbarStandIn::modifications() == 1; })) << "the icon did not change";
    const TaskbarStandIn::Icon& paused = TaskbarStandIn::modified();
    EXPECT_EQ(paused.tip, "Orvex Fenlo (一時停止中)");
    EXPECT_EQ(paused.flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_TRUE(paused.wellFormed) << "Wine's tray record has changed its layout";
    EXPECT_TRUE(paused.grey) << "the paused icon is greyed";
    EXPECT_EQ(paused.width, TaskbarStandIn::added().width);
    MenuInk menu = readMenu();
    EXPECT_TRUE(menu.checked(kPauseItem, unchecked));
    EXPECT_FALSE(menu.checked(kStartWithWindowsItem, unchecked));

    // While paused, and after a reload while paused (of a table with one
    // more entry): the registered combination is free, the shell gets its
    // own, and no entry starts.
    ForegroundWindow front;
    const char* phases[] = {"paused", "reloaded while paused"};
    for (int phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phases[phase]);
        if (phase == 1) {
            writeSettings(section(1, "N", 0, folder.file("n.exe")) + section(2, "F", 0, folder.file("f.exe")) +
                          section(3, "G", 0, folder.file("g.exe")) + terminator(4));
            SendMessageA(launcherWindow, kReloadMessage, 0, 0);
            EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
            EXPECT_TRUE(combinationIsFree(MOD_WIN, 'G'));
        }
        EXPECT_TRUE(combinationIsFree(MOD_WIN, 'F'));
        ASSERT_TRUE(front.bringToFront());
        pressWinChord({}, 'N');
        EXPECT_TRUE(waitUntil([&] { return shell.presses(MOD_WIN, 'N') == phase + 1; }));
        pressWinChord({}, 'F');
        pressWinChord({}, 'G');
        expectStarts("n.exe", 0);
        expectStarts("f.exe", 0);
        expectStarts("g.exe", 0);
    }
    EXPECT_EQ(TaskbarStandIn::modifications(), 1) << "the reload changed the icon";

    // Chosen again: every key of the table read meanwhile works, as after a reload.
    choose('P');
    ASSERT_TRUE(waitUntil([] { return TaskbarStandIn::modifications() == 2; })) << "the icon did not change back";
    EXPECT_EQ(TaskbarStandIn::modified().tip, "Orvex Fenlo");
    EXPECT_FALSE(TaskbarStandIn::modified().grey);
    menu = readMenu();
    EXPECT_FALSE(menu.checked(kPauseItem, unchecked));
    EXPECT_FALSE(combinationIsFree(MOD_WIN, 'F'));
    ASSERT_TRUE(front.bringToFront());
    pressWinChord({}, 'N');
    expectStarts("n.exe", 1);
    EXPECT_EQ(shell.presses(MOD_WIN, 'N'), 2);
    pressWinChord({}, 'F');
    expectStarts("f.exe", 1);
    pressWinChord({}, 'G');
    expectStarts("g.exe", 1);

    // Pausing is not kept: the next start is not paused.
    choose('P');
    ASSERT_TRUE(waitUntil([] { return TaskbarStandIn::modifications() == 3; }));
    stopLauncher();
    startWithIcon();
    EXPECT_EQ(TaskbarStandIn::added().tip, "Orvex Fenlo");
    EXPECT_FALSE(combinationIsFree(MOD_WIN, 'F'));
    ASSERT_TRUE(front.bringToFront());
    pressWinChord({}, 'N');
    expectStarts("n.exe", 2);
    stopLauncher();
}

// A pause ends the report of keys that could not be registered: the box
// open stays until closed, and no later one follows, also not after a
// reload while paused, whose table the old report's numbers no longer name.
TEST_F(PauseTest, APauseEndsAFailureReportUnderWay) {
    writeSettings(section(1, "F", 0, "f.exe") + section(2, "F", 0, "f2.exe") + section(3, "F", 0, "f3.exe") +
                  terminator(4));
    startWithIcon();
    MessageBoxSeen first = waitForMessageBox(launcher.id());
    ASSERT_TRUE(first.found()) << "no report of the two entries that failed";
    EXPECT_EQ(first.text.find("2番"), 0u) << first.text;
    choose('P');
    ASSERT_TRUE(waitUntil([] { return TaskbarStandIn::modifications() == 1; })) << "the pause did not take";
    writeSettings(section(1, "G", 0, "g.exe") + section(2, "H", 0, "h.exe") + section(3, "J", 0, "j.exe") +
                  terminator(4));
    PostMessageA(launcherWindow, kReloadMessage, 0, 0);
    closeMessageBox(first);
    MessageBoxSeen next = waitForMessageBox(launcher.id(), 1000);
    EXPECT_FALSE(next.found()) << "the report went on: " << next.text;
    closeAllMessageBoxes(launcher.id());
    stopLauncher();
}

// A shortcut file in the Startup folder, read the way the launcher reads it.
struct ShortcutW {
    std::wstring target;
    std::wstring workingFolder;
    std::wstring arguments;
};
// The same in the test's code page.
struct Shortcut {
    std::string target;
    std::string workingFolder;
    std::string arguments;
};

std::string startupFolder() {
    char folder[MAX_PATH] = "";
    EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, folder, CSIDL_STARTUP, TRUE));
    return folder;
}

// The names of the shortcut files in the Startup folder, sorted.
std::vector<std::string> startupShortcuts() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((startupFolder() + "\\*.lnk").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// The target as its item list names it, and only without one as its path
// reads: Wine's GetPath gives the path in the code page alone (which it
// keeps in the file), so a name outside it comes back as look-alikes.
ShortcutW readShortcutW(const std::string& name) {
    ShortcutW shortcut;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    const std::wstring path = widen(startupFolder() + "\\" + name);
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return shortcut;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t text[1024] = L"";
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
            PIDLIST_ABSOLUTE list = nullptr;
            if (SUCCEEDED(link->GetIDList(&list)) && list != nullptr) {
                if (SHGetPathFromIDListW(list, text)) shortcut.target = text;
                CoTaskMemFree(list);
            }
            text[0] = L'\0';
            if (shortcut.target.empty() && link->GetPath(text, 1024, nullptr, 0) == S_OK) shortcut.target = text;
            text[0] = L'\0';
            if (SUCCEEDED(link->GetWorkingDirectory(text, 1024))) shortcut.workingFolder = text;
            text[0] = L'\0';
            if (SUCCEEDED(link->GetArguments(text, 1024))) shortcut.arguments = text;
        }
        file->Release();
    }
    link->Release();
    return shortcut;
}

std::string inCodePage(const std::wstring& text) {
    char bytes[4096] = "";
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr);
    return bytes;
}

Shortcut readShortcut(const std::string& name) {
    ShortcutW wide = readShortcutW(name);
    return Shortcut{inCodePage(wide.target), inCodePage(wide.workingFolder), inCodePage(wide.arguments)};
}

bool sameFile(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

std::string upperCase(std::string text) {
    CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

class StartWithWindowsTest : public TrayItemsTest {
protected:
    std::vector<std::string> before;

    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        before = startupShortcuts();
        writeSettings(section(1, "N", 0, "x.exe") + terminator(2));
    }
    // The Startup folder is the test user's own: whatever this test added goes.
    void TearDown() override {
        LauncherTest::TearDown();
        for (const std::string& name : startupShortcuts()) {
            if (std::find(before.begin(), before.end(), name) == before.end())
                DeleteFileA((startupFolder() + "\\" + name).c_str());
        }
        CoUninitialize();
    }
    // The Startup folder's shortcuts that this test added.
    std::vector<std::string> added() {
        std::vector<std::string> names;
        for (const std::string& name : startupShortcuts()) {
            if (std::find(before.begin(), before.end(), name) == before.end()) names.push_back(name);
        }
        return names;
    }
};

TEST_F(StartWithWindowsTest, TheItemMakesAndRemovesAShortcutToThisVeryLauncherOnly) {
    TempFolder otherCopy{"othercopy"};
    copyFileOrFail(distFolder() + "\\qztamlo.exe", otherCopy.file("qztamlo.exe"));
    startLauncher();
    const std::string exe = folder.file("qztamlo.exe");
    MenuInk unchecked = readUncheckedMenu();

    // A shortcut of another copy may already have the name: the launcher
    // then takes the next free one and leaves that shortcut alone.
    struct Case {
        const char* what;
        const char* otherShortcut;  // another copy's, made first; null: none
        const char* expected;       // the launcher's shortcut
    } cases[] = {
        {"the name is free", nullptr, "Orvex Fenlo.lnk"},
        {"another copy's shortcut has the name", "Orvex Fenlo.lnk", "Orvex Fenlo (2).lnk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> others;
        if (c.otherShortcut != nullptr) {
            makeShortcut(startupFolder() + "\\" + c.otherShortcut, otherCopy.file("qztamlo.exe"));
            others.push_back(c.otherShortcut);
            EXPECT_FALSE(readMenu().checked(kStartWithWindowsItem, unchecked)) << "another copy's shortcut counts";
        }
        ASSERT_EQ(added(), others);

        choose('W');
        std::vector<std::string> expected = others;
        expected.push_back(c.expected);
        std::sort(expected.begin(), expected.end());
        EXPECT_TRUE(waitUntil([&] { return added() == expected; })) << "no shortcut " << c.expected;
        Shortcut made = readShortcut(c.expected);
        EXPECT_TRUE(sameFile(made.target, exe)) << made.target;
        EXPECT_TRUE(sameFile(made.workingFolder, folder.path())) << made.workingFolder;
        MenuInk menu = readMenu();
        EXPECT_TRUE(menu.checked(kStartWithWindowsItem, unchecked));
        EXPECT_FALSE(menu.checked(kPauseItem, unchecked));

        choose('W');
        EXPECT_TRUE(waitUntil([&] { return added() == others; })) << "the shortcut stays";
        EXPECT_FALSE(readMenu().checked(kStartWithWindowsItem, unchecked));
        for (const std::string& other : others) {
            EXPECT_TRUE(sameFile(readShortcut(other).target, otherCopy.file("qztamlo.exe"))) << other;
            DeleteFileA((startupFolder() + "\\" + other).c_str());
        }
    }

    // A shortcut to this launcher made by hand, its path in other letters,
    // counts as well, and the item removes it.
    makeShortcut(startupFolder() + "\\qztamlo.lnk", upperCase(exe));
    EXPECT_TRUE(readMenu().checked(kStartWithWindowsItem, unchecked));
    choose('W');
    EXPECT_TRUE(waitUntil([&] { return added().empty(); })) << "the hand-made shortcut stays";
    EXPECT_FALSE(readMenu().checked(kStartWithWindowsItem, unchecked));
    stopLauncher();
}

// The launcher knows its shortcut by the file it starts, not by its text:
// a shortcut through another path to this very file counts (and the item
// removes it rather than add a second, which would start the launcher twice
// at sign-in); so does one a launcher made whose file is gone, after its
// folder moved to another drive. A second copy started at sign-in by a
// shortcut the launcher made ends without a box.
TEST_F(StartWithWindowsTest, ItsShortcutIsKnownByTheFileItStartsAndAStaleOneCanBeRemoved) {
    startLauncher();
    MenuInk unchecked = readUncheckedMenu();

    TempFolder links{"links"};
    const std::string linkedFolder = links.file("launcher");
    ASSERT_TRUE(makeSymbolicLink(linkedFolder, folder.path())) << "no symbolic link could be made here";
    makeShortcut(startupFolder() + "\\by another path.lnk", linkedFolder + "\\qztamlo.exe");
    EXPECT_TRUE(readMenu().checked(kStartWithWindowsItem, unchecked)) << "another path to this launcher";
    choose('W');
    EXPECT_TRUE(waitUntil([&] { return added().empty(); })) << "the shortcut through another path stays";
    EXPECT_FALSE(readMenu().checked(kStartWithWindowsItem, unchecked));

    // The item's own shortcut carries a mark: a copy it starts while one runs ends quietly.
    choose('W');
    ASSERT_TRUE(waitUntil([&] { return added().size() == 1u; })) << "no shortcut was made";
    const Shortcut made = readShortcut(added()[0]);
    EXPECT_FALSE(made.arguments.empty()) << "the shortcut carries no mark";
    Process second = Process::start(made.target, made.workingFolder, made.arguments);
    EXPECT_EQ(second.waitForExit(5000), 0u);
    EXPECT_FALSE(waitForMessageBox(second.id(), 300).found()) << "a box for a start at sign-in";
    stopLauncher();

    // The folder moves to another drive: the old file is gone, a new copy runs elsewhere.
    TempFolder moved{"moved"};
    copyFileOrFail(distFolder() + "\\qztamlo.exe", moved.file("qztamlo.exe"));
    writeFile(moved.file("qzTamlo.ini"), readFile(folder.file("qzTamlo.ini")));
    ASSERT_TRUE(DeleteFileA(folder.file("qztamlo.exe").c_str()));
    launcher = Process::start(moved.file("qztamlo.exe"));
    launcherWindow = waitForWindow(launcher.id(), kLauncherClass);
    ASSERT_NE(launcherWindow, nullptr);
    WaitForInputIdle(launcher.handle(), scaled(5000));
    EXPECT_TRUE(readMenu().checked(kStartWithWindowsItem, unchecked)) << "the stale shortcut is not shown";
    choose('W');
    EXPECT_TRUE(waitUntil([&] { return added().empty(); })) << "the stale shortcut stays";
    choose('W');
    ASSERT_TRUE(waitUntil([&] { return added().size() == 1u; })) << "exactly one shortcut of ours";
    EXPECT_TRUE(sameFile(readShortcut(added()[0]).target, moved.file("qztamlo.exe")));
    EXPECT_TRUE(readMenu().checked(kStartWithWindowsItem, unchecked));
    stopLauncher();
}

// A Startup shortcut to a network path that does not answer: the menu
// never waits for it (Windows would wait for the network's time-out).
// Wine has no network files and fails such a path at once, so here this
// guards the menu against waiting on any drive the check does not skip.
TEST_F(StartWithWindowsTest, AShortcutToAnUnreachableNetworkPathDoesNotDelayTheMenu) {
    startLauncher();
    MenuInk unchecked = readUncheckedMenu();
    makeShortcut(startupFolder() + "\\offline share.lnk", "\\\\192.0.2.1\\share\\qztamlo.exe");
    DWORD start = GetTickCount();
    HWND menu = openMenuByMessage();
    ASSERT_NE(menu, nullptr) << "no menu";
    // Waits for the menu's painting (400 ms) included.
    EXPECT_LT(GetTickCount() - start, scaled(1500)) << "the menu was late";
    MenuInk ink(menu);
    closeMenu();
    EXPECT_FALSE(ink.checked(kStartWithWindowsItem, unchecked));
    stopLauncher();
}

// Unpacked into a folder named outside the code page: the shortcut names
// that very launcher and works in its folder, the menu knows it again, and
// a copy it starts while the launcher runs ends quietly (its mark reached it).
TEST_F(StartWithWindowsTest, ItsShortcutInAFolderOutsideTheCodePageIsMadeAndKnownAgain) {
    WideTempFolder product{kOutsideCodePage};
    copyProductInto(product.path());
    writeFileW(product.file(L"qzTamlo.ini"), section(1, "N", 0, "x.exe") + terminator(2));
    launcher = Process::startW(product.file(L"qztamlo.exe"));
    launcherWindow = waitForWindow(launcher.id(), kLauncherClass);
    ASSERT_NE(launcherWindow, nullptr);
    WaitForInputIdle(launcher.handle(), scaled(5000));
    MenuInk unchecked = readUncheckedMenu();

    choose('W');
    ASSERT_TRUE(waitUntil([&] { return added().size() == 1u; })) << "no shortcut was made";
    const ShortcutW made = readShortcutW(added()[0]);
    EXPECT_EQ(lstrcmpiW(made.target.c_str(), product.file(L"qztamlo.exe").c_str()), 0) << utf8Of(made.target);
    EXPECT_EQ(lstrcmpiW(made.workingFolder.c_str(), product.path().c_str()), 0) << utf8Of(made.workingFolder);
    EXPECT_TRUE(readMenu().checked(kStartWithWindowsItem, unchecked)) << "the launcher does not know its shortcut";
    Process second = Process::startW(made.target, made.workingFolder, made.arguments);
    EXPECT_EQ(second.waitForExit(5000), 0u);

    choose('W');
    EXPECT_TRUE(waitUntil([&] { return added().empty(); })) << "the shortcut stays";
    EXPECT_FALSE(readMenu().checked(kStartWithWindowsItem, unchecked));

    // One made by hand, without the mark: known by the file it names.
    makeShortcutW(widen(startupFolder()) + L"\\" + kOutsideCodePage + L".lnk", product.file(L"qztamlo.exe"));
    EXPECT_TRUE(readMenu().checked(kStartWithWindowsItem, unchecked)) << "the hand-made shortcut is not known";
    choose('W');
    EXPECT_TRUE(waitUntil([&] { return added().empty(); })) << "the hand-made shortcut stays";
    stopLauncher();
}

}  // namespace
