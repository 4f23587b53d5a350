// Combinations that Windows or another program registered first are taken
// over: the launcher's keyboard hook swallows them and starts the entry.
// A stand-in for the shell (stand_ins.h) holds the combinations and sees
// exactly the keys the launcher lets through.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "key_rules.h"
#include "launcher_fixture.h"
#include "stand_ins.h"

using namespace harness;

namespace {

constexpr WORD kMaskKey = 0xE8;

// Threads of a process, by identifier.
std::vector<DWORD> threadsOf(DWORD pid) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    std::vector<DWORD> threads;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == pid) threads.push_back(entry.th32ThreadID);
    }
    CloseHandle(snapshot);
    return threads;
}

int threadCount(DWORD pid) {
    return static_cast<int>(threadsOf(pid).size());
}

// A key event for SendInput, the time to wait after it, and the mark
// SendInput gives it.
struct KeySent {
    DWORD keyCode;
    bool down;
    DWORD pauseMs = 0;
    ULONG_PTR mark = 0;
};

// The mark the launcher puts on the input it sends itself: its hook lets
// such input pass without looking at it.
constexpr ULONG_PTR kLauncherInputMark = 0x71A3E8;

void sendKeys(const std::vector<KeySent>& keys) {
    std::vector<INPUT> inputs;
    auto flush = [&] {
        if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        inputs.clear();
    };
    for (const KeySent& key : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(key.keyCode);
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key.keyCode, MAPVK_VK_TO_VSC));
        input.ki.dwExtraInfo = key.mark;
        if (!key.down) input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
        if (key.pauseMs != 0) {
            flush();
            Sleep(key.pauseMs);
        }
    }
    flush();
    pump(50);
}

// Windows+key held down: the press, its auto-repeats at the keyboard's
// delay and rate as the system has them set, the releases.
std::vector<KeySent> heldChord(const std::vector<DWORD>& modifiers, DWORD key, int repeats) {
    RepeatTiming timing = systemRepeatTiming();
    std::vector<KeySent> keys{{VK_LWIN, true}};
    for (DWORD modifier : modifiers) keys.push_back({modifier, true});
    keys.push_back({key, true, timing.delayMs});
    for (int r = 0; r < repeats; ++r) keys.push_back({key, true, timing.periodMs});
    keys.push_back({key, false});
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) keys.push_back({*it, false});
    keys.push_back({VK_LWIN, false});
    return keys;
}

// Windows+key pressed and released count times, sent at once.
std::vector<KeySent> quickPresses(DWORD key, int count) {
    std::vector<KeySent> keys{{VK_LWIN, true}};
    for (int i = 0; i < count; ++i) {
        keys.push_back({key, true});
        keys.push_back({key, false});
    }
    keys.push_back({VK_LWIN, false});
    return keys;
}

std::vector<KeySeen> keysOf(const std::vector<KeySeen>& seen, DWORD keyCode) {
    std::vector<KeySeen> found;
    for (const KeySeen& key : seen) {
        if (key.keyCode == keyCode) found.push_back(key);
    }
    return found;
}

std::string registerFailedText(int entry) {
    return std::to_string(entry) +
           "番キーの登録に失敗しました。\r\nWindowsや他アプリが使用していないか注意してください。";
}

class TakeoverTest : public LauncherTest {
protected:
    ShellStandIn shell;
};

