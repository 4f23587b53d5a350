// The sentence the Fade plug-ins and Pinfront show for a window the system
// would not let them change, for each cause. Under Wine a refusal of
// another process's window comes without a reason, so "access denied", the
// administrator's window, is given to the rule here.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "window_change.h"

namespace {

TEST(RefusalText, NamesTheCauseInOneSentenceWithTheSystemsReasonForAnyOther) {
    harness::ForegroundWindow live("live");
    HWND gone = CreateWindowExA(0, "STATIC", "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    ASSERT_NE(harness::systemText(ERROR_INVALID_PARAMETER), "エラーコード 87") << "the system has no text for it";
    const std::string unchanged = "このウィンドウは変更できませんでした。";
    struct Case {
        const char* what;
        HWND window;
        DWORD error;
        std::string text;
    } cases[] = {
        {"no window in front", nullptr, ERROR_INVALID_WINDOW_HANDLE, "手前にウィンドウがないため変更できません。"},
        {"closed meanwhile", gone, ERROR_INVALID_WINDOW_HANDLE, "このウィンドウは閉じられたため変更できません。"},
        {"closed, no reason", gone, 0, "このウィンドウは閉じられたため変更できません。"},
        {"access denied", live.handle(), ERROR_ACCESS_DENIED,
         "このウィンドウは管理者として実行されているため変更できません。"},
        {"does not answer", live.handle(), ERROR_TIMEOUT, "このウィンドウは応答していないため変更できません。"},
        {"another reason", live.handle(), ERROR_INVALID_PARAMETER,
         unchanged + "\r\n" + harness::systemText(ERROR_INVALID_PARAMETER)},
        {"a code without text", live.handle(), 0x2000FFFF, unchanged + "\r\nエラーコード 536936447"},
        {"no reason", live.handle(), 0, unchanged},
    };
    for (const Case& c : cases) {
        wchar_t text[kRefusalTextSize];
        refusalText(c.window, c.error, text);
        EXPECT_EQ(harness::utf8Of(text), harness::utf8Of(harness::widen(c.text))) << c.what;
    }
}

}  // namespace
