// Fixed names, numbers and texts of the settings editor qzovxset.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "editor_program.h"  // kEditorCaption
#include "editor_resource.h"
#include "plugin_resource.h"
#include "reload_message.h"  // kLauncherWindowClass, kReloadMessage
#include "shared_texts.h"    // kErrorCaption

#include <cstddef>

// Named mutex that keeps the editor to one instance.
constexpr char kEditorMutexName[] = "qzVeskSetMutex";

// What the catalogue looks for in that folder.
constexpr char kPluginSearchPattern[] = "Plugins\\*.exe";
// The text the marker string holds in every plug-in.
constexpr char kPluginMarker[] = PLUGIN_MARKER_TEXT;
// Read buffer of the marker.
constexpr int kMarkerBufferSize = 256;
// Read buffer of a plug-in's name, description and version.
constexpr int kPluginTextBufferSize = 1024;
// Bytes read from the start of a candidate file for its headers and
// section table; a file whose table lies further in is mapped instead.
constexpr DWORD kHeaderReadSize = 4096;
// A resource section larger than this is not read into memory: such a
// file is mapped instead.
constexpr DWORD kResourceReadLimit = 4 * 1024 * 1024;

// Dialogs and their controls: editor_resource.h.

// The DPI at which the item measures below are given in pixels (100 %
// display scaling); at any other DPI they grow in proportion. With the
// 32-pixel icons of 96 DPI they make items 40 pixels high.
constexpr int kItemDesignDpi = 96;
// Free space around the icon and below the second line.
constexpr int kItemMargin = 4;
// From the item's top to the first line, and from line to line at the least.
constexpr int kFirstLineY = 5;
constexpr int kLinePitch = 15;
// From the number to the key text at the least.
constexpr int kKeyColumn = 50;
// Width answered for an item; the list box draws items its own width anyway.
constexpr int kItemWidth = 100;
// Background of the selected item and of the others.
constexpr COLORREF kSelectedBackground = RGB(200, 255, 255);
constexpr COLORREF kItemBackground = RGB(255, 255, 255);

// Rules of the hotkey field: Shift and Alt alone and every combination with
// Shift are refused, so the field holds a key alone, with Ctrl, or with Ctrl+Alt.
constexpr WPARAM kHotkeyRules = HKCOMB_S | HKCOMB_A | HKCOMB_SC | HKCOMB_SA | HKCOMB_SCA;
// Modifiers put in place of a refused combination: none.
constexpr LPARAM kHotkeyReplacement = 0;

// How long a save waits for a running launcher to take the reload message:
// the editor goes on after this whatever the launcher does.
constexpr UINT kReloadWaitMs = 3000;

// Identifier under which the entry dialog registers a key for a moment, to
// see whether Windows or another program holds it.
constexpr int kHotkeyProbeId = 1;

// Text fields and picker results are read through buffers of this size.
constexpr int kFieldBufferSize = MAX_PATH;
// OPENFILENAME_SIZE_VERSION_400A, the record without the fields later versions
// added, which every system takes; spelt out so it is a compile-time constant.
constexpr DWORD kOpenFileRecordSize = offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR);
// Work buffer of the open-file filter (the text, its terminator and a second zero).
constexpr int kFilterBufferSize = 256;

// Texts of the main dialog and start-up.
constexpr char kLoadFailedText[] = "データの読み込みに失敗しました。\n標準の設定を使用します。";
// Added to it, with the copy's path, when the file held entries and was kept.
constexpr char kBackupMadeText[] = "\n\n元の設定ファイルは次の名前で残してあります。\n";
// Shown, in an error box, when the entry dialog cannot be created.
constexpr char kEntryDialogFailedText[] = "設定画面を開けませんでした。";
constexpr char kTableFullText[] =
    "登録できるのは30件までです。\r\n追加するには先にどれかを削除してください。";
