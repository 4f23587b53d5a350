// Fixed names, numbers and texts of the plug-in Assistant.
#pragma once

#include <windows.h>

// Window class of the assistant's window, which the tests look for.
constexpr wchar_t kAssistantClass[] = L"qzcwAssistant";
// Its title: what a screen reader names it by.
constexpr wchar_t kAssistantTitle[] = L"Orvex Fenlo のキー";

// Identifier of the list of keys, and of the line shown instead of it.
constexpr int kKeyListId = 100;
constexpr int kEmptyLineId = 101;

// The columns of a row: its number, its key, its title (or its file).
constexpr int kColumnCount = 3;

// Shown instead of the list when the settings file holds no entry.
constexpr wchar_t kNoEntriesText[] =
    L"キーがまだ登録されていません。Win + K で設定画面を開いて登録できます。";

// Space around a row's icon and texts, and between its columns, in
// pixels at 96 DPI; grows with the DPI.
constexpr int kRowMargin = 2;
constexpr int kColumnGap = 16;

// Free space around the line, in pixels at 96 DPI.
constexpr int kLineMargin = 12;
// The DPI the pixel sizes above are given for.
constexpr int kDesignDpi = 96;

// Posted to itself: give the next row its icon.
constexpr UINT kLoadIconMessage = WM_APP + 1;

// Watches the foreground window, and the keys, while the assistant is not in front.
constexpr UINT_PTR kForegroundTimer = 1;
constexpr UINT kForegroundPollMs = 100;

// Bit 30 of a key message's lParam: the key was already down, so the
// message is a repeat of a key held since before the window showed.
constexpr LPARAM kKeyWasDown = 1L << 30;

// Key codes GetAsyncKeyState answers for (0 is none), mouse buttons included.
constexpr int kKeyCodeCount = 256;
// GetAsyncKeyState's answer: the key is down now ...
constexpr SHORT kKeyDownNow = static_cast<SHORT>(0x8000);
// ... or it went down since the last time any program asked (see WM_TIMER).
constexpr SHORT kKeyPressedSince = 0x0001;
