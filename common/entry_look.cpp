#include "entry_look.h"

#include "settings_format.h"
#include "system_function.h"

// The shell's icon functions, looked up when the first icon is taken rather
// than bound when the program loads: the assistant shows its window before
// it takes any icon, and loading shell32 and what it needs with the program
// would add about 20 ms to that wait under Wine.
using ExtractIconExFunction = UINT(WINAPI*)(LPCWSTR, int, HICON*, HICON*, UINT);
using ExtractAssociatedIconFunction = HICON(WINAPI*)(HINSTANCE, LPWSTR, WORD*);

struct ShellIconFunctions {
    ExtractIconExFunction extractIconEx;
    ExtractAssociatedIconFunction extractAssociatedIcon;
};

static ShellIconFunctions shellIconFunctions() {
    static ShellIconFunctions functions;
    static bool lookedUp = false;
    if (!lookedUp) {
        lookedUp = true;
        // One of the system's known DLLs: always the one in its folder.
        HMODULE shell = LoadLibraryW(L"shell32.dll");
        functions.extractIconEx = systemFunction<ExtractIconExFunction>(shell, "ExtractIconExW");
        functions.extractAssociatedIcon =
            systemFunction<ExtractAssociatedIconFunction>(shell, "ExtractAssociatedIconW");
    }
    return functions;
}

int EntryIcon::extract(const wchar_t* path, int index, int large) {
    ShellIconFunctions shell = shellIconFunctions();
    HICON largeIcon = nullptr;
    HICON smallIcon = nullptr;
    UINT count = shell.extractIconEx != nullptr ? shell.extractIconEx(path, index, &largeIcon, &smallIcon, 1) : 0;
    // Both sizes were asked for, so a success extracts two icons. The failure
    // answer (UINT)-1 also exceeds 1 and is excluded by name.
    if (count > 1 && count != static_cast<UINT>(-1)) {
        handle = large ? largeIcon : smallIcon;
        DestroyIcon(large ? smallIcon : largeIcon);
        return 1;
    }
    // One icon of the two is ours to release; with none extracted, what
    // the call left in the handles is not ours (Wine hands back a handle
    // another icon still uses), so nothing is destroyed.
    if (count == 1) {
        if (largeIcon != nullptr) DestroyIcon(largeIcon);
        if (smallIcon != nullptr) DestroyIcon(smallIcon);
    }
    // A path that does not fit would be looked up cut short, as another file.
    if (shell.extractAssociatedIcon != nullptr && lstrlenW(path) < MAX_PATH) {
        wchar_t buffer[MAX_PATH];
        lstrcpyW(buffer, path);
        WORD iconIndex = 0;
        HICON associated = shell.extractAssociatedIcon(GetModuleHandleW(nullptr), buffer, &iconIndex);
        if (associated != nullptr) {
            handle = associated;
            return 1;
        }
    }
    handle = LoadIconW(nullptr, IDI_APPLICATION);
    return 0;
}

void EntryIcon::release() {
    // The stock icon is shared by the whole system and must not be destroyed.
    if (handle != nullptr && handle != LoadIconW(nullptr, IDI_APPLICATION)) DestroyIcon(handle);
    handle = nullptr;
}

void EntryIcon::draw(HDC dc, int x, int y, int size) const {
    DrawIconEx(dc, x, y, handle, size, size, 0, nullptr, DI_NORMAL);
}

static const wchar_t kWinPrefix[] = L"Win + ";
static const wchar_t kCtrlPrefix[] = L"Ctrl + ";
static const wchar_t kAltPrefix[] = L"Alt + ";
// Bit 24 of GetKeyNameTextW's argument: the extended key of that scan code.
static const LONG kExtendedKeyBit = 1L << 24;

void formatKeyText(int key, int shift, KeyTextStyle style, wchar_t out[kKeyTextSize]) {
    bool whole = style == KeyTextStyle::wholeChord;
    out[0] = L'\0';
    if (whole) lstrcatW(out, kWinPrefix);
    if (shift & kHotkeyCtrl) lstrcatW(out, kCtrlPrefix);
    if (whole && (shift & kHotkeyAlt)) lstrcatW(out, kAltPrefix);
    UINT scanCode = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    LONG keyData = static_cast<LONG>(scanCode << 16);
    if (whole && (shift & kHotkeyExtended)) keyData |= kExtendedKeyBit;
    int used = lstrlenW(out);
    GetKeyNameTextW(keyData, out + used, kKeyTextSize - used - 1);
}
