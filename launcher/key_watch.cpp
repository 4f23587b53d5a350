#include "key_watch.h"

#include "launcher_constants.h"

// Everything below but startKeyWatch and stopKeyWatch runs on the watch
// thread. Windows skips a low-level hook that does not answer in time and,
// from Windows 7 on, removes it without a word, so the hook has a thread of
// its own that does nothing else: it only compares and posts, while the
// launcher's thread starts programs and shows boxes.

static WatchedKey watched[kMaxEntries];
static int watchedCount;
static HWND launcherWindow;
static HANDLE watchThread;
static DWORD watchThreadId;
static HANDLE watchReady;
static DWORD installError;

// The modifier keys as the hook reports them, each with its flag.
static const struct {
    BYTE keyCode;
    UINT flag;
} kModifierKeys[] = {
    {VK_LWIN, MOD_WIN},      {VK_RWIN, MOD_WIN},      {VK_LCONTROL, MOD_CONTROL}, {VK_RCONTROL, MOD_CONTROL},
    {VK_LMENU, MOD_ALT},     {VK_RMENU, MOD_ALT},     {VK_LSHIFT, MOD_SHIFT},     {VK_RSHIFT, MOD_SHIFT},
};
constexpr int kModifierCount = sizeof kModifierKeys / sizeof kModifierKeys[0];

static bool modifierDown[kModifierCount];
// Keys swallowed on their way down: their repeats and release go too.
static bool swallowed[256];
// A key was swallowed while the Windows key was down: its release needs the
// mask key in front of it.
static bool maskPending;

// Which of kModifierKeys a key is, or -1. Some sources report the generic
// codes; the extended flag (Ctrl, Alt) or the scan code (Shift) tells the side.
static int modifierIndex(const KBDLLHOOKSTRUCT* key) {
    DWORD code = key->vkCode;
    bool right = (key->flags & LLKHF_EXTENDED) != 0;
    if (code == VK_CONTROL) code = right ? VK_RCONTROL : VK_LCONTROL;
    else if (code == VK_MENU) code = right ? VK_RMENU : VK_LMENU;
    else if (code == VK_SHIFT) code = key->scanCode == kRightShiftScanCode ? VK_RSHIFT : VK_LSHIFT;
    for (int i = 0; i < kModifierCount; ++i) {
        if (kModifierKeys[i].keyCode == code) return i;
    }
    return -1;
}

static UINT heldModifiers() {
    UINT modifiers = 0;
    for (int i = 0; i < kModifierCount; ++i) {
        if (modifierDown[i]) modifiers |= kModifierKeys[i].flag;
    }
    return modifiers;
}

static bool windowsKeyDown() {
    return (heldModifiers() & MOD_WIN) != 0;
}

// Matches as RegisterHotKey does: the key with exactly these modifiers.
static WPARAM watchedIdentifier(DWORD keyCode, UINT modifiers) {
    for (int i = 0; i < watchedCount; ++i) {
        if (watched[i].keyCode == keyCode && watched[i].modifiers == modifiers) return watched[i].identifier;
    }
    return 0;
}

static LRESULT CALLBACK watchKeys(int code, WPARAM message, LPARAM data) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    if (code != HC_ACTION || key->dwExtraInfo == kOwnInputMark || key->vkCode > 255)
        return CallNextHookEx(nullptr, code, message, data);
    bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    int modifier = modifierIndex(key);
    if (modifier >= 0) {
        modifierDown[modifier] = down;
        if (!down && kModifierKeys[modifier].flag == MOD_WIN && maskPending && !windowsKeyDown()) {
            // Windows opens the Start menu when the Windows key goes up with
            // no other key seen since it went down, and it never saw the
            // swallowed one: this release is sent again behind the mask key.
            maskPending = false;
            PostThreadMessageA(watchThreadId, kSendMaskMessage, key->vkCode, 0);
            return 1;
        }
        return CallNextHookEx(nullptr, code, message, data);
    }
    if (swallowed[key->vkCode]) {
        if (!down) swallowed[key->vkCode] = false;
        return 1;
    }
    if (down && windowsKeyDown()) {
        WPARAM identifier = watchedIdentifier(key->vkCode, heldModifiers());
        if (identifier != 0) {
            swallowed[key->vkCode] = true;
            maskPending = true;
            PostMessageA(launcherWindow, kTakenOverKeyMessage, identifier, 0);
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, message, data);
}

// The mask key's press and release, then the Windows key's release.
static void sendMaskAndRelease(WORD windowsKey) {
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.dwExtraInfo = kOwnInputMark;
    }
    inputs[0].ki.wVk = static_cast<WORD>(kMaskKey);
    inputs[1].ki.wVk = static_cast<WORD>(kMaskKey);
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    inputs[2].ki.wVk = windowsKey;
    inputs[2].ki.dwFlags = KEYEVENTF_KEYUP | KEYEVENTF_EXTENDEDKEY;
    SendInput(3, inputs, sizeof(INPUT));
}

static DWORD WINAPI runKeyWatch(void*) {
    MSG message;
    // The thread's queue, before anyone posts to it.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    for (bool& down : modifierDown) down = false;
    for (bool& key : swallowed) key = false;
    maskPending = false;
    for (int i = 0; i < kModifierCount; ++i) modifierDown[i] = GetAsyncKeyState(kModifierKeys[i].keyCode) < 0;
    HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, watchKeys, GetModuleHandleA(nullptr), 0);
    installError = hook != nullptr ? 0 : GetLastError();
    SetEvent(watchReady);
    if (hook == nullptr) return 0;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == nullptr && message.message == kSendMaskMessage)
            sendMaskAndRelease(static_cast<WORD>(message.wParam));
    }
    UnhookWindowsHookEx(hook);
    return 0;
}

DWORD startKeyWatch(HWND window, const WatchedKey* keys, int count) {
    stopKeyWatch();
    launcherWindow = window;
    watchedCount = count < kMaxEntries ? count : kMaxEntries;
    for (int i = 0; i < watchedCount; ++i) watched[i] = keys[i];
    installError = ERROR_GEN_FAILURE;
    if (watchReady == nullptr) watchReady = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    watchThread = CreateThread(nullptr, kWatchStackSize, runKeyWatch, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION,
                               &watchThreadId);
    if (watchThread == nullptr) return GetLastError();
    WaitForSingleObject(watchReady, INFINITE);
    if (installError == 0) return 0;
    DWORD error = installError;
    stopKeyWatch();
    return error;
}

void stopKeyWatch() {
    if (watchThread == nullptr) return;
    PostThreadMessageA(watchThreadId, WM_QUIT, 0, 0);
    WaitForSingleObject(watchThread, INFINITE);
    CloseHandle(watchThread);
    watchThread = nullptr;
    watchThreadId = 0;
}
