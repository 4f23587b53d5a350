// Texts that more than one program shows, spelt once.
#pragma once

// Caption of every error box.
constexpr wchar_t kErrorCaption[] = L"エラー";

// What Fade40 to Fade100 and Pinfront say when the system refuses to change
// the window in front: there is none,
constexpr wchar_t kNoWindowInFrontText[] = L"手前にウィンドウがないため変更できません。";
// it was closed between being found and being changed,
constexpr wchar_t kWindowGoneText[] = L"このウィンドウは閉じられたため変更できません。";
// it belongs to a program of higher rank (Windows answers "access denied"),
constexpr wchar_t kAdminWindowText[] = L"このウィンドウは管理者として実行されているため変更できません。";
// it does not answer (hung, or busy beyond a short wait),
constexpr wchar_t kNotAnsweringText[] = L"このウィンドウは応答していないため変更できません。";
// or any other reason, followed by the system's text for it when it gave one.
constexpr wchar_t kWindowUnchangedText[] = L"このウィンドウは変更できませんでした。";
// The system's text for an error code that has none.
constexpr wchar_t kErrorCodeFormat[] = L"エラーコード %lu";
