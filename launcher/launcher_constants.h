// Fixed names and numbers of the launcher qztamlo.
#pragma once

#include <windows.h>

#include "editor_program.h"   // kEditorFileName
#include "launcher_resource.h"
#include "reload_message.h"   // kLauncherWindowClass, kReloadMessage
#include "settings_format.h"  // kMaxEntries
#include "shared_texts.h"     // kErrorCaption

// Message the tray icon sends to the hidden window.
constexpr UINT kIconCallbackMessage = WM_USER + 101;
// Posted by the launcher to itself after a registration pass that failed
// for some entries (wParam: the pass), so that the reload message is
// answered before any box shows.
constexpr UINT kReportFailuresMessage = WM_USER + 103;
// Posted by the keyboard hook's thread when a taken-over key is pressed
// (wParam: the entry number, lParam: the table's generation).
constexpr UINT kTakenOverKeyMessage = WM_USER + 104;
// Posted by the thread of a start as administrator when the shell returned
// (wParam: the error, 0 when it started; lParam: the process, or null).
constexpr UINT kAdministratorStartMessage = WM_USER + 105;
// Posted to the hook's own thread: take the table handed over.
constexpr UINT kWatchTableMessage = WM_APP + 2;
// Posted to the hook's own thread: take the keyboard's new timing.
constexpr UINT kTimingMessage = WM_APP + 4;
// Posted to the hook's own thread: install the hook anew.
constexpr UINT kReinstallMessage = WM_APP + 3;
// Marks the input the hook sends itself, which it lets pass.
constexpr ULONG_PTR kOwnInputMark = 0x71A3E8;
// Scan code of the right Shift key, for sources that report VK_SHIFT.
constexpr DWORD kRightShiftScanCode = 0x36;
// Highest key code the hook is told about.
constexpr UINT kLastHookKeyCode = 255;
// Stack the hook's thread reserves: it only decides and posts.
constexpr SIZE_T kWatchStackSize = 64 * 1024;
// Timer that watches for the release of a key that started its entry, and
// how often it looks.
constexpr UINT_PTR kHeldKeyTimer = 1;
constexpr UINT kHeldKeyPollMs = 15;
// Timer that looks whether Windows removed the hook, and how often.
constexpr UINT_PTR kHookCheckTimer = 2;
constexpr UINT kHookCheckMs = 2000;
// Input this long after the hook last ran is looked at more closely, and
// how often the keys are looked at then.
constexpr DWORD kHookSilenceMs = 1000;
constexpr UINT kHookLookMs = 50;
// Timer that tries to register the taken-over keys again, and how often.
constexpr UINT_PTR kRetryTimer = 3;
constexpr UINT kRetryMs = 60000;
// Leeway on the keyboard's repeat timing for registered keys, for late repeats.
constexpr DWORD kRepeatSlackMs = 100;
// How late beyond twice the keyboard's delay a swallowed key's repeat may
// come (a remote session's network, a busy machine) and still be one.
constexpr DWORD kRepeatJitterMs = 1000;
// Export of Wine's ntdll: Wine repeats hotkeys in spite of MOD_NOREPEAT.
constexpr char kWineVersionExport[] = "wine_get_version";
// Session changes (Windows XP on): wtsapi32's registration function, looked
// up at run time, and its flag for this session only.
constexpr wchar_t kSessionLibrary[] = L"wtsapi32.dll";
constexpr char kSessionNotificationFunction[] = "WTSRegisterSessionNotification";
constexpr DWORD kThisSessionOnly = 0;

// Lets a message through to a launcher run as administrator from programs
// that are not (MSGFLT_ADD); the function exists from Vista on.
constexpr char kMessageFilterFunction[] = "ChangeWindowMessageFilter";
constexpr DWORD kAllowMessage = 1;

