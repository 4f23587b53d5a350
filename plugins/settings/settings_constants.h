// Fixed texts of the plug-in Settings.
#pragma once

#include <windows.h>

#include "editor_program.h"  // kEditorFileName, kEditorCaption, kDialogClass
#include "shared_texts.h"    // kErrorCaption

// Shown, with the editor's path, when the shell cannot start it.
constexpr wchar_t kEditorNotStartedText[] = L"設定エディタを起動できませんでした。\r\n";
