#include "entry_look.h"

#include <shellapi.h>

#include "settings_format.h"

int EntryIcon::extract(const char* path, int index, int large) {
    HICON largeIcon = nullptr;
    HICON smallIcon = nullptr;
    UINT count = ExtractIconExA(path, index, &largeIcon, &smallIcon, 1);
    // Both sizes were asked for, so a success extracts two icons. The failure
    // answer (UINT)-1 also exceeds 1 and is excluded by name.
    if (count > 1 && count != static_cast<UINT>(-1)) {
        handle = large ? largeIcon : smallIcon;
        DestroyIcon(large ? smallIcon : largeIcon);
        return 1;
    }
    if (largeIcon != nullptr) DestroyIcon(largeIcon);
    if (smallIcon != nullptr) DestroyIcon(smallIcon);
    // A path that does not fit would be looked up cut short, as another file.
    if (lstrlenA(path) < MAX_PATH) {
        char buffer[MAX_PATH];
        lstrcpyA(buffer, path);
        WORD iconIndex = 0;
        HICON associated = ExtractAssociatedIconA(GetModuleHandleA(nullptr), buffer, &iconIndex);
        if (associated != nullptr) {
            handle = associated;
            return 1;
        }
    }
    handle = LoadIconA(nullptr, IDI_APPLICATION);
    return 0;
}

void EntryIcon::release() {
    // The stock icon is shared by the whole system and must not be destroyed.
    if (handle != nullptr && handle != LoadIconA(nullptr, IDI_APPLICATION)) DestroyIcon(handle);
    handle = nullptr;
}

void EntryIcon::draw(HDC dc, int x, int y, int size) const {
    DrawIconEx(dc, x, y, handle, size, size, 0, nullptr, DI_NORMAL);
}

static const char kWinPrefix[] = "Win + ";
static const char kCtrlPrefix[] = "Ctrl + ";
static const char kAltPrefix[] = "Alt + ";
// Bit 24 of GetKeyNameTextA's argument: the extended key of that scan code.
static const LONG kExtendedKeyBit = 1L << 24;

void formatKeyText(int key, int shift, KeyTextStyle style, char out[kKeyTextSize]) {
    bool whole = style == KeyTextStyle::wholeChord;
    out[0] = '\0';
    if (whole) lstrcatA(out, kWinPrefix);
    if (shift & kHotkeyCtrl) lstrcatA(out, kCtrlPrefix);
    if (whole && (shift & kHotkeyAlt)) lstrcatA(out, kAltPrefix);
    UINT scanCode = MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    LONG keyData = static_cast<LONG>(scanCode << 16);
    if (whole && (shift & kHotkeyExtended)) keyData |= kExtendedKeyBit;
    int used = lstrlenA(out);
    GetKeyNameTextA(keyData, out + used, kKeyTextSize - used - 1);
}
