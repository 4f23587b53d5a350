// Stand-ins, in the test process, for the programs the launcher deals with:
// the shell that holds keys, and the taskbar that shows its icon.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "harness.h"

struct KeySeen {
    DWORD keyCode;
    bool down;
};

struct CriticalSection {
    CRITICAL_SECTION section;
    CriticalSection() { InitializeCriticalSection(&section); }
    ~CriticalSection() { DeleteCriticalSection(&section); }
    void enter() { EnterCriticalSection(&section); }
    void leave() { LeaveCriticalSection(&section); }
};

// Registers combinations the way the shell does and watches the keys that
// reach it with a low-level hook of its own, installed before the
// launcher's: hooks installed later are asked first, so it sees exactly
// what the launcher lets through. One at a time.
class ShellStandIn {
public:
    bool hold(UINT modifiers, UINT key);
    void letGo(UINT modifiers, UINT key);
    // WM_HOTKEY messages the stand-in got for the combination.
    int presses(UINT modifiers, UINT key);
    // The keys that passed the launcher since the last call.
    std::vector<KeySeen> takeKeys();

private:
    static int id(UINT modifiers, UINT key) { return static_cast<int>((modifiers << 8) | key); }
    static LRESULT CALLBACK watch(int code, WPARAM message, LPARAM data);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void setUp();
    void tearDown();

    static ShellStandIn* instance_;
    CriticalSection lock_;
    HWND window_ = nullptr;
    HHOOK hook_ = nullptr;
    std::map<int, int> presses_;
    std::vector<KeySeen> keys_;
    // Last: its thread starts once everything above exists.
    harness::MessageThread thread_{[this] { setUp(); }, [this] { tearDown(); }};
};

// Stands in for a remote-desktop or virtual-machine client: a low-level
// hook installed after the launcher's, so asked before it, that swallows
// Windows+key (each Windows key tracked by its own events) and counts the
// presses, as such a client does to send them on to the remote machine.
class RemoteClientStandIn {
public:
    explicit RemoteClientStandIn(DWORD key) : key_(key) {}
    int presses();

private:
    static LRESULT CALLBACK watch(int code, WPARAM message, LPARAM data);

    static RemoteClientStandIn* instance_;
    DWORD key_;
    volatile LONG presses_ = 0;
    bool winDown_ = false;
    bool swallowing_ = false;
    HHOOK hook_ = nullptr;
    harness::MessageThread thread_{[this] {
                                       instance_ = this;
                                       hook_ = SetWindowsHookExA(WH_KEYBOARD_LL, watch, GetModuleHandleA(nullptr), 0);
                                   },
                                   [this] {
                                       UnhookWindowsHookEx(hook_);
                                       instance_ = nullptr;
                                   }};
};

// Stands in for the taskbar, in the test process, while it lives: the
// window Shell_NotifyIcon sends its records to. It answers every record as
// the taskbar does and notes the icon and tip the launcher adds or changes.
// Its window answers on the test thread: the test must pump (waitUntil,
// pump) while the launcher sends.
//
// Wine cannot share an icon between processes: its Shell_NotifyIcon sends
// the taskbar the icon's bitmaps by WM_COPYDATA, behind a record of its own
// (Wine 8: 960 bytes, whose bytes 16 to 271 hold the tip in UTF-16 and bytes
// 944 to 959 give width, height, planes and bits per pixel). Windows sends
// the icon's handle instead. A record of another layout fails the test; it
// cannot give a wrong size, because the size must also account for the
// bitmap bytes behind the record.
class TaskbarStandIn {
public:
    TaskbarStandIn();
    ~TaskbarStandIn();
    TaskbarStandIn(const TaskbarStandIn&) = delete;
    TaskbarStandIn& operator=(const TaskbarStandIn&) = delete;

    // True once programs looking for the taskbar find this window, and
    // Wine's own taskbar, which its desktop brings up with a program's first
    // window, is up behind it and so cannot come up in front of it later.
    bool inPlace() const;

    struct Icon {
        HWND owner = nullptr;
        UINT flags = 0;
        UINT width = 0;
        UINT height = 0;
        bool wellFormed = false;  // the record's length matches its icon
        std::string tip;          // in the ANSI code page
        bool grey = false;        // every pixel of its colour bitmap is a grey
    };
    // The icon of the last NIM_ADD, no owner before one came; and how many came.
    static const Icon& added() { return added_; }
    static int additions() { return additions_; }
    // The icon of the last NIM_MODIFY, and how many came.
    static const Icon& modified() { return modified_; }
    static int modifications() { return modifications_; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    static Icon added_;
    static Icon modified_;
    static int additions_;
    static int modifications_;
};
