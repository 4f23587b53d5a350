#include "window_change.h"

#include "shared_texts.h"
#include "system_reason.h"

bool changeExtendedStyle(HWND window, LONG add, LONG remove, DWORD& error) {
    // Both calls answer a value that may well be 0; only the error set
    // along with it tells a failure.
    SetLastError(0);
    LONG style = GetWindowLongW(window, GWL_EXSTYLE);
    error = GetLastError();
    if (style == 0 && error != 0) return false;
    SetLastError(0);
    LONG before = SetWindowLongW(window, GWL_EXSTYLE, (style | add) & ~remove);
    error = GetLastError();
    if (before == 0 && error != 0) return false;
    // Some systems change another program's window in that program's thread
    // and hand back only the old style, never why they refused (Wine does):
    // the style read back tells whether the change was made.
    if ((GetWindowLongW(window, GWL_EXSTYLE) & (add | remove)) == add) return true;
    error = 0;
    return false;
}

bool windowAnswers(HWND window, DWORD& error) {
    DWORD_PTR answer = 0;
    SetLastError(0);
    if (window != nullptr &&
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &answer) != 0)
        return true;
    error = GetLastError();
    // Still there, yet silent: hung, or too busy to take a change.
    if (window != nullptr && IsWindow(window) && (error == 0 || error == ERROR_TIMEOUT)) error = ERROR_TIMEOUT;
    return false;
}

void refusalText(HWND window, DWORD error, wchar_t text[kRefusalTextSize]) {
    if (window == nullptr) {
        lstrcpyW(text, kNoWindowInFrontText);
    } else if (!IsWindow(window)) {
        lstrcpyW(text, kWindowGoneText);
    } else if (error == ERROR_ACCESS_DENIED) {
        // What Windows answers a program that is not run as administrator
        // when it reaches for the window of one that is.
        lstrcpyW(text, kAdminWindowText);
    } else if (error == ERROR_TIMEOUT) {
        lstrcpyW(text, kNotAnsweringText);
    } else {
        lstrcpyW(text, kWindowUnchangedText);
        if (error != 0) {
            int length = lstrlenW(text);
            lstrcpyW(text + length, L"\r\n");
            systemReason(error, text + length + 2, kRefusalTextSize - length - 2);
        }
    }
}

// Puts the box into the topmost band as it is about to show: MB_TOPMOST
// alone leaves it out under Wine.
static LRESULT CALLBACK topmostBoxHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE)
        SetWindowPos(reinterpret_cast<HWND>(wParam), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void showRefusedChange(HWND window, DWORD error) {
    wchar_t text[kRefusalTextSize];
    refusalText(window, error, text);
    // Topmost: the window in front may be a topmost full-screen one.
    HHOOK hook = SetWindowsHookExW(WH_CBT, topmostBoxHook, nullptr, GetCurrentThreadId());
    MessageBoxW(nullptr, text, kErrorCaption, kRefusedChangeStyle);
    if (hook != nullptr) UnhookWindowsHookEx(hook);
}
