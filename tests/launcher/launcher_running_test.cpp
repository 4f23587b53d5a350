// Entries whose key brings an open window of theirs to the front rather
// than start another copy (Running=1), or also minimizes it (Running=2):
// which windows are found, what each press does with them, and that the
// window a key starts or shows ends in front with the keyboard. Every case
// runs on a registered key and on a key another program holds, which the
// launcher takes over with its hook. The probe program stands in for the
// programs: one window, two, a hidden one, one that starts minimized, one
// shown behind, a starter that hands over to another program and ends, a
// program slow to start, which goes on when the test lets it, a window with
// a modal dialog, and one whose program stops answering. After a start the
// launcher watches for the window it opens: which window it takes for the
// start's, and which it brings forward.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "launcher_fixture.h"
#include "stand_ins.h"

using namespace harness;

namespace {

constexpr char kProbeClass[] = "OrvexProbeWindow";

// The probe's window titled "<file name> <n>", or null.
HWND probeWindow(const std::string& name, int n) {
    return FindWindowA(kProbeClass, (name + " " + std::to_string(n)).c_str());
}

HWND waitForProbeWindow(const std::string& name, int n) {
    HWND found = nullptr;
    waitUntil([&] { return (found = probeWindow(name, n)) != nullptr; });
    return found;
}

// In front and with the keyboard: the foreground window, and the focus of
// its thread on it.
bool hasKeyboard(HWND window) {
    if (GetForegroundWindow() != window) return false;
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus == window;
}

// Names the window in front instead when it does not.
::testing::AssertionResult comesToKeyboard(HWND window) {
    if (waitUntil([&] { return hasKeyboard(window); })) return ::testing::AssertionSuccess();
    char title[256] = "";
    HWND front = GetForegroundWindow();
    GetWindowTextA(front, title, sizeof title);
    return ::testing::AssertionFailure() << "in front: \"" << title << "\"" << (front == window ? " without the focus" : "");
}

// A top-level probe window titled "<name> <n>" that is none of known, or null.
HWND otherProbeWindow(const std::string& name, int n, const std::vector<HWND>& known) {
    const std::string title = name + " " + std::to_string(n);
    for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, kProbeClass, title.c_str())) != nullptr;) {
        if (std::find(known.begin(), known.end(), window) == known.end()) return window;
    }
    return nullptr;
}

std::string entry(int n, const std::string& key, const std::string& file, const std::string& param, int running) {
    std::string bytes = section(n, key, 0, file, "", param);
    if (running != 0) bytes += "Running=" + std::to_string(running) + "\r\n";
    return bytes;
}

class RunningTest : public LauncherTest, public ::testing::WithParamInterface<bool> {
protected:
    ShellStandIn shell;
    ForegroundWindow* front = nullptr;

    void TearDown() override {
        closeProbeWindows();
        LauncherTest::TearDown();
        // A start the launcher made last may open its window only now, on a
        // busy machine: no probe of this case may live on into the next,
        // whose windows have the same titles.
        endProcessesIn(folder.path());
        delete front;
    }

    // Closes every probe window, so that the probes end.
    static void closeProbeWindows() {
        for (HWND window; (window = FindWindowA(kProbeClass, nullptr)) != nullptr;) {
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            Process probe = Process::attach(pid);
            PostMessageA(window, WM_CLOSE, 0, 0);
            if (!waitUntil([&] { return !IsWindow(window); }, 3000)) probe.kill();
        }
    }

    // The probe as name, started without parameters as with args: an entry
    // without parameters finds its windows by its program too.
    void addProbeStartedAs(const std::string& name, const std::string& args) {
        writeFile(addProbe(name) + ".args", args);
    }

    // On the taken-over path another program holds each key first.
    void holdKeys(const std::string& keys) {
        if (!GetParam()) return;
        for (char key : keys) ASSERT_TRUE(shell.hold(MOD_WIN, key)) << key;
    }