TEST_F(TakeoverTest, AHeldCombinationIsTakenOverWithExactlyItsModifiers) {
    for (const char* name : {"n.exe", "c.exe", "f.exe"}) addProbe(name);
    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    ASSERT_TRUE(shell.hold(MOD_WIN | MOD_CONTROL, 'N'));
    ASSERT_TRUE(shell.hold(MOD_WIN, 'E'));
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + section(2, "N", 2, folder.file("c.exe")) +
                  section(3, "F", 0, folder.file("f.exe")) + terminator(4));
    startLauncher();
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 500).found()) << "a box for a key that is taken over";
    EXPECT_FALSE(combinationIsFree(MOD_WIN, 'F')) << "a free key is registered as before";
    ForegroundWindow front;
    shell.takeKeys();

    // Windows+N starts entry 1; the shell sees the Windows key, the mask
    // key in place of N, and the Windows key's release. The launcher sends
    // the mask key once more as it starts the entry, for the right to the
    // front: whole presses of it, and nothing else, may follow.
    pressWinChord({}, 'N');
    expectStarts("n.exe", 1);
    EXPECT_EQ(shell.presses(MOD_WIN, 'N'), 0);
    std::vector<KeySeen> seen = shell.takeKeys();
    ASSERT_GE(seen.size(), 4u);
    EXPECT_TRUE(seen[0].keyCode == VK_LWIN && seen[0].down);
    EXPECT_TRUE(seen[1].keyCode == kMaskKey && seen[1].down);
    EXPECT_TRUE(seen[2].keyCode == kMaskKey && !seen[2].down);
    std::vector<KeySeen> rest;
    for (size_t i = 3; i < seen.size(); ++i) {
        if (seen[i].keyCode != kMaskKey) rest.push_back(seen[i]);
    }
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_TRUE(rest[0].keyCode == VK_LWIN && !rest[0].down);
    EXPECT_EQ(keysOf(seen, kMaskKey).size() % 2, 0u);

    struct Chord {
        const char* what;
        std::vector<WORD> keys;
        int nStarts, cStarts;  // after this chord
    } chords[] = {
        {"Ctrl+Windows+N starts the Ctrl entry", {VK_LWIN, VK_CONTROL, 'N'}, 1, 1},
        {"Shift+Windows+N starts nothing", {VK_LWIN, VK_SHIFT, 'N'}, 1, 1},
        {"Ctrl+Alt+Windows+N starts nothing", {VK_LWIN, VK_CONTROL, VK_MENU, 'N'}, 1, 1},
        {"the right Windows key works like the left", {VK_RWIN, 'N'}, 2, 1},
    };
    for (const Chord& c : chords) {
        SCOPED_TRACE(c.what);
        pressKeys(c.keys);
        expectStarts("n.exe", c.nStarts);
        expectStarts("c.exe", c.cStarts);
    }
    EXPECT_EQ(shell.presses(MOD_WIN, 'N'), 0);
    EXPECT_EQ(shell.presses(MOD_WIN | MOD_CONTROL, 'N'), 0);
    shell.takeKeys();

    // What no entry binds still reaches its owner, and nothing is sent.
    pressWinChord({}, 'E');
    EXPECT_TRUE(waitUntil([&] { return shell.presses(MOD_WIN, 'E') == 1; }));
    EXPECT_TRUE(keysOf(shell.takeKeys(), kMaskKey).empty());

    // A registered key works as before, and its key reaches every hook.
    pressWinChord({}, 'F');
    expectStarts("f.exe", 1);
    EXPECT_EQ(keysOf(shell.takeKeys(), 'F').size(), 2u);

    // Once the launcher has ended, the shell has its keys again.
    stopLauncher();
    pressWinChord({}, 'N');
    EXPECT_TRUE(waitUntil([&] { return shell.presses(MOD_WIN, 'N') == 1; }));
    expectStarts("n.exe", 2);
}

// One start per press on both paths: a key held with its auto-repeat
// starts once, presses sent at once all start. Wine repeats registered
// hotkeys although they are registered with MOD_NOREPEAT, as Windows before
// 7 does; the launcher tells the repeats by the keyboard's timing.
TEST_F(TakeoverTest, EveryPressStartsOnceHoweverLongHeldOrQuickPressed) {
    addProbe("n.exe");
    addProbe("f.exe");
    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + section(2, "F", 0, folder.file("f.exe")) + terminator(3));
    startLauncher();
    ForegroundWindow front;
    struct Case {
        const char* what;
        WORD key;
        const char* probe;
    } cases[] = {{"taken over", 'N', "n.exe"}, {"registered", 'F', "f.exe"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sendKeys(heldChord({}, c.key, 6));
        expectStarts(c.probe, 1);
        // Released, the key starts the entry again.
        pressWinChord({}, c.key);
        expectStarts(c.probe, 2);
        sendKeys(quickPresses(c.key, 30));
        waitUntil([&] { return probeStarts(c.probe) >= 32; }, 30000);
        expectStarts(c.probe, 32);
    }
    stopLauncher();
}