// Entries that show rather than start: the most windows of one entry a press
// looks at, the most processes one look asks for their image (more are
// asked again), and the room for a process's image path.
constexpr int kMaxEntryWindows = 64;
constexpr int kProcessesAskedPerLook = 32;
constexpr int kImagePathSize = kPathSize;
// Only programs have windows of their own to look for by their file.
constexpr wchar_t kProgramExtension[] = L".exe";
// A shortcut to a program finds that program's windows.
constexpr wchar_t kShortcutExtension[] = L".lnk";
// The functions that answer those questions on newer systems, looked up at
// run time: a process's image (Vista on; psapi's before), whether a window
// is cloaked (Windows 8 on), whether its program stopped answering.
constexpr wchar_t kImageLibrary[] = L"kernel32.dll";
constexpr char kQueryImageFunction[] = "QueryFullProcessImageNameW";
constexpr wchar_t kModuleNameLibrary[] = L"psapi.dll";
constexpr char kModuleNameFunction[] = "GetModuleFileNameExW";
constexpr wchar_t kWindowAttributeLibrary[] = L"dwmapi.dll";
constexpr char kWindowAttributeFunction[] = "DwmGetWindowAttribute";
constexpr DWORD kCloakedAttribute = 14;  // DWMWA_CLOAKED
constexpr wchar_t kHungLibrary[] = L"user32.dll";
constexpr char kHungFunction[] = "IsHungAppWindow";
// The shell's virtual desktops (Windows 10 on): the object's class and
// interface, made through ole32's functions looked up at run time.
const GUID kVirtualDesktopManagerClass = {0xaa509086, 0x5ca9, 0x4c25, {0x8f, 0x95, 0x58, 0x9d, 0x3c, 0x07, 0xb4, 0x8a}};
const GUID kVirtualDesktopManagerInterface = {0xa5cd92ff, 0x29be, 0x454c, {0x8d, 0x04, 0xd8, 0x28, 0x79, 0xfb, 0x3f, 0x1b}};
constexpr char kComStartFunction[] = "CoInitialize";
constexpr char kCreateInstanceFunction[] = "CoCreateInstance";
// The apartment of a start as administrator's own thread, and its end.
constexpr char kComStartExFunction[] = "CoInitializeEx";
constexpr char kComEndFunction[] = "CoUninitialize";
// Where the shell finds programs named by a bare name, under the user's
// and the machine's keys (the name follows).
constexpr wchar_t kAppPathsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
// Showing a minimized window: the longest the launcher waits for its
// program to restore it before activating it, and how often it looks.
constexpr DWORD kRestoreWaitMs = 1000;
constexpr DWORD kRestorePollMs = 5;
// PROCESS_QUERY_LIMITED_INFORMATION, which systems before Vista refuse.
constexpr DWORD kQueryLimitedInformation = 0x1000;
// TokenIntegrityLevel (Vista on): a process's rank; older systems refuse it.
constexpr int kTokenIntegrityLevel = 25;
// How long after a start that handed over to another program a press
// still counts the start as under way (a packaged app shows its window a
// second or two after its starter ended).
constexpr DWORD kHandOverGraceMs = 3000;
// After a start, how long the launcher watches for the window it opens, the
// timer it looks on and how often, and the most starts watched at once (a
// further start ends the oldest watch).
constexpr DWORD kStartWatchMs = 10000;
constexpr UINT_PTR kStartWatchTimer = 4;
constexpr UINT kStartWatchPollMs = 50;
constexpr int kMaxStartWatches = kMaxEntries;
// Room for this many windows first in a list of the open windows, which
// doubles as needed.
constexpr int kWindowListStart = 256;
// The started process's identifier (Windows XP SP1 on), looked up at run
// time in kImageLibrary.
constexpr char kProcessIdFunction[] = "GetProcessId";
// The time a program has to bring its new window to the front itself before
// the launcher does. (Under Wine, calling at the same moment as the program
// once left its window in front without the keyboard focus.)
constexpr DWORD kOwnFrontMs = 150;

// The shell verb that starts a file as administrator, after Windows' question.
constexpr wchar_t kRunAsVerb[] = L"runas";
// Room for an entry's parameters with their variables expanded: unlike a
// path, parameters may name several paths, so four texts' worth.
constexpr int kExpandedParamSize = 4 * kEntryValueBufferSize;

// Title of the hidden window, also the caption of the already-running box.
constexpr wchar_t kWindowTitle[] = L"navu's Orvex Fenlo";
// Named mutex that keeps the launcher to one instance.
constexpr wchar_t kMutexName[] = L"qzVeskMutex";
// Shell message sent when the taskbar is (re)created.
constexpr wchar_t kTaskbarCreatedMessage[] = L"TaskbarCreated";
// The libraries of the window functions and of the system's own
// functions, already loaded in every program.
constexpr wchar_t kUserLibrary[] = L"user32.dll";
constexpr wchar_t kSystemLibrary[] = L"ntdll.dll";

