#include "key_rules.h"

#include "launcher_constants.h"

const BYTE kModifierKeyCodes[kModifierCount] = {VK_LWIN,  VK_RWIN,  VK_LCONTROL, VK_RCONTROL,
                                                VK_LMENU, VK_RMENU, VK_LSHIFT,   VK_RSHIFT};
static const UINT kModifierFlags[kModifierCount] = {MOD_WIN, MOD_WIN, MOD_CONTROL, MOD_CONTROL,
                                                    MOD_ALT, MOD_ALT, MOD_SHIFT,   MOD_SHIFT};

// Which modifier a key is, or -1. Some sources report the generic codes;
// the extended flag (Ctrl, Alt) or the scan code (Shift) tells the side.
static int modifierIndex(const KBDLLHOOKSTRUCT& key) {
    DWORD code = key.vkCode;
    bool right = (key.flags & LLKHF_EXTENDED) != 0;
    if (code == VK_CONTROL) code = right ? VK_RCONTROL : VK_LCONTROL;
    else if (code == VK_MENU) code = right ? VK_RMENU : VK_LMENU;
    else if (code == VK_SHIFT) code = key.scanCode == kRightShiftScanCode ? VK_RSHIFT : VK_LSHIFT;
    for (int i = 0; i < kModifierCount; ++i) {
        if (kModifierKeyCodes[i] == code) return i;
    }
    return -1;
}

static UINT heldModifiers(const KeyWatchState& state) {
    UINT modifiers = 0;
    for (int i = 0; i < kModifierCount; ++i) {
        if (state.modifierDown[i]) modifiers |= kModifierFlags[i];
    }
    return modifiers;
}

static void readModifiers(KeyWatchState& state, KeyStateReader readKey) {
    for (int i = 0; i < kModifierCount; ++i) state.modifierDown[i] = readKey(kModifierKeyCodes[i]);
}

KeyDecision decideKey(KeyWatchState& state, const KBDLLHOOKSTRUCT& key, bool down, const WatchedKey* watched,
                      int watchedCount, KeyStateReader readKey) {
    KeyDecision decision = {false, false, 0};
    if (key.dwExtraInfo == kOwnInputMark || key.vkCode > 255) return decision;
    int modifier = modifierIndex(key);
    if (modifier >= 0) {
        state.modifierDown[modifier] = down;
        if (down) state.lastPressed = key.vkCode;
        return decision;
    }

    DWORD code = key.vkCode;
    BYTE fate = state.fate[code];
    DWORD gap = key.time - state.lastEvent[code];
    state.lastEvent[code] = key.time;
    if (!down) {
        state.fate[code] = kKeyUp;
        decision.swallow = fate == kKeySwallowed;
        return decision;
    }
    // A repeat goes where its press went. The system knows whether a key
    // that reached it is still down; a swallowed key it never saw, so only
    // a gap longer than any repeat's tells a release the hook missed.
    if (fate == kKeyPassed && readKey(code)) return decision;
    bool pressedLast = state.lastPressed == code;
    state.lastPressed = code;
    if (fate == kKeySwallowed && pressedLast && gap <= state.missedReleaseMs) {
        decision.swallow = true;
        return decision;
    }
    state.fate[code] = kKeyPassed;
    bool watchedCode = false;
    for (int i = 0; i < watchedCount && !watchedCode; ++i) watchedCode = watched[i].keyCode == code;
    if (!watchedCode) return decision;

    // The hook's picture of the modifiers is a guess: a press or release
    // can go where no hook runs (the lock screen, a secure desktop, an
    // administrator's window, a removed hook). The system's is the truth.
    readModifiers(state, readKey);
    UINT modifiers = heldModifiers(state);
    for (int i = 0; i < watchedCount; ++i) {
        if (watched[i].keyCode == code && watched[i].modifiers == modifiers) {
            state.fate[code] = kKeySwallowed;
            decision.swallow = decision.sendMask = true;
            decision.startEntry = watched[i].identifier;
            break;
        }
    }
    return decision;
}

// Key codes whose system state says nothing of the hook: mouse buttons,
// the generic modifier codes (the hook is told the sided ones), the mask
// key and the codes of packets, which the launcher and IMEs send.
static bool lookedAt(UINT code) {
    return code >= VK_BACK && code != VK_SHIFT && code != VK_CONTROL && code != VK_MENU && code != kMaskKey &&
           code != VK_PACKET && code != 0xFF;
}

void adoptSystemKeys(KeyWatchState& state, KeyStateReader readKey) {
    readModifiers(state, readKey);
    for (UINT code = 0; code < 256; ++code) {
        if (lookedAt(code) && state.fate[code] == kKeyUp && readKey(code)) state.fate[code] = kKeyPassed;
    }
}

void takeKeySnapshot(KeySnapshot& snapshot, KeyStateReader readKey) {
    for (UINT code = 0; code < 256; ++code) {
        BYTE bit = static_cast<BYTE>(1u << (code % 8));
        if (lookedAt(code) && readKey(code)) snapshot.down[code / 8] |= bit;
        else snapshot.down[code / 8] &= static_cast<BYTE>(~bit);
    }
}

bool keyboardChangedUnseen(const KeySnapshot& first, DWORD eventsBefore, const KeySnapshot& second,
                           DWORD eventsAfter) {
    if (eventsAfter != eventsBefore) return false;
    for (int i = 0; i < 32; ++i) {
        if (first.down[i] != second.down[i]) return true;
    }
    return false;
}

RepeatTiming systemRepeatTiming() {
    int delay = 1;
    DWORD speed = 31;
    SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
    SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
    if (delay < 0 || delay > 3) delay = 1;
    if (speed > 31) speed = 31;
    RepeatTiming timing;
    // Delay 0 to 3 is 250 ms to 1 s; speed 0 to 31 is about 2.5 to 30
    // repeats a second, in even steps of the rate.
    timing.delayMs = static_cast<DWORD>(delay + 1) * 250;
    timing.periodMs = 62000 / (155 + 55 * speed);
    // FilterKeys, where it is on, sets the keyboard's timing instead.
    FILTERKEYS filter = {sizeof filter, 0, 0, 0, 0, 0};
    if (SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof filter, &filter, 0) && (filter.dwFlags & FKF_FILTERKEYSON)) {
        if (filter.iDelayMSec > timing.delayMs) timing.delayMs = filter.iDelayMSec;
        if (filter.iRepeatMSec > timing.periodMs) timing.periodMs = filter.iRepeatMSec;
    }
    return timing;
}

DWORD missedReleaseTime(const RepeatTiming& timing) {
    return timing.delayMs * 2 + kRepeatJitterMs;
}

bool isAutoRepeat(HeldHotkey& held, WPARAM identifier, DWORD time, const RepeatTiming& timing) {
    DWORD expected = held.repeating ? timing.periodMs : timing.delayMs;
    DWORD gap = time - held.lastTime;
    bool wentUpBefore = held.upSeen && static_cast<LONG>(time - held.upSeenAt) > 0;
    bool repeat = held.identifier == identifier && !wentUpBefore && gap >= expected - expected / 4 &&
                  gap <= expected * 2 + kRepeatSlackMs;
    held.identifier = identifier;
    held.lastTime = time;
    held.repeating = repeat;
    held.upSeen = false;
    return repeat;
}

void noteKeyUp(HeldHotkey& held, DWORD now) {
    if (held.upSeen || static_cast<LONG>(now - held.lastTime) < 0) return;
    held.upSeen = true;
    held.upSeenAt = now;
}