// The start-failure box runs a message loop of its own, through which the
// held key's repeats come in: still one box per press.
TEST_F(TakeoverTest, AKeyWhoseFileIsMissingHeldDownGivesOneBox) {
    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    writeSettings(section(1, "N", 0, folder.file("gone-n.exe")) + section(2, "F", 0, folder.file("gone-f.exe")) +
                  terminator(3));
    startLauncher();
    ForegroundWindow front;
    for (WORD key : {WORD('N'), WORD('F')}) {
        SCOPED_TRACE(key == 'N' ? "taken over" : "registered");
        sendKeys(heldChord({}, key, 8));
        MessageBoxSeen box = waitForMessageBox(launcher.id());
        ASSERT_TRUE(box.found());
        EXPECT_EQ(box.text, startFailedText(ERROR_FILE_NOT_FOUND));
        pump(500);
        EXPECT_EQ(closeAllMessageBoxes(launcher.id()), 1);
        front.bringToFront();
    }
    stopLauncher();
}

// What passes the hook belongs to the window in front whole: no press
// without its release, no Windows key or Alt that goes up after a
// swallowed key without another key in between, no typing eaten because
// the hook missed a release.
TEST_F(TakeoverTest, TheWindowInFrontSeesWholeKeysAndNoBareModifier) {
    addProbe("n.exe");
    addProbe("x.exe");
    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    ASSERT_TRUE(shell.hold(MOD_WIN | MOD_CONTROL | MOD_ALT, 'X'));
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + section(2, "X", 6, folder.file("x.exe")) + terminator(3));
    startLauncher();
    ForegroundWindow front;
    shell.takeKeys();

    // The Windows key goes up where the hook is not called: on the lock
    // screen. Here its release carries the launcher's own mark, which the
    // hook lets pass unseen, while the system takes it as any release.
    sendKeys({{VK_LWIN, true}, {'L', true}, {'L', false}, {VK_LWIN, false, 0, kLauncherInputMark}});
    shell.takeKeys();
    sendKeys({{'N', true}, {'N', false}});
    std::vector<KeySeen> typed = keysOf(shell.takeKeys(), 'N');
    ASSERT_EQ(typed.size(), 2u) << "a plain N typed after the lock screen was swallowed";
    EXPECT_TRUE(typed[0].down);
    EXPECT_FALSE(typed[1].down);
    expectStarts("n.exe", 0);

    // A press that passed stays passed: Shift let go, N repeating.
    RepeatTiming timing = systemRepeatTiming();
    sendKeys({{VK_LWIN, true},
              {VK_LSHIFT, true},
              {'N', true},
              {VK_LSHIFT, false, timing.delayMs},
              {'N', true, timing.periodMs},
              {'N', true},
              {'N', false},
              {VK_LWIN, false}});
    expectStarts("n.exe", 0);
    typed = keysOf(shell.takeKeys(), 'N');
    ASSERT_FALSE(typed.empty());
    EXPECT_FALSE(typed.back().down) << "N's release was swallowed";
    EXPECT_EQ(typed.size(), 4u);

    // Alt let go before the Windows key: the mask key comes between Alt's
    // press and its release, so no menu bar opens.
    sendKeys({{VK_LWIN, true},
              {VK_LCONTROL, true},
              {VK_LMENU, true},
              {'X', true},
              {'X', false},
              {VK_LMENU, false},
              {VK_LCONTROL, false},
              {VK_LWIN, false}});
    expectStarts("x.exe", 1);
    std::vector<KeySeen> seen = shell.takeKeys();
    size_t altDown = seen.size(), altUp = seen.size(), maskDown = seen.size();
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].keyCode == VK_LMENU && seen[i].down && altDown == seen.size()) altDown = i;
        if (seen[i].keyCode == VK_LMENU && !seen[i].down) altUp = i;
        if (seen[i].keyCode == kMaskKey && seen[i].down && maskDown == seen.size()) maskDown = i;
    }
    EXPECT_LT(altDown, maskDown);
    EXPECT_LT(maskDown, altUp);
    EXPECT_TRUE(keysOf(seen, 'X').empty());
    stopLauncher();
}