// Shown instead of starting when the folder path leaves no room for the settings file.
constexpr char kFolderTooDeepText[] =
    "フォルダのパスが長すぎるため設定ファイルを扱えません。\r\n"
    "もっと短いパスのフォルダに置いてください。";

// A save that failed: the file and the system's reason follow the first
// text, then what becomes of the change.
constexpr char kSaveFailedText[] = "設定ファイルに保存できませんでした。\r\n\r\n";
constexpr char kChangeNotSavedText[] =
    "この変更はまだ保存されていません。\r\n次の変更のときか、設定を閉じるときにもう一度保存します。";
constexpr char kCloseUnsavedText[] =
    "このまま閉じると、保存されていない変更は失われます。\r\n設定画面に戻りますか？";
// Room for the system's reason.
constexpr int kReasonBufferSize = 512;
// The reasons a save gives of its own, where the system has no words.
constexpr char kSeveralNamesText[] =
    "このファイルには別の名前 (ハードリンク) もあります。保存するとその名前だけが古い設定のまま残るため、"
    "保存しません。リンクをやめて一つのファイルにしてください。";
constexpr char kLinkTargetMissingText[] =
    "このファイルはリンクですが、その指す先のファイルが見つからないか、名前を調べられません。";
constexpr char kFileChangedText[] =
    "保存している間に、別のプログラムがこのファイルを何度も書き換えました。";

// Texts of the entry dialog.
constexpr char kEntryCaptionFormat[] = "No.%d の設定";
constexpr char kCurrentSettingPrefix[] = "現在の設定 (";
constexpr char kCurrentSettingSuffix[] = ")";
constexpr char kChoosePluginText[] = "プラグインを選択してください。";
// Rows of the drop-down of what the key does while a window of the file is
// open, in RunningChoice order: a row's index is the choice it stands for.
constexpr const char* const kRunningChoiceRows[] = {"新しく起動する", "そのウィンドウを表示", "表示/最小化を切り替え"};
constexpr char kPathTooLongText[] =
    "ファイル、ディレクトリまたは引数が長すぎます。\r\n259バイト以内にしてください。";
// Asked, with the editor's caption, when the dialog closes with a key another
// entry has (%d: that entry's number) or one Windows or another program holds.
constexpr char kSameHotkeyFormat[] =
    "このキーは%d番キーと同じです。\r\n"
    "このままでは一方の登録に失敗します。このキーのままにしますか？";
constexpr char kTakenHotkeyText[] =
    "このキーはWindowsや他アプリが使用しています。\r\n"
    "ランチャーの動作中はこのキーでこの項目を起動し、Windowsや他アプリのこの機能は使えなくなります。"
    "このキーのままにしますか？";
// Said, with the editor's caption, of Windows+L, which always locks the
// screen; the dialog goes back to the hotkey field.
constexpr char kLockKeyText[] =
    "Windows + L は画面のロックに使われるため、使用できません。\r\n別のキーを選んでください。";
// Said of the key code the launcher sends itself as its mask key.
constexpr char kMaskKeyText[] =
    "このキーはランチャーが内部で使用するため、使用できません。\r\n別のキーを選んでください。";
// Yes keeps the key; No, the default, goes back to the hotkey field.
constexpr UINT kHotkeyQuestionStyle = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
constexpr UINT kLockKeyStyle = MB_OK | MB_ICONEXCLAMATION;
constexpr char kChooseFileTitle[] = "ファイルを開く";
constexpr char kFileFilter[] =
    "実行可能ファイル|*.exe;*.com;*.scr;*.bat|文書|*.txt;*.doc;*.pdf|画像|"
    "*.bmp;*.jpg;*.gif;*.pict;*.pct;*.pic;*.psd;*.ico;*.cur;*.wmf;*.emf;*.png;*.tif|すべてのファイル|*.*";
constexpr DWORD kChooseFileFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr char kChooseFolderPrompt[] = "フォルダを選択してください：";
constexpr char kMallocFailedText[] = "SHGetMallocでのエラー";
constexpr char kMallocFailedCaption[] = "Error";