    // The launcher over the settings, and a window of the test in front.
    void startOver(const std::string& settings) {
        writeSettings(settings);
        startLauncher();
        front = new ForegroundWindow("in front before the key");
        ASSERT_TRUE(front->bringToFront());
    }

    // The launcher over one entry on Windows+key; on the taken-over path
    // another program holds the combination first.
    void startWith(char key, const std::string& file, const std::string& param, int running) {
        if (GetParam()) ASSERT_TRUE(shell.hold(MOD_WIN, key));
        writeSettings(entry(1, std::string(1, key), folder.file(file), param, running) + terminator(2));
        startLauncher();
        if (GetParam()) ASSERT_FALSE(combinationIsFree(MOD_WIN, key));
        front = new ForegroundWindow("in front before the key");
        ASSERT_TRUE(front->bringToFront());
    }

    // A moment first, as between a user's presses: Wine repeats registered
    // keys, and the launcher tells a new press from a repeat by having seen
    // the key's release on its 15 ms look, which the emulated 32-bit guest
    // can hold up (there a press right after the window changed was once
    // taken for a repeat).
    void press(char key) {
        pump(200);
        pressWinChord({}, static_cast<WORD>(key));
    }

    // Presses the key that starts the probe name: its first window, which
    // must come to the keyboard; null when it never opened.
    HWND pressToOpen(char key, const std::string& name) {
        press(key);
        HWND window = waitForProbeWindow(name, 1);
        if (window != nullptr) EXPECT_TRUE(comesToKeyboard(window)) << name;
        return window;
    }

    // Another window in front, as when the user went on working.
    void goElsewhere() {
        ASSERT_TRUE(front->bringToFront());
        pump(100);
    }
};

std::string pathName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "TakenOverKey" : "RegisteredKey";
}

TEST_P(RunningTest, StartAnotherStartsOnEveryPressAndAWindowLeftBehindComesForward) {
    addProbe("a.exe");
    startWith('A', "a.exe", "behind", 0);
    // The program shows its window without taking the front, as Windows
    // shows one that was refused it: the launcher brings it forward.
    ASSERT_NE(pressToOpen('A', "a.exe"), nullptr);
    goElsewhere();
    press('A');
    expectStarts("a.exe", 2);
}