// A reload while a taken-over key is held keeps what the hook swallowed:
// the key's repeats start nothing and the Windows key's release is masked.
TEST_F(TakeoverTest, AReloadInTheMiddleOfAPressStartsNothingMore) {
    addProbe("n.exe");
    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + terminator(2));
    startLauncher();
    ForegroundWindow front;
    shell.takeKeys();
    // The keyboard goes on repeating while the launcher reloads.
    RepeatTiming timing = systemRepeatTiming();
    sendKeys({{VK_LWIN, true}, {'N', true, timing.delayMs}, {'N', true, timing.periodMs}});
    SendMessageA(launcherWindow, kReloadMessage, 0, 0);
    sendKeys({{'N', true, timing.periodMs}, {'N', true}, {'N', false}, {VK_LWIN, false}});
    expectStarts("n.exe", 1);
    std::vector<KeySeen> seen = shell.takeKeys();
    EXPECT_TRUE(keysOf(seen, 'N').empty());
    // The mask key came before the Windows key's release, which came last
    // of all but the mask key the launcher may send again as it starts.
    size_t maskDown = seen.size(), lastOther = seen.size();
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].keyCode == kMaskKey && seen[i].down && maskDown == seen.size()) maskDown = i;
        if (seen[i].keyCode != kMaskKey) lastOther = i;
    }
    ASSERT_LT(lastOther, seen.size());
    EXPECT_TRUE(seen[lastOther].keyCode == VK_LWIN && !seen[lastOther].down);
    EXPECT_LT(maskDown, lastOther);
    stopLauncher();
}

// The same combination twice in the table, Windows+L, which Windows locks
// the screen with whatever a hook does, and a key code beyond any key still
// get their boxes; the taken-over key works while they are open.
TEST_F(TakeoverTest, WhatCannotBeTakenOverIsReportedAndTheRestWorksMeanwhile) {
    addProbe("n.exe");
    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    ASSERT_TRUE(shell.hold(MOD_WIN, 'L'));
    ASSERT_TRUE(shell.hold(MOD_WIN, 300));
    ASSERT_TRUE(shell.hold(MOD_WIN | MOD_CONTROL, 'L'));
    addProbe("l.exe");
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + section(2, "N", 0, "second.exe") +
                  section(3, "L", 0, "lock.exe") + section(4, "#300", 0, "beyond.exe") +
                  section(5, "L", 2, folder.file("l.exe")) + terminator(6));
    startLauncher();
    MessageBoxSeen box = waitForMessageBox(launcher.id());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, registerFailedText(2));

    ForegroundWindow front;
    DWORD start = GetTickCount();
    pressWinChord({}, 'N');
    expectStarts("n.exe", 1);
    EXPECT_LT(GetTickCount() - start, scaled(2000));
    EXPECT_EQ(shell.presses(MOD_WIN, 'N'), 0);

    closeMessageBox(box);
    // Windows+L alone locks the screen; a key code the hook is never told
    // about could never start.
    for (int entry : {3, 4}) {
        box = waitForMessageBox(launcher.id());
        ASSERT_TRUE(box.found());
        EXPECT_EQ(box.text, registerFailedText(entry));
        closeMessageBox(box);
    }
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
    // Ctrl+Windows+L is an ordinary chord, taken over like any other.
    front.bringToFront();
    pressWinChord({VK_CONTROL}, 'L');
    expectStarts("l.exe", 1);
    EXPECT_EQ(shell.presses(MOD_WIN | MOD_CONTROL, 'L'), 0);
    stopLauncher();
}

// Each reload works out again what is registered and what is taken over;
// the hook, a thread of the launcher, is there only while a key needs it.
TEST_F(TakeoverTest, EachReloadRegistersWhatIsFreeAndTakesOverWhatIsHeld) {
    addProbe("n.exe");
    addProbe("k.exe");
    const std::string both = section(1, "N", 0, folder.file("n.exe")) + section(2, "K", 0, folder.file("k.exe"));
    writeSettings(both + terminator(3));
    startLauncher();
    const int withoutHook = threadCount(launcher.id());
    stopLauncher();

    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    startLauncher();
    EXPECT_EQ(threadCount(launcher.id()), withoutHook + 1);

    // The shell lets Windows+N go: the reload registers it, the hook goes.
    shell.letGo(MOD_WIN, 'N');
    SendMessageA(launcherWindow, kReloadMessage, 0, 0);
    EXPECT_FALSE(combinationIsFree(MOD_WIN, 'N'));
    EXPECT_EQ(threadCount(launcher.id()), withoutHook);

    // The shell takes Windows+K while the table does not bind it; the
    // reload that binds it again takes it over.
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + terminator(2));
    SendMessageA(launcherWindow, kReloadMessage, 0, 0);
    ASSERT_TRUE(shell.hold(MOD_WIN, 'K'));
    writeSettings(both + terminator(3));
    SendMessageA(launcherWindow, kReloadMessage, 0, 0);
    EXPECT_EQ(threadCount(launcher.id()), withoutHook + 1);
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());

    ForegroundWindow front;
    pressWinChord({}, 'K');
    expectStarts("k.exe", 1);
    EXPECT_EQ(shell.presses(MOD_WIN, 'K'), 0);
    pressWinChord({}, 'N');
    expectStarts("n.exe", 1);
    stopLauncher();
}


