// The hook's decisions and the registered keys' repeat rule, called
// directly over whole key sequences. The system's view of the keyboard is
// kept apart from the hook's: a step the hook does not see (the lock
// screen, a secure desktop, an administrator's window) changes only the
// system's.
#include <gtest/gtest.h>

#include <vector>

#include "key_rules.h"
#include "launcher_constants.h"

namespace {

// What the system says of each key when the hook asks: its state before
// the event being decided.
bool systemDown[256];

bool readKey(UINT keyCode) {
    return systemDown[keyCode & 0xFF];
}

enum Expect { pass, swallow, start1, start2 };

struct Step {
    BYTE key;
    bool down;
    DWORD time;
    Expect expect;
    bool seen = true;  // false: the hook is not called
};

const WatchedKey kWatched[] = {
    {'N', MOD_WIN, 1},
    {'X', MOD_WIN | MOD_CONTROL | MOD_ALT, 2},
};

// Plays steps through one state; a step with key 0 stands for a reload:
// the table is handed over again and the state goes on. Every start sends
// the mask key with it, and nothing else does.
void play(const char* what, const std::vector<Step>& steps) {
    SCOPED_TRACE(what);
    KeyWatchState state = {};
    state.missedReleaseMs = missedReleaseTime(RepeatTiming{500, 33});
    for (bool& down : systemDown) down = false;
    int at = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(at++);
        if (step.key == 0) continue;
        if (!step.seen) {
            systemDown[step.key] = step.down;
            continue;
        }
        KBDLLHOOKSTRUCT key = {};
        key.vkCode = step.key;
        key.scanCode = MapVirtualKeyA(step.key, 0);
        if (step.key == VK_RMENU || step.key == VK_RCONTROL || step.key == VK_LWIN || step.key == VK_RWIN)
            key.flags = LLKHF_EXTENDED;
        key.time = step.time;
        KeyDecision decision = decideKey(state, key, step.down, kWatched, 2, readKey);
        // The system learns of a key only when it passes.
        if (!decision.swallow) systemDown[step.key] = step.down;
        Expect got = decision.startEntry == 1   ? start1
                     : decision.startEntry == 2 ? start2
                     : decision.swallow         ? swallow
                                                : pass;
        EXPECT_EQ(got, step.expect);
        if (decision.startEntry != 0) EXPECT_TRUE(decision.swallow);
        EXPECT_EQ(decision.sendMask, decision.startEntry != 0);
    }
}

