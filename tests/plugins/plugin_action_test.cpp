// The delivered plug-ins started for real, each acting on a window of this
// test process that is in the foreground, and the result read back.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "plugin_files.h"
#include "power_request_hook.h"

using harness::ForegroundWindow;
using harness::Process;

namespace {

// A plug-in that acts and ends needs far less; one that shows a box never ends.
constexpr DWORD kPluginEndMs = 5000;

// Starts the plug-in and waits for its end, answering the messages it sends
// to our windows meanwhile; returns its exit code (STILL_ACTIVE if it hangs).
// A plug-in that shows a box does not end while it is open: every run that
// ends here showed none.
DWORD runPlugin(const std::string& name) {
    Process plugin = Process::start(pluginPath(name));
    DWORD code = plugin.waitForExit(kPluginEndMs);
    if (code == STILL_ACTIVE) {
        harness::MessageBoxSeen box = harness::waitForMessageBox(plugin.id(), 100);
        ADD_FAILURE() << name << " did not end" << (box.found() ? "; it shows a box: " + box.text : "");
        harness::closeAllMessageBoxes(plugin.id());
    }
    return code;
}

LONG exStyle(HWND window) { return GetWindowLongA(window, GWL_EXSTYLE); }

// What the plug-ins that change the window in front say when they cannot.
constexpr char kNoWindowInFront[] = "手前にウィンドウがないため変更できません。";
constexpr char kWindowGone[] = "このウィンドウは閉じられたため変更できません。";
constexpr char kWindowUnchanged[] = "このウィンドウは変更できませんでした。";
constexpr char kNotAnswering[] = "このウィンドウは応答していないため変更できません。";

// True when window a lies above window b in the z-order.
bool isAbove(HWND a, HWND b) {
    for (HWND next = GetWindow(a, GW_HWNDNEXT); next != nullptr; next = GetWindow(next, GW_HWNDNEXT)) {
        if (next == b) return true;
    }
    return false;
}

// Starts the plug-in (or the program at path), which must show exactly one
// box with text, in the topmost band above covered when given, and end once
// it is closed; our windows' messages are answered meanwhile.
void expectOneBox(const char* name, const std::string& text, HWND covered = nullptr, std::string path = "") {
    Process plugin = Process::start(path.empty() ? pluginPath(name) : path);
    harness::MessageBoxSeen box = harness::waitForMessageBox(plugin.id(), harness::scaled(8000));
    ASSERT_TRUE(box.found()) << name << " said nothing";
    EXPECT_EQ(box.text, text) << name;
    EXPECT_EQ(box.caption, "エラー") << name;
    EXPECT_EQ(GetWindow(box.window, GW_OWNER), nullptr) << name;
    EXPECT_NE(GetWindowLongA(box.window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << name << ": a topmost window hides the box";
    if (covered != nullptr) EXPECT_TRUE(isAbove(box.window, covered)) << name << ": the box is under the window";
    harness::pump(200);
    EXPECT_TRUE(plugin.running()) << name << " must wait for the box to be closed";
    harness::closeMessageBox(box);
    EXPECT_EQ(plugin.waitForExit(kPluginEndMs), 0u) << name << " showed a second box or did not end";
    harness::closeAllMessageBoxes(plugin.id());
}

// The plug-ins that change the window in front, and what they change it with.
const char* const kChangingPluginNames[] = {"Fade40", "Fade60", "Fade80", "Fade100", "Pinfront"};

struct FadeCase {
    const char* plugin;
    int alpha;  // -1: not layered
};

TEST(Fade, EachPercentageMakesTheWindowLayeredAtItsAlphaAndAgainChangesNothing) {
    const FadeCase cases[] = {{"Fade40", 102}, {"Fade60", 153}, {"Fade80", 204}};
    for (const FadeCase& c : cases) {
        ForegroundWindow window(c.plugin);
        ASSERT_EQ(GetForegroundWindow(), window.handle());
        ASSERT_EQ(alphaOf(window.handle()), -1);
        for (int run = 1; run <= 2; ++run) {
            ASSERT_EQ(runPlugin(c.plugin), 0u);
            EXPECT_EQ(alphaOf(window.handle()), c.alpha) << c.plugin << " run " << run;
        }
    }
}

TEST(Fade, TheLastOneRunDecidesInAnyOrder) {
    const FadeCase steps[] = {{"Fade80", 204}, {"Fade40", 102}, {"Fade100", -1}, {"Fade100", -1},
                              {"Fade60", 153}, {"Fade80", 204}, {"Fade100", -1}};
    ForegroundWindow window("fade order");
    ASSERT_EQ(GetForegroundWindow(), window.handle());
    for (const FadeCase& step : steps) {
        ASSERT_EQ(runPlugin(step.plugin), 0u);
        EXPECT_EQ(alphaOf(window.handle()), step.alpha) << "after " << step.plugin;
    }
}

TEST(Fade, OnlyTheLayeredBitOfTheExtendedStyleChanges) {
    const DWORD otherBits = WS_EX_TOPMOST | WS_EX_ACCEPTFILES | WS_EX_CLIENTEDGE;
    const char* const plugins[] = {"Fade40", "Fade60", "Fade80", "Fade100"};
    for (const char* plugin : plugins) {
        ForegroundWindow window(plugin, otherBits);
        HWND handle = window.handle();
        ASSERT_EQ(GetForegroundWindow(), handle);
        bool clears = std::string(plugin) == "Fade100";
        if (clears) {
            SetWindowLongA(handle, GWL_EXSTYLE, exStyle(handle) | WS_EX_LAYERED);
            SetLayeredWindowAttributes(handle, 0, 77, LWA_ALPHA);
        }
        LONG before = exStyle(handle);
        ASSERT_EQ(before & otherBits, LONG(otherBits));
        ASSERT_EQ(runPlugin(plugin), 0u);
        LONG expected = clears ? (before & ~WS_EX_LAYERED) : (before | WS_EX_LAYERED);
        EXPECT_EQ(exStyle(handle), expected) << plugin;
    }
}

void registerWindowClass(const char* name, WNDPROC procedure) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
}

// A window and a child control that count the painting they are asked for.
struct PaintCounts {
    int frame = 0;       // WM_NCPAINT
    int background = 0;  // WM_ERASEBKGND
    int client = 0;      // WM_PAINT
};

LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* counts = reinterpret_cast<PaintCounts*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (counts != nullptr) {
        if (message == WM_NCPAINT) ++counts->frame;
        if (message == WM_ERASEBKGND) ++counts->background;
        if (message == WM_PAINT) ++counts->client;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class PaintedWindow {
public:
    PaintCounts top, child;

    PaintedWindow() {
        registerWindowClass("OrvexPaintCounter", countingProc);
        // Clipping its children, the window repaints them only when asked to.
        window_ = CreateWindowExA(0, "OrvexPaintCounter", "painted", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                  150, 150, 400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        child_ = CreateWindowExA(0, "OrvexPaintCounter", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 100, 60,
                                 window_, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&top));
        SetWindowLongPtrA(child_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&child));
        SetForegroundWindow(window_);
    }
    ~PaintedWindow() { DestroyWindow(window_); }
    HWND handle() const { return window_; }

    // Lets every pending repaint happen, then starts counting afresh.
    void settle() {
        harness::pump(300);
        top = PaintCounts();
        child = PaintCounts();
    }

private:
    HWND window_ = nullptr;
    HWND child_ = nullptr;
};

TEST(Fade100, RepaintsFrameBackgroundAndChildrenOfLayeredAndNeverLayeredWindows) {
    const char* const beforehand[] = {"", "Fade60"};
    for (const char* first : beforehand) {
        PaintedWindow window;
        ASSERT_TRUE(harness::waitUntil([&] { return GetForegroundWindow() == window.handle(); }));
        if (*first != '\0') ASSERT_EQ(runPlugin(first), 0u);
        window.settle();
        ASSERT_EQ(runPlugin("Fade100"), 0u);
        harness::pump(300);
        EXPECT_EQ(exStyle(window.handle()) & WS_EX_LAYERED, 0) << "after " << first;
        EXPECT_GE(window.top.frame, 1) << "after " << first;
        EXPECT_GE(window.top.background, 1) << "after " << first;
        EXPECT_GE(window.top.client, 1) << "after " << first;
        EXPECT_GE(window.child.frame, 1) << "after " << first;
        EXPECT_GE(window.child.client, 1) << "after " << first;
    }
}

// True when the box shows an icon (which one cannot be told from outside).
bool showsIcon(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (harness::className(child) == "Static" && IsWindowVisible(child) &&
            (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            SendMessageA(child, STM_GETICON, 0, 0) != 0)
            return true;
    }
    return false;
}

// Copies of Fade60 and Fade100 built to look up a function no system has:
// what users of a system without layered windows get.
TEST(NoLayeredWindows, OneWarningPerRunAndTheWindowStaysAsItWas) {
    const char* const copies[] = {"Fade60Unlayered", "Fade100Unlayered"};
    for (const char* copy : copies) {
        ForegroundWindow window(copy);
        HWND handle = window.handle();
        ASSERT_EQ(GetForegroundWindow(), handle);
        SetWindowLongA(handle, GWL_EXSTYLE, exStyle(handle) | WS_EX_LAYERED);
        SetLayeredWindowAttributes(handle, 0, 77, LWA_ALPHA);
        Process plugin = Process::start(harness::testProgramsFolder() + "\\" + copy + ".exe");
        harness::MessageBoxSeen box = harness::waitForMessageBox(plugin.id());
        ASSERT_TRUE(box.found()) << copy;
        EXPECT_EQ(box.text, "このＯＳは半透明ウィンドウに対応していません。") << copy;
        EXPECT_EQ(box.caption, "エラー") << copy;
        EXPECT_EQ(GetWindow(box.window, GW_OWNER), nullptr) << copy;
        EXPECT_TRUE(showsIcon(box.window)) << copy;
        HWND cancel = GetDlgItem(box.window, IDCANCEL);
        EXPECT_TRUE(cancel == nullptr || !IsWindowVisible(cancel)) << copy << ": an OK box has one button";
        harness::pump(300);
        EXPECT_TRUE(plugin.running()) << copy << " must wait for the box to be closed";
        harness::closeMessageBox(box);
        EXPECT_EQ(plugin.waitForExit(kPluginEndMs), 0u) << copy << " showed a second box or did not end";
        EXPECT_EQ(alphaOf(handle), 77) << copy << " changed the window";
    }
}

TEST(Pinfront, TogglesTheTopmostBandAndTwoRunsLeaveTheWindowAsItWas) {
    const bool startsTopmost[] = {false, true};
    for (bool topmost : startsTopmost) {
        ForegroundWindow window("pinfront");
        HWND handle = window.handle();
        ASSERT_EQ(GetForegroundWindow(), handle);
        // A window its own program put in the topmost band.
        if (topmost) SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        RECT original;
        GetWindowRect(handle, &original);
        LONG style = exStyle(handle);
        ASSERT_EQ((style & WS_EX_TOPMOST) != 0, topmost);
        const bool expected[] = {!topmost, topmost};
        for (bool afterRun : expected) {
            ASSERT_EQ(runPlugin("Pinfront"), 0u);
            EXPECT_EQ((exStyle(handle) & WS_EX_TOPMOST) != 0, afterRun) << "started topmost: " << topmost;
            EXPECT_EQ(exStyle(handle) & ~WS_EX_TOPMOST, style & ~WS_EX_TOPMOST);
            RECT now;
            GetWindowRect(handle, &now);
            EXPECT_TRUE(EqualRect(&now, &original)) << now.left << "," << now.top << " " << now.right << ","
                                                     << now.bottom;
        }
    }
}

// The plug-ins that change the window in front say that there is none;
// Dimwell, whose target is the display, ends at once without a word.
TEST(NoForegroundWindow, EveryPluginSaysSoOnceOrEndsAtOnceAndChangesNothing) {
    // A window of ours that is not in the foreground: nothing may touch it.
    ForegroundWindow bystander("bystander");
    ShowWindow(bystander.handle(), SW_HIDE);
    { ForegroundWindow gone("gone"); }
    harness::pump(200);
    ASSERT_EQ(GetForegroundWindow(), nullptr);
    LONG style = exStyle(bystander.handle());
    for (const char* name : kActingPluginNames) {
        if (std::string(name) == "Dimwell") {
            DWORD start = GetTickCount();
            ASSERT_EQ(runPlugin(name), 0u);
            EXPECT_LT(GetTickCount() - start, harness::scaled(2000)) << name;
        } else {
            expectOneBox(name, kNoWindowInFront);
        }
        EXPECT_EQ(exStyle(bystander.handle()), style) << name;
        EXPECT_EQ(GetForegroundWindow(), nullptr) << name;
    }
}

// Windows refuses a program that is not run as administrator every change
// to a window of one that is (SetWindowLong and SetWindowPos fail with
// "access denied"). Wine has no such ranks; what it refuses is moving its
// desktop window in the z-order, and it lets that window come to the front
// (Windows never does): for Pinfront the desktop stands in for the
// administrator's window. Wine gives no reason for that refusal, so
// Pinfront can only say that the window was not changed; the sentence for
// "access denied" is checked on the rule itself (window_change_test). The
// style of Wine's desktop window, which the Fade plug-ins change, is taken
// without complaint there, and a closed window stands in for their refusal.
TEST(RefusedChange, AWindowTheSystemKeepsInPlaceGetsOneBoxThatSaysSo) {
    HWND desktop = GetDesktopWindow();
    ASSERT_TRUE(harness::waitUntil([&] {
        SetForegroundWindow(desktop);
        return GetForegroundWindow() == desktop;
    }));
    expectOneBox("Pinfront", kWindowUnchanged);
}

// A window that its program closes in the very call that changes it: the
// message each plug-in's change sends first (the style's for the Fade
// plug-ins, the position's for Pinfront) destroys it, so the change fails
// as it does on a window closed between being found and being changed.
UINT closingMessage = 0;

LRESULT CALLBACK closingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (closingMessage != 0 && message == closingMessage) {
        closingMessage = 0;
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(RefusedChange, AWindowClosedWhileItIsChangedGetsOneBoxThatSaysSo) {
    registerWindowClass("OrvexClosingWindow", closingProc);
    for (const char* name : kChangingPluginNames) {
        HWND window = CreateWindowExA(0, "OrvexClosingWindow", name, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 120, 300,
                                      200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(harness::waitUntil([&] {
            SetForegroundWindow(window);
            return GetForegroundWindow() == window;
        })) << name;
        // Armed only now: coming to the front moves the window in the z-order too.
        closingMessage = std::string(name) == "Pinfront" ? WM_WINDOWPOSCHANGING : WM_STYLECHANGING;
        expectOneBox(name, kWindowGone);
        EXPECT_FALSE(IsWindow(window)) << name << ": the change never reached the window";
        closingMessage = 0;
        if (IsWindow(window)) DestroyWindow(window);
    }
}

// Windows may refuse the layered attributes after it took the layered
// style; a window left layered without them is never drawn. A copy of
// Fade60 whose function refuses every window stands in for that refusal.
TEST(RefusedChange, RefusedLayeredAttributesLeaveTheWindowAsItWasAndDrawn) {
    const std::string copy = harness::testProgramsFolder() + "\\Fade60Refused.exe";
    const int startingAlphas[] = {-1, 77};
    for (int alpha : startingAlphas) {
        ForegroundWindow window("refused attributes");
        HWND handle = window.handle();
        ASSERT_EQ(GetForegroundWindow(), handle);
        if (alpha >= 0) {
            SetWindowLongA(handle, GWL_EXSTYLE, exStyle(handle) | WS_EX_LAYERED);
            SetLayeredWindowAttributes(handle, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
        }
        LONG style = exStyle(handle);
        expectOneBox("Fade60Refused", std::string(kWindowUnchanged) + "\r\n" + harness::systemText(ERROR_INVALID_PARAMETER),
                     nullptr, copy);
        EXPECT_EQ(exStyle(handle), style) << "starting at " << alpha;
        EXPECT_EQ(alphaOf(handle), alpha);
        EXPECT_TRUE(IsWindowVisible(handle));
    }
}

// A window whose thread has stopped answering (busy, or hung): every change
// sends it a message and waits. Each plug-in says so once instead of
// waiting with it, and the window is left as it was.
class SilentWindow {
public:
    explicit SilentWindow(DWORD exStyle) : exStyle_(exStyle) {
        ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
        WaitForSingleObject(ready_, harness::scaled(10000));
    }
    ~SilentWindow() {
        SetEvent(release_);
        WaitForSingleObject(thread_, harness::scaled(10000));
        CloseHandle(thread_);
        CloseHandle(ready_);
        CloseHandle(release_);
    }
    HWND handle() const { return window_; }

private:
    static DWORD WINAPI run(void* parameter) {
        auto self = static_cast<SilentWindow*>(parameter);
        self->window_ = CreateWindowExA(self->exStyle_, "STATIC", "silent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 140, 140,
                                        300, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        harness::waitUntil([&] {
            SetForegroundWindow(self->window_);
            return GetForegroundWindow() == self->window_;
        });
        SetEvent(self->ready_);
        // From here on no message is taken until the test lets go.
        WaitForSingleObject(self->release_, INFINITE);
        harness::pump(100);
        DestroyWindow(self->window_);
        return 0;
    }
    DWORD exStyle_;
    HWND window_ = nullptr;
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    HANDLE thread_ = nullptr;
};

TEST(RefusedChange, AWindowThatDoesNotAnswerGetsOneBoxAndStaysAsItWas) {
    for (const char* name : kChangingPluginNames) {
        // Topmost, as a full-screen game or tool may be: the box still shows above it.
        SilentWindow window(WS_EX_TOPMOST);
        HWND handle = window.handle();
        ASSERT_EQ(GetForegroundWindow(), handle) << name;
        LONG style = exStyle(handle);
        expectOneBox(name, kNotAnswering, handle);
        EXPECT_EQ(exStyle(handle), style) << name;
        EXPECT_TRUE(IsWindowVisible(handle)) << name;
    }
}

// A window may veto a move in the z-order in WM_WINDOWPOSCHANGING, while
// SetWindowPos still answers success: Pinfront reads the band back.
bool vetoArmed = false;

LRESULT CALLBACK vetoingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (vetoArmed && message == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOZORDER;
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(RefusedChange, AWindowThatVetoesTheBandGetsOneBoxAndStaysInItsBand) {
    registerWindowClass("OrvexVetoingWindow", vetoingProc);
    const bool startsTopmost[] = {false, true};
    for (bool topmost : startsTopmost) {
        HWND window = CreateWindowExA(topmost ? WS_EX_TOPMOST : 0, "OrvexVetoingWindow", "veto",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 120, 300, 200, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(harness::waitUntil([&] {
            SetForegroundWindow(window);
            return GetForegroundWindow() == window;
        }));
        // Armed only now: coming to the front moves the window in the z-order too.
        vetoArmed = true;
        LONG style = exStyle(window);
        expectOneBox("Pinfront", kWindowUnchanged, topmost ? window : nullptr);
        vetoArmed = false;
        EXPECT_EQ(exStyle(window), style) << "started topmost: " << topmost;
        EXPECT_TRUE(IsWindowVisible(window));
        DestroyWindow(window);
    }
}

// Started as programs of a Western Windows (code page 1252, see the
// harness), the plug-ins' own boxes still say exactly their Japanese
// sentences, read back through the wide functions: Pinfront's refusal (Wine
// keeps its desktop window in place, as in the test above), the warning of
// a system without layered windows, and the Settings plug-in's, with the
// editor's path in a folder whose name no code page holds.
TEST(WesternCodePage, EachPluginsOwnBoxSaysItsJapaneseTextExactly) {
    harness::WideTempFolder folder(harness::kOutsideCodePage);
    CreateDirectoryW(folder.file(L"Plugins").c_str(), nullptr);
    harness::copyFileOrFailW(harness::widen(pluginPath("Settings")), folder.file(L"Plugins\\Settings.exe"));
    const struct {
        const char* what;
        std::wstring program;
        bool desktopInFront;
        std::wstring text;
        DWORD exitCode;  // once the box is closed
    } cases[] = {
        {"Pinfront", harness::widen(pluginPath("Pinfront")), true, L"このウィンドウは変更できませんでした。", 0},
        {"no layered windows", harness::widen(harness::testProgramsFolder() + "\\Fade60Unlayered.exe"), false,
         L"このＯＳは半透明ウィンドウに対応していません。", 0},
        {"no editor beside Settings", folder.file(L"Plugins\\Settings.exe"), false,
         L"設定エディタを起動できませんでした。\r\n" + folder.file(L"qzOVXset.exe"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.desktopInFront) {
            HWND desktop = GetDesktopWindow();
            ASSERT_TRUE(harness::waitUntil([&] {
                SetForegroundWindow(desktop);
                return GetForegroundWindow() == desktop;
            }));
        }
        Process western = Process::startInWesternCodePage(c.program);
        ASSERT_NE(western.id(), 0u) << "it did not start";
        harness::MessageBoxSeenW box = harness::waitForMessageBoxW(western.id(), harness::scaled(8000));
        ASSERT_TRUE(box.found()) << "it said nothing";
        EXPECT_EQ(harness::utf8Of(box.text), harness::utf8Of(c.text));
        EXPECT_EQ(harness::utf8Of(box.caption), harness::utf8Of(L"エラー"));
        harness::closeMessageBox(box);
        EXPECT_EQ(western.waitForExit(kPluginEndMs), c.exitCode) << "it showed a second box or did not end";
    }
}

// Monitor-power commands the hook saw reach the desktop window.
struct PowerRequests {
    int count = 0;
    WPARAM command = 0;
    LPARAM argument = 0;
    DWORD seenAt = 0;
} powerRequests;

LRESULT CALLBACK watcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPowerRequestSeen) {
        ++powerRequests.count;
        powerRequests.command = wParam;
        powerRequests.argument = lParam;
        powerRequests.seenAt = GetTickCount();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(Dimwell, AsksTheDesktopForLowPowerOnceAfterItsPause) {
    registerWindowClass(kPowerWatcherClass, watcherProc);
    HWND watcher = CreateWindowExA(0, kPowerWatcherClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(watcher, nullptr);
    HMODULE library = LoadLibraryA((harness::testProgramsFolder() + "\\power_request_hook.dll").c_str());
    ASSERT_NE(library, nullptr);
    auto hookProc = reinterpret_cast<HOOKPROC>(GetProcAddress(library, "powerRequestHook"));
    ASSERT_NE(hookProc, nullptr);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, hookProc, library, 0);
    ASSERT_NE(hook, nullptr);

    // The desktop is the target even while a window is in the foreground.
    ForegroundWindow window("dimwell");
    ASSERT_EQ(GetForegroundWindow(), window.handle());
    powerRequests = PowerRequests();
    DWORD start = GetTickCount();
    EXPECT_EQ(runPlugin("Dimwell"), 0u);
    harness::waitUntil([] { return powerRequests.count > 0; }, 3000);
    harness::pump(300);
    UnhookWindowsHookEx(hook);
    DestroyWindow(watcher);
    FreeLibrary(library);

    EXPECT_EQ(powerRequests.count, 1);
    EXPECT_EQ(powerRequests.command, WPARAM(SC_MONITORPOWER));
    EXPECT_EQ(powerRequests.argument, 1) << "1 is low power; 2 would be off, -1 on";
    EXPECT_GE(powerRequests.seenAt - start, 200u) << "the request must wait for the pause";
}

}  // namespace
