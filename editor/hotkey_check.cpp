#include "hotkey_check.h"

#include "editor_constants.h"
#include "entry_table.h"

static bool sameCombination(int key, int shift, int otherKey, int otherShift) {
    return key == otherKey && registrationModifiers(shift) == registrationModifiers(otherShift);
}

int findSameHotkey(int index, int key, int shift) {
    for (int i = 0; i < kMaxEntries && entryTable[i].key != 0; ++i) {
        const Entry& other = entryTable[i];
        if (i != index && other.enabled && sameCombination(key, shift, other.key, other.shift)) return i;
    }
    return -1;
}

static bool registrable(HWND window, int key, int shift) {
    if (!RegisterHotKey(window, kHotkeyProbeId, registrationModifiers(shift), static_cast<UINT>(key))) return false;
    UnregisterHotKey(window, kHotkeyProbeId);
    return true;
}

// The slot still holds what was loaded into the dialog: nothing is stored
// before the check has passed.
static bool heldByLauncherForSlot(int index, int key, int shift) {
    const Entry& loaded = entryTable[index];
    return loaded.key != 0 && loaded.enabled && sameCombination(key, shift, loaded.key, loaded.shift) &&
           FindWindowW(kLauncherWindowClass, nullptr) != nullptr;
}

HotkeyCheck checkHotkey(HWND window, int index, int key, int shift, bool enabled) {
    HotkeyCheck check;
    if (isLockChord(static_cast<unsigned>(key), registrationModifiers(shift))) {
        check.conflict = HotkeyConflict::lockKey;
        return check;
    }
    if (key == kMaskKey) {
        check.conflict = HotkeyConflict::maskKey;
        return check;
    }
    // The launcher leaves the key of an entry that is off to whoever wants it.
    if (!enabled) return check;
    check.otherSlot = findSameHotkey(index, key, shift);
    if (check.otherSlot >= 0) {
        check.conflict = HotkeyConflict::otherEntry;
    } else if (!heldByLauncherForSlot(index, key, shift) && !registrable(window, key, shift)) {
        check.conflict = HotkeyConflict::takenElsewhere;
    }
    return check;
}