TEST(KeyDecisions, KeySequences) {
    play("Windows+N is taken over with the mask key, its release swallowed, the Windows key's release passes",
         {{VK_LWIN, true, 0, pass}, {'N', true, 10, start1}, {'N', false, 20, swallow}, {VK_LWIN, false, 30, pass}});
    play("one batch: the Windows key's release and the next key are decided before the mask arrives, and pass",
         {{VK_LWIN, true, 0, pass},
          {'N', true, 0, start1},
          {'N', false, 0, swallow},
          {VK_LWIN, false, 0, pass},
          {'H', true, 0, pass},
          {'H', false, 0, pass},
          {VK_LWIN, true, 1, pass},
          {VK_LWIN, false, 2, pass}});
    play("the lock screen: the Windows key went up where no hook runs; a plain N is typing",
         {{VK_LWIN, true, 0, pass},
          {'L', true, 10, pass},
          {'L', false, 20, pass},
          {VK_LWIN, false, 30, pass, false},
          {'N', true, 5000, pass},
          {'N', false, 5010, pass}});
    play("the Windows key went down where no hook runs (an administrator's window): Windows+N still starts",
         {{VK_LWIN, true, 0, pass, false},
          {'N', true, 100, start1},
          {'N', false, 110, swallow},
          {VK_LWIN, false, 120, pass}});
    play("a press that passed keeps passing, however late its repeats: Windows+Shift+N, Shift let go",
         {{VK_LWIN, true, 0, pass},
          {VK_LSHIFT, true, 10, pass},
          {'N', true, 20, pass},
          {VK_LSHIFT, false, 30, pass},
          {'N', true, 4000, pass},
          {'N', true, 4033, pass},
          {'N', false, 4040, pass},
          {VK_LWIN, false, 4050, pass}});
    play("repeats of a swallowed key are swallowed and start nothing, with or without the Windows key",
         {{VK_LWIN, true, 0, pass},
          {'N', true, 10, start1},
          {'N', true, 510, swallow},
          {VK_LWIN, false, 520, pass},
          {'N', true, 543, swallow},
          {'N', false, 550, swallow}});
    play("a first repeat later than the keyboard's delay (raised since, or a remote session) is still a repeat",
         {{VK_LWIN, true, 0, pass},
          {'N', true, 10, start1},
          {'N', true, 1400, swallow},
          {VK_LWIN, false, 1410, pass},
          {'N', true, 1433, swallow},
          {'N', false, 1440, swallow}});
    play("Alt let go first: the mask key went in with the key, every modifier's release passes",
         {{VK_LWIN, true, 0, pass},
          {VK_LCONTROL, true, 10, pass},
          {VK_LMENU, true, 20, pass},
          {'X', true, 30, start2},
          {'X', false, 40, swallow},
          {VK_LMENU, false, 50, pass},
          {VK_LCONTROL, false, 60, pass},
          {VK_LWIN, false, 70, pass}});
    play("the right Alt and the right Windows key count as well",
         {{VK_RWIN, true, 0, pass},
          {VK_RCONTROL, true, 10, pass},
          {VK_RMENU, true, 20, pass},
          {'X', true, 30, start2},
          {'X', false, 40, swallow},
          {VK_RCONTROL, false, 50, pass},
          {VK_RWIN, false, 60, pass},
          {VK_RMENU, false, 70, pass}});
    play("a reload in the middle of a press: the repeat is still swallowed",
         {{VK_LWIN, true, 0, pass},
          {'N', true, 10, start1},
          {0, true, 0, pass},
          {'N', true, 510, swallow},
          {'N', false, 520, swallow},
          {VK_LWIN, false, 530, pass}});
    play("quick presses each start, however close",
         {{VK_LWIN, true, 0, pass},
          {'N', true, 1, start1},
          {'N', false, 1, swallow},
          {'N', true, 2, start1},
          {'N', false, 2, swallow},
          {'N', true, 3, start1},
          {'N', false, 3, swallow},
          {VK_LWIN, false, 4, pass}});
    play("a swallowed key whose release the hook missed is typed again later: a new press",
         {{VK_LWIN, true, 0, pass},
          {'N', true, 10, start1},
          {VK_LWIN, false, 20, pass},
          {'N', false, 30, pass, false},
          {'N', true, 5000, pass},
          {'N', false, 5010, pass}});
    play("a swallowed key whose release went unseen, pressed again after another key: a new press",
         {{VK_LWIN, true, 0, pass},
          {'N', true, 10, start1},
          {'N', false, 20, pass, false},
          {VK_LWIN, false, 30, pass},
          {'Q', true, 100, pass},
          {'Q', false, 110, pass},
          {'N', true, 200, pass},
          {'N', false, 210, pass}});
    play("a passed key whose release the hook missed is pressed again: a new press, which matches",
         {{'N', true, 0, pass},
          {'N', false, 10, pass, false},
          {VK_LWIN, true, 20, pass},
          {'N', true, 30, start1},
          {'N', false, 40, swallow},
          {VK_LWIN, false, 50, pass}});
    play("other modifiers, or none but the Windows key for X, match nothing",
         {{VK_LWIN, true, 0, pass},
          {VK_LSHIFT, true, 10, pass},
          {'N', true, 20, pass},
          {'N', false, 30, pass},
          {VK_LSHIFT, false, 40, pass},
          {'X', true, 50, pass},
          {'X', false, 60, pass},
          {VK_LWIN, false, 70, pass}});
}

TEST(KeyDecisions, OwnInputAndKeyCodesBeyondTheTablePass) {
    KeyWatchState state = {};
    for (bool& down : systemDown) down = false;
    systemDown[VK_LWIN] = true;
    state.modifierDown[0] = true;
    KBDLLHOOKSTRUCT key = {};
    key.vkCode = 'N';
    key.dwExtraInfo = kOwnInputMark;
    KeyDecision own = decideKey(state, key, true, kWatched, 2, readKey);
    EXPECT_FALSE(own.swallow);
    EXPECT_EQ(own.startEntry, 0u);
    key.dwExtraInfo = 0;
    key.vkCode = 0x14E;
    EXPECT_FALSE(decideKey(state, key, true, kWatched, 2, readKey).swallow);
}