TEST_P(RunningTest, ShowBringsItsWindowBackRestoredAndStartsAgainOnceItIsClosed) {
    addProbe("a.exe");
    startWith('A', "a.exe", "window", 1);
    HWND window = pressToOpen('A', "a.exe");
    ASSERT_NE(window, nullptr);

    const struct {
        const char* way;
        bool minimized;
    } cases[] = {{"another window in front", false}, {"minimized", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        goElsewhere();
        if (c.minimized) {
            ShowWindow(window, SW_MINIMIZE);
            ASSERT_TRUE(waitUntil([&] { return IsIconic(window) != FALSE; }));
        }
        press('A');
        EXPECT_TRUE(comesToKeyboard(window));
        EXPECT_TRUE(waitUntil([&] { return !IsIconic(window); })) << "still minimized";
        expectStarts("a.exe", 1);
    }

    // Closed, the program ends: the next press starts it again.
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    Process probe = Process::attach(pid);
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(probe.waitForExit(5000), 0u);
    goElsewhere();
    press('A');
    expectStarts("a.exe", 2);
}

TEST_P(RunningTest, WindowsAreFoundByTheStartAndByTheProgramButHiddenOnesAreNot) {
    addProbe("starter.exe");
    addProbe("handed.exe");
    addProbeStartedAs("b.exe", "window");
    addProbeStartedAs("h.exe", "hidden");
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    makeShortcut(folder.file("b.lnk"), folder.file("b.exe"));
    CoUninitialize();
    holdKeys("PSBH");
    writeSettings(entry(1, "S", folder.file("starter.exe"), "starter handed.exe", 1) +
                  entry(2, "B", folder.file("b.exe"), "", 1) + entry(3, "H", folder.file("h.exe"), "", 1) +
                  entry(4, "P", folder.file("b.lnk"), "", 1) + terminator(5));
    // b.exe started outside the launcher, before it.
    Process outside = Process::start(folder.file("b.exe"), "", "window");
    HWND outsideWindow = waitForProbeWindow("b.exe", 1);
    ASSERT_NE(outsideWindow, nullptr);
    startLauncher();
    front = new ForegroundWindow("in front before the key");
    ASSERT_TRUE(front->bringToFront());

    // A starter that hands over to another program and ends: the window
    // that came of the start is the entry's.
    HWND handed = pressToOpen('S', "handed.exe");
    ASSERT_NE(handed, nullptr);
    goElsewhere();
    press('S');
    EXPECT_TRUE(comesToKeyboard(handed)) << "the handed-over window";
    expectStarts("starter.exe", 1);
    EXPECT_EQ(probeStarts("handed.exe"), 1);

    // The same program, started by someone else.
    goElsewhere();
    press('B');
    EXPECT_TRUE(comesToKeyboard(outsideWindow)) << "the program started outside the launcher";
    expectStarts("b.exe", 1);
    // And through a shortcut to it.
    goElsewhere();
    press('P');
    EXPECT_TRUE(comesToKeyboard(outsideWindow)) << "the program a shortcut names";
    expectStarts("b.exe", 1);

    // A window kept hidden is no window to show: each press starts, once
    // the program is up (waits for input). Before, its start is still
    // under way, and counts as open.
    goElsewhere();
    press('H');
    expectStarts("h.exe", 1);
    HWND hidden = waitForProbeWindow("h.exe", 1);
    ASSERT_NE(hidden, nullptr);
    // Answered from its message loop. (Not WaitForInputIdle: under Wine
    // that question uses up the answer the launcher asks for.)
    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutA(hidden, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, scaled(5000), &answer), 0);
    press('H');
    expectStarts("h.exe", 2);
    EXPECT_FALSE(IsWindowVisible(hidden));
    outside.kill();
}

TEST_P(RunningTest, PressesGoThroughTwoWindowsAndShowOrMinimizeTogglesTheOnlyOne) {
    addProbeStartedAs("two.exe", "windows2");
    addProbe("one.exe");
    holdKeys("TO");
    writeSettings(entry(1, "T", folder.file("two.exe"), "", 1) +
                  entry(2, "O", folder.file("one.exe"), "window", 2) + terminator(3));
    startLauncher();
    front = new ForegroundWindow("in front before the key");
    ASSERT_TRUE(front->bringToFront());

    press('T');
    HWND first = waitForProbeWindow("two.exe", 1);
    HWND second = waitForProbeWindow("two.exe", 2);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // The second opened last: in front, the most recently used.
    ASSERT_TRUE(comesToKeyboard(second));
    goElsewhere();
    // Back to one of them, then on to the other one and back. Which one
    // comes first is the one used last, and in the emulated 32-bit guest
    // that was once the first window (the presses then went on from it):
    // the launcher's look for the started program's window, late there, can
    // find the test back at the window that was in front at the key and
    // bring the first window forward once more. The order itself is tested
    // on the rule (ShowRule).
    press('T');
    HWND shownFirst = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        shownFirst = GetForegroundWindow();
        return shownFirst == first || shownFirst == second;
    })) << "neither window came to the front";
    EXPECT_TRUE(comesToKeyboard(shownFirst));
    HWND other = shownFirst == first ? second : first;
    for (HWND expected : {other, shownFirst, other}) {
        press('T');
        EXPECT_TRUE(comesToKeyboard(expected)) << (expected == first ? "window 1" : "window 2");
    }
    expectStarts("two.exe", 1);

    HWND only = pressToOpen('O', "one.exe");
    ASSERT_NE(only, nullptr);
    press('O');
    EXPECT_TRUE(waitUntil([&] { return IsIconic(only) != FALSE; })) << "in front, it is minimized";
    press('O');
    EXPECT_TRUE(comesToKeyboard(only)) << "minimized, it is shown";
    EXPECT_FALSE(IsIconic(only));
    expectStarts("one.exe", 1);
}

