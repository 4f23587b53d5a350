// Fixed names, numbers and texts of the settings editor qzovxset.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "editor_program.h"  // kEditorCaption
#include "editor_resource.h"
#include "plugin_resource.h"
#include "reload_message.h"  // kLauncherWindowClass, kReloadMessage
#include "settings_format.h"  // kEntryValueBufferSize
#include "shared_texts.h"    // kErrorCaption

#include <cstddef>

// Room for the settings file's path and its kept copy's. The profile
// functions, through which alone the file is read and written, take no
// path of MAX_PATH characters or more, the extended form included (they
// answer "path not found"): a folder that deep is refused at start rather
// than fail every save.
constexpr int kSettingsPathSize = MAX_PATH;

// Named mutex that keeps the editor to one instance.
constexpr wchar_t kEditorMutexName[] = L"qzVeskSetMutex";

// What the catalogue looks for in that folder.
constexpr wchar_t kPluginSearchPattern[] = L"Plugins\\*.exe";
// The text the marker string holds in every plug-in.
constexpr wchar_t kPluginMarker[] = L"" PLUGIN_MARKER_TEXT;
// Read buffer of the marker, in characters.
constexpr int kMarkerBufferSize = 256;
// Read buffer of a plug-in's name, description and version, in characters.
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

// A text field holds at most what the settings reader gives back whole:
// one character less than its buffer. A longer text is refused, never cut.
constexpr int kFieldBufferSize = kEntryValueBufferSize;
// Room for the entry dialog's caption and its questions.
constexpr int kDialogTextSize = 256;
// OPENFILENAME_SIZE_VERSION_400W, the record without the fields later versions
// added, which every system takes; spelt out so it is a compile-time constant.
constexpr DWORD kOpenFileRecordSize = offsetof(OPENFILENAMEW, lpTemplateName) + sizeof(LPCWSTR);
// The folder browser's answer beyond MAX_PATH, from Windows Vista on: looked
// up at run time.
constexpr wchar_t kShellLibrary[] = L"shell32.dll";
constexpr char kPathFromItemFunction[] = "SHGetPathFromIDListEx";

// Texts of the main dialog and start-up.
constexpr wchar_t kLoadFailedText[] = L"データの読み込みに失敗しました。\n標準の設定を使用します。";
// Added to it, with the copy's path, when the file held entries and was kept.
constexpr wchar_t kBackupMadeText[] = L"\n\n元の設定ファイルは次の名前で残してあります。\n";
// Shown, in an error box, when the entry dialog cannot be created.
constexpr wchar_t kEntryDialogFailedText[] = L"設定画面を開けませんでした。";
constexpr wchar_t kTableFullText[] =
    L"登録できるのは30件までです。\r\n追加するには先にどれかを削除してください。";
// Shown instead of starting when the folder path leaves no room for the settings file.
constexpr wchar_t kFolderTooDeepText[] =
    L"フォルダのパスが長すぎるため設定ファイルを扱えません。\r\n"
    L"もっと短いパスのフォルダに置いてください。";

// A save that failed: the file and the system's reason follow the first
// text, then what becomes of the change.
constexpr wchar_t kSaveFailedText[] = L"設定ファイルに保存できませんでした。\r\n\r\n";
constexpr wchar_t kChangeNotSavedText[] =
    L"この変更はまだ保存されていません。\r\n次の変更のときか、設定を閉じるときにもう一度保存します。";
constexpr wchar_t kCloseUnsavedText[] =
    L"このまま閉じると、保存されていない変更は失われます。\r\n設定画面に戻りますか？";
// Room for the system's reason.
constexpr int kReasonBufferSize = 512;
// The reasons a save gives of its own, where the system has no words.
constexpr wchar_t kSeveralNamesText[] =
    L"このファイルには別の名前 (ハードリンク) もあります。保存するとその名前だけが古い設定のまま残るため、"
    L"保存しません。リンクをやめて一つのファイルにしてください。";