// Only the keyboard tells a hook that Windows removed: a key that changed
// its state between two looks while the hook was called for nothing.
TEST(KeyDecisions, KeyboardInputTheHookWasNotCalledFor) {
    struct Case {
        const char* what;
        std::vector<BYTE> first, second;  // down for the system at each look
        DWORD hookEvents;                 // the hook's calls between the looks
        bool unseen;
    } cases[] = {
        {"nothing changed: the mouse moved", {}, {}, 0, false},
        {"a key held since before, pressed where no hook runs", {VK_LMENU}, {VK_LMENU}, 0, false},
        {"a key went down unseen", {}, {'Q'}, 0, true},
        {"the Windows key went down unseen", {}, {VK_LWIN}, 0, true},
        {"a key went up unseen", {VK_LMENU}, {}, 0, true},
        {"a key went down with the hook called", {}, {'Q'}, 1, false},
        {"a mouse button says nothing of a keyboard hook", {}, {VK_LBUTTON, VK_RBUTTON, VK_XBUTTON2}, 0, false},
        {"the launcher's own mask key", {}, {0xE8}, 0, false},
        {"a generic modifier code alone", {}, {VK_SHIFT}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeySnapshot first = {}, second = {};
        for (bool& down : systemDown) down = false;
        for (BYTE key : c.first) systemDown[key] = true;
        takeKeySnapshot(first, readKey);
        for (bool& down : systemDown) down = false;
        for (BYTE key : c.second) systemDown[key] = true;
        takeKeySnapshot(second, readKey);
        EXPECT_EQ(keyboardChangedUnseen(first, 7, second, 7 + c.hookEvents), c.unseen);
    }
}

// A hook installed anew takes what is held as it is: held keys pass, and
// their repeats and releases too.
TEST(KeyDecisions, KeysHeldWhenTheHookIsInstalledPass) {
    for (bool& down : systemDown) down = false;
    systemDown['Q'] = true;
    systemDown[VK_LWIN] = true;
    KeyWatchState state = {};
    state.missedReleaseMs = missedReleaseTime(RepeatTiming{500, 33});
    adoptSystemKeys(state, readKey);
    EXPECT_TRUE(state.modifierDown[0]);
    EXPECT_EQ(state.fate['Q'], kKeyPassed);
    KBDLLHOOKSTRUCT key = {};
    key.vkCode = 'Q';
    key.time = 100;
    EXPECT_FALSE(decideKey(state, key, true, kWatched, 2, readKey).swallow);
    EXPECT_FALSE(decideKey(state, key, false, kWatched, 2, readKey).swallow);
}

TEST(HotkeyRepeats, RepeatsComeAtTheKeyboardsDelayAndRateAndNeverAfterTheKeyWentUp) {
    const RepeatTiming timing = {500, 33};
    // kUp at a time: the key was seen up then.
    constexpr DWORD kUp = 0x80000000;
    struct Case {
        const char* what;
        std::vector<DWORD> times;  // WM_HOTKEY of entry 1, or kUp | the tick it was seen up
        std::vector<bool> repeats;
    } cases[] = {
        {"one press held: the delay, then the rate", {1000, 1500, 1533, 1566, 1600}, {false, true, true, true, true}},
        {"presses sooner than any repeat", {1000, 1001, 1002, 1003}, {false, false, false, false}},
        {"a press long after", {1000, 1500, 4000}, {false, true, false}},
        {"a press after the key was seen up, at repeat time", {1000, kUp | 1200, 1500}, {false, false}},
        {"a repeat sent before the key was seen up, handled after", {1000, 1500, kUp | 1540, 1533}, {false, true, true}},
        {"a late first repeat still counts", {1000, 1600}, {false, true}},
        {"a gap of the rate right after a press is a press", {1000, 1033}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldHotkey held = {};
        size_t r = 0;
        for (DWORD time : c.times) {
            if (time & kUp) {
                noteKeyUp(held, time & ~kUp);
                continue;
            }
            ASSERT_LT(r, c.repeats.size());
            EXPECT_EQ(isAutoRepeat(held, 1, time, timing), c.repeats[r]) << time;
            ++r;
        }
    }
    // Another entry's key is never a repeat of this one.
    HeldHotkey held = {};
    isAutoRepeat(held, 1, 1000, timing);
    EXPECT_FALSE(isAutoRepeat(held, 2, 1500, timing));
}

}  // namespace