// A plug-in acts on the window in front and opens none of its own: a
// window another program opens meanwhile without taking the front (a chat
// program's, say) is not the plug-in's, and stays behind.
TEST_P(RunningTest, AfterAPlugInAWindowAnotherProgramOpensBehindStaysBehind) {
    addProbe("Plugins\\p.exe");
    addProbe("chat.exe");
    if (GetParam()) ASSERT_TRUE(shell.hold(MOD_WIN, 'F'));
    // Stored as the editor stores a plug-in: in the launcher's folder.
    writeSettings(entry(1, "F", "Plugins\\p.exe", "", 0) + terminator(2));
    startLauncher();
    front = new ForegroundWindow("in front before the key");
    ASSERT_TRUE(front->bringToFront());
    press('F');
    ASSERT_TRUE(waitForProbe("Plugins\\p.exe")) << "the plug-in did not start";
    Process chat = Process::start(folder.file("chat.exe"), "", "behind");
    HWND window = waitForProbeWindow("chat.exe", 1);
    ASSERT_NE(window, nullptr);
    // Only a change proves anything: the launcher brought such a window
    // forward 150 ms after it opened.
    EXPECT_FALSE(waitUntil([&] { return GetForegroundWindow() != front->handle(); }, 1500))
        << "another window came to the front";
}

// The user does not wait for a slow program: they go to another window that
// was open all along. That window is not the entry's; the window the
// start opens later is, also after a reload that deleted an entry before
// this one.
TEST_P(RunningTest, AWindowTheUserGoesToWhileAStartIsSlowIsNotTheEntrysAndAReloadKeepsTheStartsWindow) {
    addProbe("starter.exe");
    addProbe("handed.exe");
    addProbe("x.exe");
    if (GetParam()) ASSERT_TRUE(shell.hold(MOD_WIN, 'X'));
    if (GetParam()) ASSERT_TRUE(shell.hold(MOD_WIN, 'S'));
    auto slowStarter = [&](int n) { return entry(n, "S", folder.file("starter.exe"), "wait starter handed.exe", 1); };
    writeSettings(entry(1, "X", folder.file("x.exe"), "", 0) + slowStarter(2) + terminator(3));
    startLauncher();
    ForegroundWindow other("the user's other window");
    front = new ForegroundWindow("in front before the key");
    ASSERT_TRUE(front->bringToFront());

    // The starter shows nothing before the test lets it go on, and the
    // launcher's watch is short: the test lets it go on at once.
    press('S');
    ASSERT_TRUE(other.bringToFront());
    // The launcher's look at the windows comes every 50 ms.
    pump(150);
    writeFile(folder.file("starter.exe") + ".go", "");
    HWND handed = waitForProbeWindow("handed.exe", 1);
    ASSERT_NE(handed, nullptr);
    goElsewhere();
    press('S');
    EXPECT_TRUE(comesToKeyboard(handed)) << "the started program's window";
    expectStarts("starter.exe", 1);

    writeSettings(slowStarter(1) + terminator(2));
    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutA(launcherWindow, kReloadMessage, 0, 0, SMTO_ABORTIFHUNG, scaled(5000), &answer), 0);
    goElsewhere();
    press('S');
    EXPECT_TRUE(comesToKeyboard(handed)) << "after the reload";
    expectStarts("starter.exe", 1);
}

