// The rule for a press on an entry that shows its open windows, played over
// a stand-in z-order (the windows only numbers) and over real windows of
// this process for dialogs; and how an App Paths value names its program.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entry_windows.h"

namespace {

HWND w(int n) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(n)); }

// What the system does with a decision: the target comes to the front, the
// window sent back goes right behind the one named.
void carryOut(const ShowDecision& decision, std::vector<HWND>& zOrder) {
    if (decision.sendBack != nullptr) {
        zOrder.erase(std::find(zOrder.begin(), zOrder.end(), decision.sendBack));
        zOrder.insert(std::find(zOrder.begin(), zOrder.end(), decision.behind) + 1, decision.sendBack);
    }
    zOrder.erase(std::find(zOrder.begin(), zOrder.end(), decision.target));
    zOrder.insert(zOrder.begin(), decision.target);
}

TEST(ShowRule, PressesGoThroughEveryWindowMostRecentlyUsedFirst) {
    for (int count = 2; count <= 4; ++count) {
        SCOPED_TRACE(count);
        // Another program's window (99) in front, then the entry's 1..count.
        std::vector<HWND> zOrder{w(99)};
        for (int n = 1; n <= count; ++n) zOrder.push_back(w(n));
        std::vector<HWND> shown;
        for (int press = 0; press < 2 * count; ++press) {
            std::vector<HWND> windows;
            for (HWND window : zOrder) {
                if (window != w(99)) windows.push_back(window);
            }
            ShowDecision decision = decideShow(kShowWindow, windows.data(), count, zOrder.front());
            ASSERT_EQ(decision.action, ShowAction::show);
            carryOut(decision, zOrder);
            shown.push_back(decision.target);
        }
        // 1 first (used last), then each of the others once before 1 again.
        std::vector<HWND> expected;
        for (int round = 0; round < 2; ++round) {
            for (int n = 1; n <= count; ++n) expected.push_back(w(n));
        }
        EXPECT_EQ(shown, expected);
    }
}

TEST(ShowRule, TheOnlyWindowInFrontStaysOrIsMinimizedAndNoWindowStarts) {
    const struct {
        RunningChoice choice;
        int count;
        bool inFront;
        ShowAction action;
    } cases[] = {
        {kStartAnother, 1, false, ShowAction::start},  {kShowWindow, 0, false, ShowAction::start},
        {kShowOrMinimize, 0, false, ShowAction::start}, {kShowWindow, 1, true, ShowAction::show},
        {kShowOrMinimize, 1, true, ShowAction::minimize}, {kShowOrMinimize, 1, false, ShowAction::show},
        {kShowOrMinimize, 2, true, ShowAction::show},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << " " << c.count << " " << c.inFront);
        HWND windows[] = {w(1), w(2)};
        ShowDecision decision = decideShow(c.choice, windows, c.count, c.inFront ? w(1) : w(99));
        EXPECT_EQ(decision.action, c.action);
        if (c.action == ShowAction::minimize) EXPECT_EQ(decision.target, w(1));
    }
}

}  // namespace

namespace {

// Real windows of this process: a program's window and its dialog, as
// Windows relates them (the dialog is owned by the window).
struct OwnedPair {
    HWND window;
    HWND dialog;
    OwnedPair() {
        window = CreateWindowExA(0, "STATIC", "window", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, "STATIC", "dialog", WS_POPUP | WS_CAPTION, 0, 0, 100, 50, window,
                                 nullptr, nullptr, nullptr);
    }
    ~OwnedPair() {
        DestroyWindow(dialog);
        DestroyWindow(window);
    }
};

// The window in front is compared through its root owner: a program's own
// dialog in front is that program in front, and neither the dialog nor
// another program's window is ever what a press shows, minimizes or sends
// back.
TEST(ShowRule, ADialogInFrontIsItsProgramInFront) {
    OwnedPair entry;
    OwnedPair second;
    OwnedPair other;
    ASSERT_TRUE(entry.window && entry.dialog && second.window && other.window && other.dialog);
    const struct {
        const char* what;
        RunningChoice choice;
        int count;         // the entry's windows: entry.window, then second.window
        HWND front;        // the window in front
        bool minimized;    // entry.window is minimized
        ShowAction action;
        HWND target;
        HWND sendBack;
    } cases[] = {
        {"its dialog, show or minimize", kShowOrMinimize, 1, entry.dialog, false, ShowAction::minimize, entry.window,
         nullptr},
        {"its dialog, show", kShowWindow, 1, entry.dialog, false, ShowAction::show, entry.window, nullptr},
        {"its window itself", kShowOrMinimize, 1, entry.window, false, ShowAction::minimize, entry.window, nullptr},
        {"its dialog, two windows", kShowWindow, 2, entry.dialog, false, ShowAction::show, second.window,
         entry.window},
        {"another program's dialog", kShowOrMinimize, 1, other.dialog, false, ShowAction::show, entry.window,
         nullptr},
        {"the dialog of its minimized window", kShowOrMinimize, 1, entry.dialog, true, ShowAction::show,
         entry.window, nullptr},
        {"nothing", kShowOrMinimize, 1, nullptr, false, ShowAction::show, entry.window, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowWindow(entry.window, c.minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
        HWND windows[] = {entry.window, second.window};
        ShowDecision decision = decideShow(c.choice, windows, c.count, frontRootOwner(c.front));
        EXPECT_EQ(decision.action, c.action);
        EXPECT_EQ(decision.target, c.target);
        EXPECT_EQ(decision.sendBack, c.sendBack);
    }
}

// The default value of a program's App Paths key, as installers write it.
TEST(AppPaths, TheValueNamesTheProgramWithoutQuotesAndWithItsVariables) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"ORVEX_APPS", L"C:\\Apps"));
    const struct {
        const wchar_t* value;
        const wchar_t* program;  // null: names none
    } cases[] = {
        {L"C:\\Apps\\b.exe", L"C:\\Apps\\b.exe"},
        {L"\"C:\\Program Files\\B\\b.exe\"", L"C:\\Program Files\\B\\b.exe"},
        {L"  \"C:\\Program Files\\B\\b.exe\"  ", L"C:\\Program Files\\B\\b.exe"},
        {L"\"C:\\Program Files\\B\\b.exe\" --new-window", L"C:\\Program Files\\B\\b.exe"},
        {L"\"C:\\Program Files\\B\\b.exe", L"C:\\Program Files\\B\\b.exe"},
        {L"C:\\Program Files\\B\\b.exe \t", L"C:\\Program Files\\B\\b.exe"},
        {L"%ORVEX_APPS%\\b.exe", L"C:\\Apps\\b.exe"},
        {L"\"%ORVEX_APPS%\\Zoë\\b.exe\"", L"C:\\Apps\\Zoë\\b.exe"},
        {L"", nullptr},
        {L"   ", nullptr},
        {L"\"\"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(&c - cases));
        wchar_t out[MAX_PATH] = L"unchanged";
        bool named = appPathValue(c.value, out, MAX_PATH);
        EXPECT_EQ(named, c.program != nullptr);
        if (c.program != nullptr && named) EXPECT_STREQ(out, c.program);
    }
    // Too long for a path once expanded.
    std::wstring deep = L"C:\\" + std::wstring(MAX_PATH, L'a') + L".exe";
    wchar_t out[MAX_PATH];
    EXPECT_FALSE(appPathValue(deep.c_str(), out, MAX_PATH));
    SetEnvironmentVariableW(L"ORVEX_APPS", nullptr);
}

}  // namespace
