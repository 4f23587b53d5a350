// The settings editor as other programs see it: its file beside the
// launcher and the caption of its windows, by which a running editor is
// found. Read by the editor's .rc too, hence the macro.
#pragma once

#define EDITOR_CAPTION_TEXT "Orvex Fenlo 設定"

#ifndef RC_INVOKED
// The editor's file, in the launcher's folder.
constexpr char kEditorFileName[] = "qzOVXset.exe";
// Caption of the editor's main dialog and of its start-up warning.
constexpr char kEditorCaption[] = EDITOR_CAPTION_TEXT;
// Window class of the dialogs and message boxes.
constexpr char kDialogClass[] = "#32770";
#endif