// Icon, menu and menu commands: launcher_resource.h.

// Room for the tip in the tray record the launcher sends (its oldest form,
// NOTIFYICONDATAW_V1_SIZE), in characters, the end included.
constexpr int kTrayTipSize = 64;
// Tip of the tray icon, and its tip while the keys are paused.
constexpr wchar_t kIconTip[] = L"Orvex Fenlo";
constexpr wchar_t kPausedIconTip[] = L"Orvex Fenlo (一時停止中)";

// Name of the shortcut start-with-Windows makes in the user's Startup folder.
constexpr wchar_t kStartupShortcutName[] = L"Orvex Fenlo";
// Its file (folder, name), and the names tried when another file has that
// one: " (2)" and on, up to kMaxShortcutNumber.
constexpr wchar_t kShortcutFileFormat[] = L"%s\\%s.lnk";
constexpr wchar_t kShortcutNumberFormat[] = L"%s\\%s (%d).lnk";
constexpr int kMaxShortcutNumber = 99;
// The argument the launcher gives its Startup shortcuts, and the whole mark:
// the argument and which file this copy is (volume, index high, index low),
// so that the shortcut is known again whatever path it names.
constexpr wchar_t kStartupArgument[] = L"/startup";
constexpr wchar_t kStartupMarkFormat[] = L"%s:%08lX-%08lX-%08lX";
// Room for the mark and its end.
constexpr int kStartupMarkSize = 48;
// The files of the Startup folder that may be shortcuts to the launcher.
constexpr wchar_t kShortcutPattern[] = L"*.lnk";
// The shortcut object lives in ole32, loaded only when a shortcut is read
// or made, so that the resident launcher does not carry it from its start.
constexpr wchar_t kComLibrary[] = L"ole32.dll";

// Texts shown to the user.
constexpr wchar_t kAlreadyRunningText[] = L"Orvexは既に起動しています。";
constexpr wchar_t kAboutCaption[] = L"Orvex Fenloのバージョン情報";
constexpr wchar_t kAboutText[] =
    L"navu's Orvex Fenlo v.1.0\r\n"
    L"\tProgrammed by navu (Navu Orvex)\r\n"
    L"\thttps://orvex.example/fenlo/";
constexpr wchar_t kRegisterFailedText[] =
    L"%d番キーの登録に失敗しました。\r\n"
    L"Windowsや他アプリが使用していないか注意してください。";
constexpr wchar_t kStartFailedText[] = L"アプリケーションの起動に失敗しました。";
// Room for it and the system's reason on the line below.
constexpr int kStartFailedSize = 640;
// Shown instead of starting when File, Dir or Param with its environment
// variables expanded needs more room than the launcher has for it.
constexpr wchar_t kExpandedTooLongText[] =
    L"環境変数を展開するとファイル名・作業フォルダ・パラメータが長すぎるため起動できません。";
// Shown when start-with-Windows could not make or delete a shortcut; its
// path follows on the next line.
constexpr wchar_t kShortcutMakeFailedText[] = L"スタートアップのショートカットを作成できませんでした。\r\n";
constexpr wchar_t kShortcutRemoveFailedText[] = L"スタートアップのショートカットを削除できませんでした。\r\n";
// Room for either of them and the path.
constexpr int kShortcutFailedSize = kPathSize + 64;
// Shown instead of starting when the folder path leaves no room for the file names.
constexpr wchar_t kPathTooLongText[] =
    L"フォルダのパスが長すぎるため起動できません。\r\n"
    L"もっと短いパスのフォルダに置いてください。";

// The string pool holds File, Dir and Param of every entry, each read
// whole (up to kEntryValueBufferSize, as the editor keeps them): room for
// an average of 511 characters each. Texts longer than that together are
// never cut: the entry that no longer fits, and those after it, are left
// out and named in a box.
constexpr int kStringPoolSize = kMaxEntries * 3 * 512;
// Shown for the first entry left out for want of room.
constexpr wchar_t kTableFullText[] =
    L"%d番キー以降は、ファイル名などの文字数の合計が多すぎるため登録できません。\r\n"
    L"長いファイル名やパラメータを短くしてください。";