// Pressed again 0.3 s later because nothing shows yet, from another window
// the user went to meanwhile: the start under way counts as open, and its
// window comes forward over that window when it opens (here without taking
// the front itself).
TEST_P(RunningTest, ASecondPressWhileTheProgramIsStartingStartsNoSecondCopyAndItsWindowComesForward) {
    const struct {
        char key;
        const char* name;
        int running;
    } cases[] = {{'A', "slow1.exe", 1}, {'B', "slow2.exe", 2}};
    std::string settings;
    int n = 1;
    for (const auto& c : cases) {
        addProbe(c.name);
        if (GetParam()) ASSERT_TRUE(shell.hold(MOD_WIN, c.key));
        settings += entry(n++, std::string(1, c.key), folder.file(c.name), "wait behind", c.running);
    }
    // The launcher takes presses in their order: once the start of this
    // entry's press after the second one is seen, the second one is taken.
    addProbe("marker.exe");
    if (GetParam()) ASSERT_TRUE(shell.hold(MOD_WIN, 'M'));
    settings += entry(n++, "M", folder.file("marker.exe"), "", 0);
    writeSettings(settings + terminator(n));
    startLauncher();
    ForegroundWindow other("the user's other window");
    front = new ForegroundWindow("in front before the key");
    int markers = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        goElsewhere();
        press(c.key);
        ASSERT_TRUE(other.bringToFront());
        press(c.key);
        press('M');
        ++markers;
        ASSERT_TRUE(waitUntil([&] { return probeStarts("marker.exe") == markers; })) << "the presses were not taken";
        writeFile(folder.file(c.name) + ".go", "");
        HWND window = waitForProbeWindow(c.name, 1);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(comesToKeyboard(window));
        expectStarts(c.name, 1);
    }
}

// Two slow programs started 0.3 s apart, each handing over to another
// program: each key's window is the one its own start opened, whichever
// comes first.
TEST_P(RunningTest, TwoSlowStartsCloseTogetherKeepTheirWindowsApart) {
    const struct {
        char key;
        const char* starter;
        const char* handed;
    } cases[] = {{'A', "starterA.exe", "handedA.exe"}, {'B', "starterB.exe", "handedB.exe"}};
    std::string settings;
    int n = 1;
    for (const auto& c : cases) {
        addProbe(c.starter);
        addProbe(c.handed);
        if (GetParam()) ASSERT_TRUE(shell.hold(MOD_WIN, c.key));
        settings += entry(n++, std::string(1, c.key), folder.file(c.starter), std::string("wait starter ") + c.handed, 1);
    }
    writeSettings(settings + terminator(n));
    startLauncher();
    front = new ForegroundWindow("in front before the key");
    ASSERT_TRUE(front->bringToFront());
    press('A');
    press('B');
    HWND windows[2] = {};
    // The later start's window first.
    for (int i = 1; i >= 0; --i) {
        writeFile(folder.file(cases[i].starter) + ".go", "");
        windows[i] = waitForProbeWindow(cases[i].handed, 1);
        ASSERT_NE(windows[i], nullptr) << cases[i].handed;
        ASSERT_TRUE(comesToKeyboard(windows[i])) << cases[i].handed;
    }
    for (int i = 0; i < 2; ++i) {
        goElsewhere();
        press(cases[i].key);
        EXPECT_TRUE(comesToKeyboard(windows[i])) << cases[i].handed;
        expectStarts(cases[i].starter, 1);
    }
}

// The launcher sends a key of its own before it brings a window forward:
// while the user holds a modifier, that key would fall into their chord, so
// a window left behind comes forward only once the modifier is let go.
TEST_P(RunningTest, AWindowLeftBehindComesForwardOnlyOnceTheModifierHeldIsLetGo) {
    const struct {
        char key;
        const char* name;
        WORD modifier;
    } cases[] = {{'A', "slow1.exe", VK_SHIFT}, {'B', "slow2.exe", VK_CONTROL}};
    std::string settings;
    int n = 1;
    for (const auto& c : cases) {
        addProbe(c.name);
        if (GetParam()) ASSERT_TRUE(shell.hold(MOD_WIN, c.key));
        settings += entry(n++, std::string(1, c.key), folder.file(c.name), "wait behind", 0);
    }
    writeSettings(settings + terminator(n));
    startLauncher();
    front = new ForegroundWindow("in front before the key");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        goElsewhere();
        press(c.key);
        INPUT modifier = {};
        modifier.type = INPUT_KEYBOARD;
        modifier.ki.wVk = c.modifier;
        SendInput(1, &modifier, sizeof modifier);
        writeFile(folder.file(c.name) + ".go", "");
        HWND window = waitForProbeWindow(c.name, 1);
        bool cameForward = window != nullptr && waitUntil([&] { return GetForegroundWindow() == window; }, 1000);
        modifier.ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(1, &modifier, sizeof modifier);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(cameForward) << "brought forward with the modifier down";
        EXPECT_TRUE(comesToKeyboard(window)) << "once it was let go";
    }
}