// After sleep, unlock, a reconnect or a new taskbar the launcher asks for
// its taken-over keys again: a key the shell gave back is registered and
// the hook goes. A reload later takes the key over again.
TEST_F(TakeoverTest, AKeyTheShellGaveBackIsRegisteredAfterResumeOrUnlock) {
    addProbe("n.exe");
    const std::string withN = section(1, "N", 0, folder.file("n.exe")) + terminator(2);
    const std::string withoutN = section(1, "F", 0, folder.file("f.exe")) + terminator(2);
    writeSettings(withN);
    startLauncher();
    const int withoutHook = threadCount(launcher.id());
    SendMessageA(launcherWindow, kReloadMessage, 0, 0);

    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
    } cases[] = {
        {"resume from sleep", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC},
        {"unlock", WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK},
        {"remote reconnect", WM_WTSSESSION_CHANGE, WTS_REMOTE_CONNECT},
        {"a new taskbar", RegisterWindowMessageA("TaskbarCreated"), 0},
    };
    ForegroundWindow front;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The launcher gives N up, the shell takes it, the launcher takes it over.
        writeSettings(withoutN);
        SendMessageA(launcherWindow, kReloadMessage, 0, 0);
        ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
        writeSettings(withN);
        SendMessageA(launcherWindow, kReloadMessage, 0, 0);
        EXPECT_EQ(threadCount(launcher.id()), withoutHook + 1);

        shell.letGo(MOD_WIN, 'N');
        SendMessageA(launcherWindow, c.message, c.wParam, 0);
        EXPECT_FALSE(combinationIsFree(MOD_WIN, 'N'));
        EXPECT_TRUE(waitUntil([&] { return threadCount(launcher.id()) == withoutHook; }));
        int before = probeStarts("n.exe");
        front.bringToFront();
        pressWinChord({}, 'N');
        expectStarts("n.exe", before + 1);
    }
    stopLauncher();
}

// Windows removes a hook that does not answer in time without telling its
// program; Wine never does. Here the hook goes with its thread, ended from
// outside, which the launcher's check notices like input the hook never
// saw: on its next look, every two seconds.
TEST_F(TakeoverTest, AHookRemovedBehindTheLaunchersBackComesBack) {
    addProbe("n.exe");
    writeSettings(section(1, "F", 0, folder.file("f.exe")) + terminator(2));
    startLauncher();
    std::vector<DWORD> before = threadsOf(launcher.id());
    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + terminator(2));
    SendMessageA(launcherWindow, kReloadMessage, 0, 0);
    DWORD hookThread = 0;
    for (DWORD thread : threadsOf(launcher.id())) {
        if (std::find(before.begin(), before.end(), thread) == before.end()) hookThread = thread;
    }
    ASSERT_NE(hookThread, 0u);
    HANDLE thread = OpenThread(THREAD_TERMINATE, FALSE, hookThread);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(TerminateThread(thread, 0));
    CloseHandle(thread);

    ForegroundWindow front;
    // The README promises the keys back within two seconds.
    DWORD removed = GetTickCount();
    EXPECT_TRUE(waitUntil([&] { return threadCount(launcher.id()) == static_cast<int>(before.size()) + 1; }, 2500));
    EXPECT_LT(GetTickCount() - removed, scaled(2500));
    // The new thread shows before its hook is in: the launcher's thread
    // waits for that, so a message it answers comes after.
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(launcherWindow, WM_NULL, 0, 0, SMTO_NORMAL, scaled(5000), &answer);
    pressWinChord({}, 'N');
    expectStarts("n.exe", 1);
    EXPECT_EQ(shell.presses(MOD_WIN, 'N'), 0);
    stopLauncher();
}

