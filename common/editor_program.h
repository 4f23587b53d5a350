// The settings editor as other programs see it: its file beside the
// launcher and the caption of its windows, by which a running editor is
// found. Read by the editor's .rc too, hence the macro.
#pragma once

#define EDITOR_CAPTION_TEXT "Orvex Fenlo 設定"

#ifndef RC_INVOKED
// The editor's file, in the launcher's folder.
constexpr wchar_t kEditorFileName[] = L"qzOVXset.exe";
// Caption of the editor's main dialog and of its start-up warning.
constexpr wchar_t kEditorCaption[] = L"" EDITOR_CAPTION_TEXT;
// Window class of the dialogs and message boxes.
constexpr wchar_t kDialogClass[] = L"#32770";
#endif