// Entries on one program with different parameters, or a shortcut to it
// that hands it arguments, open different things in it (a folder, a
// document): each finds only the windows its own starts opened, and starts
// its own the first time.
TEST_P(RunningTest, EntriesOnOneProgramWithDifferentParametersEachStartAndShowTheirOwn) {
    addProbe("p.exe");
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    makeShortcut(folder.file("p.lnk"), folder.file("p.exe"), "window third");
    CoUninitialize();
    holdKeys("EFJ");
    startOver(entry(1, "E", folder.file("p.exe"), "window first", 1) +
              entry(2, "F", folder.file("p.exe"), "window second", 1) + entry(3, "J", folder.file("p.lnk"), "", 1) +
              terminator(4));
    const char keys[] = {'E', 'F', 'J'};
    std::vector<HWND> own;
    for (char key : keys) {
        SCOPED_TRACE(key);
        press(key);
        expectStarts("p.exe", static_cast<int>(own.size()) + 1);
        HWND opened = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (opened = otherProbeWindow("p.exe", 1, own)) != nullptr; }))
            << "another entry's window was shown instead of a start";
        EXPECT_TRUE(comesToKeyboard(opened));
        own.push_back(opened);
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        goElsewhere();
        for (size_t i = 0; i < own.size(); ++i) {
            press(keys[i]);
            EXPECT_TRUE(comesToKeyboard(own[i])) << "the window of entry " << i + 1;
        }
    }
    expectStarts("p.exe", 3);
}

// A program with its modal dialog open: the dialog in front is the program
// in front, and what a press shows is the dialog, which has the keyboard
// (as Alt+Tab and the taskbar show it), never its disabled window.
TEST_P(RunningTest, AProgramWithItsDialogOpenIsMinimizedOrShownWithTheDialogAtTheKeyboard) {
    addProbeStartedAs("d.exe", "dialog");
    holdKeys("DG");
    startOver(entry(1, "D", folder.file("d.exe"), "", 2) + entry(2, "G", folder.file("d.exe"), "", 1) +
              terminator(3));
    press('D');
    HWND window = waitForProbeWindow("d.exe", 1);
    HWND dialog = nullptr;
    waitUntil([&] { return (dialog = FindWindowA(kProbeClass, "d.exe dialog")) != nullptr; });
    ASSERT_TRUE(window != nullptr && dialog != nullptr);
    ASSERT_TRUE(comesToKeyboard(dialog));

    // Show or minimize, with the dialog in front: minimized.
    press('D');
    EXPECT_TRUE(waitUntil([&] { return IsIconic(window) != FALSE; })) << "the program with its dialog in front";
    // Show, with it minimized: restored, the dialog at the keyboard.
    press('G');
    EXPECT_TRUE(comesToKeyboard(dialog)) << "restored";
    EXPECT_TRUE(waitUntil([&] { return !IsIconic(window); })) << "still minimized";
    EXPECT_TRUE(comesToKeyboard(dialog)) << "once restored";
    // Show, with another window in front.
    goElsewhere();
    press('G');
    EXPECT_TRUE(comesToKeyboard(dialog)) << "from behind";
    // Show, with the dialog in front: it stays there.
    press('G');
    EXPECT_TRUE(comesToKeyboard(dialog)) << "in front already";
    EXPECT_FALSE(IsIconic(window));
    expectStarts("d.exe", 1);
}

