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
    DWORD lastPressed;     // the key of the last press the hook saw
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
//   A keyboard repeats only the key pressed last: a swallowed key's press
//   after another key's is a new one (its release went unseen).
KeyDecision decideKey(KeyWatchState& state, const KBDLLHOOKSTRUCT& key, bool down, const WatchedKey* watched,
                      int watchedCount, KeyStateReader readKey);

// Takes the system's held keys into the hook's picture (a new hook, or one
// installed again): modifiers as they are, other held keys as passed.
void adoptSystemKeys(KeyWatchState& state, KeyStateReader readKey);

// The system's keys that are down, as far as they say anything of the
// hook: mouse buttons, the generic modifier codes (the hook is told the
// sided ones), the mask key and packets are left out.
struct KeySnapshot {
    BYTE down[32];  // a bit per key code
};
void takeKeySnapshot(KeySnapshot& snapshot, KeyStateReader readKey);

// Keyboard input the hook was not called for: a key changed its state
// between two snapshots while the hook was called for nothing at all
// (eventsBefore: the hook's count of events read before the first
// snapshot, eventsAfter: read after the second). The system takes a key's
// state only once every hook has answered, so a key that changed with the
// hook alive always moved the count. Mouse input, keys held since before,
// keys a hook asked before ours swallowed (they never reach the system)
// give nothing.
bool keyboardChangedUnseen(const KeySnapshot& first, DWORD eventsBefore, const KeySnapshot& second,
                           DWORD eventsAfter);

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
// it came as long after the last one as the keyboard repeats (no sooner
// than the delay after a press, the period after a repeat; not much
// later: the look for the key's release can miss a quick one on a busy
// thread, and a press then must not be lost). Updates held either way.
bool isAutoRepeat(HeldHotkey& held, WPARAM identifier, DWORD time, const RepeatTiming& timing);
// The key of held's press was seen up at tick now.
void noteKeyUp(HeldHotkey& held, DWORD now);
