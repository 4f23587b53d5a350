// Fixed names and numbers of the launcher qztamlo.
#pragma once

#include <windows.h>

#include "launcher_resource.h"
#include "reload_message.h"  // kLauncherWindowClass, kReloadMessage
#include "shared_texts.h"    // kErrorCaption

// Message the tray icon sends to the hidden window.
constexpr UINT kIconCallbackMessage = WM_USER + 101;

// Title of the hidden window, also the caption of the already-running box.
constexpr char kWindowTitle[] = "navu's Orvex Fenlo";
// Named mutex that keeps the launcher to one instance.
constexpr char kMutexName[] = "qzVeskMutex";
// Shell message sent when the taskbar is (re)created.
constexpr char kTaskbarCreatedMessage[] = "TaskbarCreated";

// The editor beside the launcher (the settings file: kSettingsFileName).
constexpr char kEditorFileName[] = "qzOVXset.exe";

// Size of the launcher's path buffers: its folder, the settings file, the editor.
constexpr int kPathBufferSize = 256;

// Icon, menu and menu commands: launcher_resource.h.

// Tip of the tray icon.
constexpr char kIconTip[] = "Orvex Fenlo";

// Texts shown to the user.
constexpr char kAlreadyRunningText[] = "Orvexは既に起動しています。";
constexpr char kAboutCaption[] = "Orvex Fenloのバージョン情報";
constexpr char kAboutText[] =
    "navu's Orvex Fenlo v.1.0\r\n"
    "\tProgrammed by navu (Navu Orvex)\r\n"
    "\thttps://orvex.example/fenlo/";
constexpr char kRegisterFailedText[] =
    "%d番キーの登録に失敗しました。\r\n"
    "Windowsや他アプリが使用していないか注意してください。";
constexpr char kStartFailedText[] = "アプリケーションの起動に失敗しました。";
// Shown instead of starting when the folder path leaves no room for the file names.
constexpr char kPathTooLongText[] =
    "フォルダのパスが長すぎるため起動できません。\r\n"
    "もっと短いパスのフォルダに置いてください。";

// Hotkey table and its string pool.
constexpr int kStringPoolSize = 3072;
// Read limit of one value: at most 511 bytes of text remain.
constexpr int kValueBufferSize = 512;