constexpr wchar_t kLinkTargetMissingText[] =
    L"このファイルはリンクですが、その指す先のファイルが見つからないか、名前を調べられません。";
constexpr wchar_t kFileChangedText[] =
    L"保存している間に、別のプログラムがこのファイルを何度も書き換えました。";

// Texts of the entry dialog.
constexpr wchar_t kEntryCaptionFormat[] = L"No.%d の設定";
constexpr wchar_t kCurrentSettingPrefix[] = L"現在の設定 (";
constexpr wchar_t kCurrentSettingSuffix[] = L")";
constexpr wchar_t kChoosePluginText[] = L"プラグインを選択してください。";
// Rows of the drop-down of what the key does while a window of the file is
// open, in RunningChoice order: a row's index is the choice it stands for.
constexpr const wchar_t* const kRunningChoiceRows[] = {L"新しく起動する", L"そのウィンドウを表示",
                                                       L"表示/最小化を切り替え"};
// Rows of the drop-down of how the started program shows its window, in
// WindowChoice order: a row's index is the choice it stands for.
constexpr const wchar_t* const kWindowChoiceRows[] = {L"通常", L"最小化", L"最大化"};
constexpr wchar_t kPathTooLongText[] =
    L"タイトル、ファイル、ディレクトリまたは引数が長すぎます。\r\n1023文字以内にしてください。";
// Asked, with the editor's caption, when the dialog closes with a key another
// entry has (%d: that entry's number) or one Windows or another program holds.
constexpr wchar_t kSameHotkeyFormat[] =
    L"このキーは%d番キーと同じです。\r\n"
    L"このままでは一方の登録に失敗します。このキーのままにしますか？";
constexpr wchar_t kTakenHotkeyText[] =
    L"このキーはWindowsや他アプリが使用しています。\r\n"
    L"ランチャーの動作中はこのキーでこの項目を起動し、Windowsや他アプリのこの機能は使えなくなります。"
    L"このキーのままにしますか？";
// Said, with the editor's caption, of Windows+L, which always locks the
// screen; the dialog goes back to the hotkey field.
constexpr wchar_t kLockKeyText[] =
    L"Windows + L は画面のロックに使われるため、使用できません。\r\n別のキーを選んでください。";
// Said of the key code the launcher sends itself as its mask key.
constexpr wchar_t kMaskKeyText[] =
    L"このキーはランチャーが内部で使用するため、使用できません。\r\n別のキーを選んでください。";
// Yes keeps the key; No, the default, goes back to the hotkey field.
constexpr UINT kHotkeyQuestionStyle = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
constexpr UINT kLockKeyStyle = MB_OK | MB_ICONEXCLAMATION;
constexpr wchar_t kChooseFileTitle[] = L"ファイルを開く";
// The open-file dialog's pairs of a description and its patterns, each
// ending in a zero; the literal's own terminator closes the list.
constexpr wchar_t kFileFilter[] =
    L"実行可能ファイル\0*.exe;*.com;*.scr;*.bat\0文書\0*.txt;*.doc;*.pdf\0画像\0"
    L"*.bmp;*.jpg;*.gif;*.pict;*.pct;*.pic;*.psd;*.ico;*.cur;*.wmf;*.emf;*.png;*.tif\0すべてのファイル\0*.*\0";
constexpr DWORD kChooseFileFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr wchar_t kChooseFolderPrompt[] = L"フォルダを選択してください：";
// Said when the file or folder chosen in a picker has a path longer than
// the editor takes (kPathSize).
constexpr wchar_t kChosenPathTooLongText[] =
    L"選択したもののパスが長すぎます。\r\nもっと短いパスのものを選んでください。";
constexpr wchar_t kMallocFailedText[] = L"SHGetMallocでのエラー";
constexpr wchar_t kMallocFailedCaption[] = L"Error";
