// Which key events start entries: the keyboard hook's decisions for keys it
// takes over, and the tell between a press and an auto-repeat for keys that
// are registered. Plain functions over small records, so that whole key
// sequences can be played through them directly.
#pragma once

#include <windows.h>

// One combination the hook watches for.
struct WatchedKey {
    UINT keyCode;       // virtual-key code
    UINT modifiers;     // RegisterHotKey flags, MOD_WIN always set
    WPARAM identifier;  // entry number, as WM_HOTKEY would carry it
};

// The modifier keys as the hook reports them, in this order.
constexpr int kModifierCount = 8;
extern const BYTE kModifierKeyCodes[kModifierCount];

// What became of a key's last press.
enum KeyFate : BYTE {
    kKeyUp = 0,         // released, or never seen
    kKeyPassed = 1,     // its press went on to the system
    kKeySwallowed = 2,  // its press was taken over
};

// Everything the hook knows of the keyboard. It outlives the hook: a reload
// or a new hook goes on with what the old one swallowed.
struct KeyWatchState {
    bool modifierDown[kModifierCount];
    BYTE fate[256];
    DWORD lastEvent[256];  // the hook's time of each key's last event
    // A swallowed key's press is a repeat while its release has not been
    // seen, unless it comes this long after the key's last event: no
    // keyboard repeats that late, so its release went where no hook runs.
    DWORD missedReleaseMs;
};

// The system's own view of one key, as GetAsyncKeyState gives it: inside
// the hook it does not yet include the event being decided.
typedef bool (*KeyStateReader)(UINT keyCode);

// What the hook does with one event.
struct KeyDecision {
    bool swallow;       // the event goes no further
    bool sendMask;      // (with swallow) send the mask key now
    WPARAM startEntry;  // the entry to start, or 0
};

// The hook's rule.
// - Modifiers always pass: every hook and window behind sees the Windows
//   key and Alt go up, and ending the hook can leave nothing held back.
// - A press of a watched key matches only when the system agrees that the
//   modifiers it is matched with are down (readKey is asked on every press
//   of a watched code, whatever the hook believes). A match is swallowed
//   and sends the mask key at once, while the Windows key is still down,
//   so that its release (or Alt's) opens no Start menu or menu bar.
// - A key whose press passed is never swallowed later: its press again is a
//   repeat exactly while the system still has it down. A swallowed press
//   takes its repeats and release with it; a repeat never starts an entry.
KeyDecision decideKey(KeyWatchState& state, const KBDLLHOOKSTRUCT& key, bool down, const WatchedKey* watched,
                      int watchedCount, KeyStateReader readKey);

// Takes the system's held keys into the hook's picture (a new hook, or one
// installed again): modifiers as they are, other held keys as passed.
void adoptSystemKeys(KeyWatchState& state, KeyStateReader readKey);

// Keyboard input the hook cannot have seen: a key the system has down whose
// press the hook never saw. Mouse buttons, the generic modifier codes and
// the launcher's own mask key are not looked at. Only the keyboard can give
// this; mouse input the hook is never called for gives nothing.
bool missedKeyboardInput(const KeyWatchState& state, KeyStateReader readKey);

// The keyboard's repeat timing, from the system's settings: the larger of
// the keyboard's delay and FilterKeys' where FilterKeys is on.
struct RepeatTiming {
    DWORD delayMs;   // before the first repeat
    DWORD periodMs;  // between repeats
};
RepeatTiming systemRepeatTiming();
// missedReleaseMs for a timing.
DWORD missedReleaseTime(const RepeatTiming& timing);

// The last press of a registered key, for telling its repeats apart where
// the system sends them in spite of MOD_NOREPEAT.
struct HeldHotkey {
    WPARAM identifier;  // 0: none
    DWORD lastTime;     // message time of its last press or repeat
    bool repeating;     // the last one was a repeat
    DWORD upSeenAt;     // a tick at which its key was seen up, after lastTime
    bool upSeen;        // upSeenAt holds
};

// True when a WM_HOTKEY for identifier at time is an auto-repeat of the
// press before it. A message later than a moment at which the key was seen
// up is a new press: the key went down again. Otherwise it is a repeat when
// it came no sooner than the keyboard repeats (the delay after a press, the
// period after a repeat) and no later than a missed release is taken for
// (missedReleaseTime: a busy machine or a remote session delays repeats).
// Updates held either way.
bool isAutoRepeat(HeldHotkey& held, WPARAM identifier, DWORD time, const RepeatTiming& timing);
// The key of held's press was seen up at tick now.
void noteKeyUp(HeldHotkey& held, DWORD now);