// A program that stopped answering is still running: a second copy would
// not help and, for a program that keeps to one copy, would wait on the
// first. The press brings its window forward without the launcher waiting
// for it, and the window takes the keyboard once its program answers
// again. Wine, as Windows, calls a window hung when its program has not
// looked for messages for five seconds, and reports a window in front only
// once its program has taken the activation (Windows shows a stand-in
// "ghost" window meanwhile): the test sees the show when the program
// answers again.
TEST_P(RunningTest, AProgramThatStoppedAnsweringIsShownAndNotStartedAgain) {
    addProbeStartedAs("hang.exe", "hangs");
    addProbe("other.exe");
    holdKeys("HO");
    startOver(entry(1, "H", folder.file("hang.exe"), "", 1) + entry(2, "O", folder.file("other.exe"), "", 0) +
              terminator(3));
    HWND window = pressToOpen('H', "hang.exe");
    ASSERT_NE(window, nullptr);
    goElsewhere();
    HANDLE resume = CreateEventA(nullptr, TRUE, FALSE, "OrvexProbeResume");
    ASSERT_NE(resume, nullptr);
    PostMessageA(window, WM_APP, 0, 0);
    EXPECT_TRUE(waitUntil([&] { return IsHungAppWindow(window) != FALSE; }, 15000)) << "the probe never hung";

    press('H');
    // The launcher went on answering keys meanwhile.
    press('O');
    expectStarts("other.exe", 1);
    expectStarts("hang.exe", 1);
    SetEvent(resume);
    EXPECT_TRUE(comesToKeyboard(window)) << "shown by the press while it did not answer";

    goElsewhere();
    press('H');
    EXPECT_TRUE(comesToKeyboard(window)) << "once it answers again";
    expectStarts("hang.exe", 1);
    CloseHandle(resume);
}

// The program is found as the shell finds it: a bare name through the App
// Paths key programs register under, and the same file by another path
// (here a hard link) as that file. Both are started outside the launcher,
// so that only finding them by their program can show them.
TEST_P(RunningTest, TheProgramIsFoundThroughAppPathsAndByItsFileUnderAnotherPath) {
    const std::string registered = addProbe("apps\\orvexapp.exe");
    addProbe("linked.exe");
    ASSERT_TRUE(CreateHardLinkA(folder.file("other name.exe").c_str(), folder.file("linked.exe").c_str(), nullptr));
    const char kAppPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\orvexapp.exe";
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kAppPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Quoted, as installers write paths with blanks.
    const std::string value = "\"" + registered + "\"";
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    struct RemoveKey {
        const char* path;
        ~RemoveKey() { RegDeleteKeyA(HKEY_CURRENT_USER, path); }
    } removeKey{kAppPath};

    Process byName = Process::start(registered, "", "window");
    HWND registeredWindow = waitForProbeWindow("orvexapp.exe", 1);
    Process byLink = Process::start(folder.file("linked.exe"), "", "window");
    HWND linkedWindow = waitForProbeWindow("linked.exe", 1);
    ASSERT_TRUE(registeredWindow != nullptr && linkedWindow != nullptr);
    holdKeys("AK");
    startOver(entry(1, "A", "orvexapp.exe", "", 1) + entry(2, "K", folder.file("other name.exe"), "", 1) +
              terminator(3));
    press('A');
    EXPECT_TRUE(comesToKeyboard(registeredWindow)) << "the program App Paths names";
    press('K');
    EXPECT_TRUE(comesToKeyboard(linkedWindow)) << "the program by another path to its file";
    expectStarts("apps\\orvexapp.exe", 1);
    expectStarts("linked.exe", 1);
    EXPECT_EQ(probeStarts("other name.exe"), 0);
    byName.kill();
    byLink.kill();
}

INSTANTIATE_TEST_SUITE_P(BothKeyPaths, RunningTest, ::testing::Values(false, true), pathName);

}  // namespace
