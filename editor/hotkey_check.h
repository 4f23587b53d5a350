// Whether the key of an entry can be registered as the launcher will register
// it: asked when the entry dialog closes, before anything is stored.
#pragma once

#include <windows.h>

enum class HotkeyConflict {
    none,            // the launcher will be able to register it
    otherEntry,      // another entry of the table has the same combination
    takenElsewhere,  // Windows or another program holds the combination
    lockKey,         // Windows+L: Windows locks the screen, nothing can have it
    maskKey,         // the launcher's own mask key: every mask would press it
};

struct HotkeyCheck {
    HotkeyConflict conflict = HotkeyConflict::none;
    int otherSlot = -1;  // the other entry's slot, for otherEntry
};

// Slot of the first occupied slot other than index, and on, whose hotkey is
// the same combination as key with shift, or -1: the launcher registers no
// key of an entry that is off. Modifier bytes that register alike (0 and the
// extended-key flag 8) are the same combination.
int findSameHotkey(int index, int key, int shift);

// Checks key with shift for slot index, to be saved on (enabled) or off.
// Windows+L alone and the mask key (with any modifiers) are refused first,
// whatever the switch: neither can ever work. An entry that is off is not
// checked further, as the launcher will not register its key. Otherwise
// another entry is looked for: the launcher holds that one's combination
// itself. Otherwise the combination is registered on window for a moment;
// when that fails it is taken, unless it is the slot's own combination as
// it was loaded, on, while a launcher runs: the launcher holds it for this
// very entry, and the reload that follows the save releases it before
// registering it again.
HotkeyCheck checkHotkey(HWND window, int index, int key, int shift, bool enabled);
