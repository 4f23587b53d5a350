#include "stand_ins.h"

using namespace harness;

// Messages the shell stand-in's window takes from the test thread: hotkeys
// are registered by the thread that owns the window.
constexpr UINT kHoldMessage = WM_APP + 1;
constexpr UINT kLetGoMessage = WM_APP + 2;

ShellStandIn* ShellStandIn::instance_ = nullptr;

bool ShellStandIn::hold(UINT modifiers, UINT key) { return SendMessageA(window_, kHoldMessage, modifiers, key) != 0; }

void ShellStandIn::letGo(UINT modifiers, UINT key) { SendMessageA(window_, kLetGoMessage, modifiers, key); }

int ShellStandIn::presses(UINT modifiers, UINT key) {
    lock_.enter();
    int count = presses_[id(modifiers, key)];
    lock_.leave();
    return count;
}

std::vector<KeySeen> ShellStandIn::takeKeys() {
    pump(200);
    lock_.enter();
    std::vector<KeySeen> keys;
    keys.swap(keys_);
    lock_.leave();
    return keys;
}

LRESULT CALLBACK ShellStandIn::watch(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        instance_->lock_.enter();
        instance_->keys_.push_back(KeySeen{key->vkCode, down});
        instance_->lock_.leave();
    }
    return CallNextHookEx(nullptr, code, message, data);
}

LRESULT CALLBACK ShellStandIn::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kHoldMessage:
        return RegisterHotKey(window, id(static_cast<UINT>(wParam), static_cast<UINT>(lParam)),
                              static_cast<UINT>(wParam), static_cast<UINT>(lParam));
    case kLetGoMessage:
        UnregisterHotKey(window, id(static_cast<UINT>(wParam), static_cast<UINT>(lParam)));
        return 0;
    case WM_HOTKEY:
        instance_->lock_.enter();
        ++instance_->presses_[static_cast<int>(wParam)];
        instance_->lock_.leave();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void ShellStandIn::setUp() {
    instance_ = this;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "OrvexShellStandIn";
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(0, "OrvexShellStandIn", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    hook_ = SetWindowsHookExA(WH_KEYBOARD_LL, watch, GetModuleHandleA(nullptr), 0);
}

void ShellStandIn::tearDown() {
    UnhookWindowsHookEx(hook_);
    DestroyWindow(window_);
    instance_ = nullptr;
}

RemoteClientStandIn* RemoteClientStandIn::instance_ = nullptr;

int RemoteClientStandIn::presses() {
    pump(200);
    return static_cast<int>(InterlockedCompareExchange(&presses_, 0, 0));
}

LRESULT CALLBACK RemoteClientStandIn::watch(int code, WPARAM message, LPARAM data) {
    RemoteClientStandIn* self = instance_;
    if (code != HC_ACTION || self == nullptr) return CallNextHookEx(nullptr, code, message, data);
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (key->vkCode == VK_LWIN || key->vkCode == VK_RWIN) self->winDown_ = down;
    if (key->vkCode == self->key_) {
        bool swallow = self->swallowing_ || (down && self->winDown_);
        if (down && self->winDown_ && !self->swallowing_) InterlockedIncrement(&self->presses_);
        self->swallowing_ = down && swallow;
        if (swallow) return 1;
    }
    return CallNextHookEx(nullptr, code, message, data);
}

TaskbarStandIn::Icon TaskbarStandIn::added_;
TaskbarStandIn::Icon TaskbarStandIn::modified_;
int TaskbarStandIn::additions_;
int TaskbarStandIn::modifications_;

TaskbarStandIn::TaskbarStandIn() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "Shell_TrayWnd";
        registered = RegisterClassA(&windowClass) != 0;
    }
    added_ = {};
    modified_ = {};
    additions_ = 0;
    modifications_ = 0;
    // Above Wine's own taskbar, so that the search for the taskbar finds this one first.
    window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
}

TaskbarStandIn::~TaskbarStandIn() { DestroyWindow(window_); }

bool TaskbarStandIn::inPlace() const {
    if (FindWindowA("Shell_TrayWnd", nullptr) == window_ &&
        FindWindowExA(nullptr, window_, "Shell_TrayWnd", nullptr) != nullptr)
        return true;
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return false;
}

namespace {

constexpr DWORD kHeaderSize = 960;
constexpr DWORD kTipAt = 16;
constexpr int kTipLength = 128;  // UTF-16 units
constexpr DWORD kIconSizeAt = 944;

// Whether every pixel of a colour bitmap of 24 or 32 bits, rows padded to
// 16 bits as Wine sends them, has equal red, green and blue.
bool allGrey(const BYTE* bits, UINT width, UINT height, UINT bitsPerPixel) {
    if (bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    UINT bytesPerPixel = bitsPerPixel / 8;
    UINT stride = (width * bitsPerPixel + 15) / 16 * 2;
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            const BYTE* pixel = bits + y * stride + x * bytesPerPixel;
            if (pixel[0] != pixel[1] || pixel[1] != pixel[2]) return false;
        }
    }
    return true;
}

}  // namespace

LRESULT CALLBACK TaskbarStandIn::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProcA(window, message, wParam, lParam);
    auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if ((data->dwData == NIM_ADD || data->dwData == NIM_MODIFY) && data->cbData >= kHeaderSize) {
        Icon icon;
        const BYTE* bytes = static_cast<const BYTE*>(data->lpData);
        LONG owner;
        UINT header[4];  // flags at 8; width, height, planes, bits at kIconSizeAt
        CopyMemory(&owner, bytes, sizeof owner);
        CopyMemory(&icon.flags, bytes + 8, sizeof icon.flags);
        CopyMemory(header, bytes + kIconSizeAt, sizeof header);
        icon.owner = reinterpret_cast<HWND>(static_cast<LONG_PTR>(owner));
        icon.width = header[0];
        icon.height = header[1];
        DWORD mask = (header[0] * header[1] + 15) / 16 * 2;
        DWORD colour = (header[2] * header[0] * header[1] * header[3] + 15) / 16 * 2;
        icon.wellFormed = data->cbData == kHeaderSize + mask + colour;
        if (icon.wellFormed) icon.grey = allGrey(bytes + kHeaderSize + mask, header[0], header[1], header[3]);
        WCHAR tip[kTipLength + 1] = {};
        CopyMemory(tip, bytes + kTipAt, kTipLength * sizeof(WCHAR));
        char ansi[2 * kTipLength + 1] = "";
        WideCharToMultiByte(CP_ACP, 0, tip, -1, ansi, sizeof ansi, nullptr, nullptr);
        icon.tip = ansi;
        if (data->dwData == NIM_ADD) {
            added_ = icon;
            ++additions_;
        } else {
            modified_ = icon;
            ++modifications_;
        }
    }
    return TRUE;
}