// Keys often come in one batch (a USB report, a remote-desktop packet,
// another program's SendInput): the Windows key's release and the next key
// are decided before anything the launcher sends after a swallowed key.
// The release passes at once, so the shell never sees the next key with
// the Windows key still down, and the key is typed whole.
TEST_F(TakeoverTest, ABatchThatLetsGoOfTheWindowsKeyGivesTheShellNoChordOfTheNextKey) {
    addProbe("n.exe");
    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    ASSERT_TRUE(shell.hold(MOD_WIN, 'H'));
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + terminator(2));
    startLauncher();
    ForegroundWindow front;
    shell.takeKeys();
    sendKeys({{VK_LWIN, true}, {'N', true}, {'N', false}, {VK_LWIN, false}, {'H', true}, {'H', false}});
    expectStarts("n.exe", 1);
    EXPECT_EQ(shell.presses(MOD_WIN, 'H'), 0) << "the shell saw Windows+H";
    std::vector<KeySeen> seen = shell.takeKeys();
    std::vector<KeySeen> typed = keysOf(seen, 'H');
    ASSERT_EQ(typed.size(), 2u) << "the typed H was lost";
    EXPECT_TRUE(typed[0].down);
    EXPECT_TRUE(keysOf(seen, 'N').empty());
    std::vector<KeySeen> masks = keysOf(seen, kMaskKey);
    EXPECT_GE(masks.size(), 2u);
    EXPECT_EQ(masks.size() % 2, 0u);
    stopLauncher();
}

// A remote-desktop client catches Windows combinations with a hook of its
// own, installed after the launcher's and so asked first. The launcher
// must not install its hook again, ahead of the client's, for input its
// hook never sees: the mouse, or keys the client swallowed, nor for a key
// that went down where no hook of the launcher's runs (an administrator's
// window, the lock screen) and is still held. Here such a press carries
// the launcher's own mark, which its hook lets pass without looking.
TEST_F(TakeoverTest, AHookInstalledLaterKeepsItsPlaceWhileTheMouseMoves) {
    addProbe("n.exe");
    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + terminator(2));
    startLauncher();
    ForegroundWindow front;
    {
        RemoteClientStandIn client('N');
        pressWinChord({}, 'N');
        EXPECT_EQ(client.presses(), 1);
        // Shift, not Alt: a bare Alt tap would put the window in front into
        // its menu bar.
        struct Case {
            const char* what;
            bool shiftHeldUnseen;
        } cases[] = {{"the mouse alone", false}, {"with Shift pressed unseen and let go seen", true}};
        int presses = 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.shiftHeldUnseen) sendKeys({{VK_LSHIFT, true, 0, kLauncherInputMark}});
            // The launcher looks at its hook every two seconds (its own
            // clock, also in the slower guest), and often while the mouse
            // moves.
            DWORD began = GetTickCount();
            for (int step = 0; GetTickCount() - began < 3000; ++step) {
                INPUT move = {};
                move.type = INPUT_MOUSE;
                move.mi.dx = (step % 2) ? 3 : -3;
                move.mi.dwFlags = MOUSEEVENTF_MOVE;
                SendInput(1, &move, sizeof move);
                pump(100);
            }
            if (c.shiftHeldUnseen) sendKeys({{VK_LSHIFT, false}});
            pressWinChord({}, 'N');
            EXPECT_EQ(client.presses(), ++presses);
            expectStarts("n.exe", 0);
        }
    }
    // Once the client is gone, the launcher's hook has the key again.
    pressWinChord({}, 'N');
    expectStarts("n.exe", 1);
    EXPECT_EQ(shell.presses(MOD_WIN, 'N'), 0);
    stopLauncher();
}

// The launcher sends the mask key (0xE8) with the Windows key down after
// every key it takes over; an entry on that code would be pressed by each.
// A hand-edited file can hold one: the launcher does not bind it and says so.
TEST_F(TakeoverTest, AnEntryOnTheMaskKeyIsNeverBoundOrPressed) {
    addProbe("n.exe");
    addProbe("m.exe");
    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    writeSettings(section(1, "N", 0, folder.file("n.exe")) + section(2, "#232", 0, folder.file("m.exe")) +
                  terminator(3));
    startLauncher();
    MessageBoxSeen box = waitForMessageBox(launcher.id());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.text, registerFailedText(2));
    closeMessageBox(box);
    ForegroundWindow front;
    pressWinChord({}, 'N');
    expectStarts("n.exe", 1);
    pump(500);
    expectStarts("m.exe", 0);
    stopLauncher();
}

}  // namespace
