// qztamlo: the resident launcher. One hidden window receives the hotkeys, the
// tray icon's messages and the editor's reload message.
#include <windows.h>
#include <shellapi.h>

#include "admin_start.h"
#include "hotkeys.h"
#include "key_pause.h"
#include "launcher_constants.h"
#include "startup_shortcut.h"
#include "start_watch.h"
#include "system_function.h"

#ifndef _WIN64
static_assert(NOTIFYICONDATAW_V1_SIZE == 152, "the tray record is the 152-byte form");
static_assert(sizeof(WNDCLASSEXW) == 48, "32-bit window class record");
#endif

static UINT taskbarCreatedMessage;
static NOTIFYICONDATAW iconRecord;
// The tray icon as it shows while the keys work, and while they are paused.
static HICON launcherIcon;
static HICON pausedIcon;

typedef BOOL(WINAPI* MessageFilterFunction)(UINT, DWORD);

// Windows keeps messages from programs of a lower integrity level away from
// a launcher run as administrator: the editor's reload and the shell's
// TaskbarCreated must still reach it.
static void allowMessagesFromBelow() {
    auto allow = systemFunction<MessageFilterFunction>(GetModuleHandleW(kUserLibrary), kMessageFilterFunction);
    if (allow == nullptr) return;
    allow(kReloadMessage, kAllowMessage);
    if (taskbarCreatedMessage != 0) allow(taskbarCreatedMessage, kAllowMessage);
}

typedef BOOL(WINAPI* SessionNotificationFunction)(HWND, DWORD);

// Unlocking and reconnecting a session are worth a WM_WTSSESSION_CHANGE:
// keys typed on the lock screen never reached the hook, and the shell may
// have given a key back meanwhile. The function exists from Windows XP on.
static void watchSessionChanges(HWND window) {
    auto watch = systemFunction<SessionNotificationFunction>(LoadLibraryW(kSessionLibrary),
                                                             kSessionNotificationFunction);
    if (watch != nullptr) watch(window, kThisSessionOnly);
}

static bool sessionCameBack(WPARAM change) {
    return change == WTS_SESSION_UNLOCK || change == WTS_CONSOLE_CONNECT || change == WTS_REMOTE_CONNECT;
}

static void checkMenuItem(HMENU popup, UINT item, bool checked) {
    CheckMenuItem(popup, item, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

static void showTrayMenu(HWND window) {
    HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TRAY_MENU));
    HMENU popup = GetSubMenu(menu, 0);
    // The user may have added or deleted the shortcut by hand meanwhile.
    checkMenuItem(popup, IDM_PAUSE, keysPaused);
    checkMenuItem(popup, IDM_START_WITH_WINDOWS, startsWithWindows());
    POINT cursor;
    GetCursorPos(&cursor);
    // Without this the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(window);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
    DestroyMenu(menu);
}

// The tip, cut to the oldest record's room (the one the launcher sends),
// never between the two halves of a surrogate pair.
static void setIconTip(const wchar_t* tip) {
    int length = 0;
    while (tip[length] != L'\0') {
        int step = IS_HIGH_SURROGATE(tip[length]) && IS_LOW_SURROGATE(tip[length + 1]) ? 2 : 1;
        if (length + step > kTrayTipSize - 1) break;
        length += step;
    }
    lstrcpynW(iconRecord.szTip, tip, length + 1);
}

// The icon and its tip say whether the keys are paused.
static void showPauseInIcon() {
    iconRecord.hIcon = keysPaused ? pausedIcon : launcherIcon;
    setIconTip(keysPaused ? kPausedIconTip : kIconTip);
    Shell_NotifyIconW(NIM_MODIFY, &iconRecord);
}

static void togglePause(HWND window) {
    setKeysPaused(window, !keysPaused);
    showPauseInIcon();
}

static void toggleStartWithWindows(HWND window) {
    static wchar_t failedPath[kPathSize];
    failedPath[0] = L'\0';
    bool adding = !startsWithWindows();
    if (adding ? addStartupShortcut(failedPath, kPathSize) : removeStartupShortcuts(failedPath, kPathSize)) return;
    // Put together rather than formatted: wsprintf stops at 1024 characters,
    // and the path is shown whole.
    static wchar_t message[kShortcutFailedSize];
    lstrcpynW(message, adding ? kShortcutMakeFailedText : kShortcutRemoveFailedText, kShortcutFailedSize);
    int length = lstrlenW(message);
    lstrcpynW(message + length, failedPath, kShortcutFailedSize - length);
    MessageBoxW(window, message, kErrorCaption, MB_OK | MB_ICONHAND);
}

static LRESULT CALLBACK launcherWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case kIconCallbackMessage:
        if (lParam == WM_RBUTTONDOWN) showTrayMenu(window);
        else if (lParam == WM_LBUTTONDBLCLK) startEditor(window);
        return 0;
    // A key pressed just before a pause may still be on its way.
    case WM_HOTKEY:
        if (!keysPaused) onHotkey(window, wParam);
        return 0;
    case kTakenOverKeyMessage:
        // The hook posts a press once: no repeat reaches here.
        if (!keysPaused) onTakenOverKey(window, wParam, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == kHeldKeyTimer) watchHeldKey(window);
        else if (wParam == kStartWatchTimer) lookForStartedWindows(window);
        else onKeyWatchTimer(window, wParam);
        return 0;
    // Control Panel and FilterKeys change the keyboard's delay and rate.
    case WM_SETTINGCHANGE:
        refreshKeyboardTiming();
        return 0;
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) recoverKeys(window);
        return TRUE;
    case WM_WTSSESSION_CHANGE:
        if (sessionCameBack(wParam)) recoverKeys(window);
        return 0;
    case WM_COMMAND:
        switch (wParam) {
        case IDM_SETTINGS: startEditor(window); break;
        case IDM_ABOUT: MessageBoxW(window, kAboutText, kAboutCaption, MB_OK | MB_ICONINFORMATION); break;
        case IDM_EXIT: PostQuitMessage(0); break;
        case IDM_PAUSE: togglePause(window); break;
        case IDM_START_WITH_WINDOWS: toggleStartWithWindows(window); break;
        }
        return 0;
    case kReloadMessage:
        reloadHotkeys(window);
        return 0;
    case kAdministratorStartMessage:
        finishAdministratorStart(window, static_cast<DWORD>(wParam), reinterpret_cast<HANDLE>(lParam));
        return 0;
    case kReportFailuresMessage:
        reportRegistrationFailures(window, wParam);
        return 0;
    }
    if (message == taskbarCreatedMessage && message != 0) {
        Shell_NotifyIconW(NIM_ADD, &iconRecord);
        // A new shell registers its keys anew, and may have given some up.
        recoverKeys(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The tray shows icons at the small-icon size of the display's scaling
// (16 pixels at 100 %, 24 at 150 %), which the icons carry as drawn.
static HICON loadTrayIcon(HINSTANCE instance, int resource) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(resource), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                         LR_DEFAULTCOLOR));
}

// The command line after the program's name, as the system's own parser
// takes that name: in quotation marks, or up to the first blank.
static const wchar_t* argumentsOf(const wchar_t* line) {
    if (*line == L'"') {
        for (++line; *line != L'\0' && *line != L'"'; ++line) {}
        if (*line == L'"') ++line;
    } else {
        while (*line > L' ') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

// The command line comes from GetCommandLineW: WinMain's is in the code page.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    CreateMutexW(nullptr, TRUE, kMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // At sign-in a second shortcut to this copy (one made by hand, say)
        // may have started it first: nothing to tell then.
        if (!startedByOwnShortcut(argumentsOf(GetCommandLineW())))
            MessageBoxW(nullptr, kAlreadyRunningText, kWindowTitle, MB_OK | MB_ICONEXCLAMATION);
        ExitProcess(0);
    }
    taskbarCreatedMessage = RegisterWindowMessageW(kTaskbarCreatedMessage);
    allowMessagesFromBelow();

    // A cut path would name another file: refuse rather than read or start it.
    if (!buildLauncherPaths()) {
        MessageBoxW(nullptr, kPathTooLongText, kErrorCaption, MB_OK | MB_ICONHAND);
        ExitProcess(0);
    }
    loadHotkeyTable(nullptr);

    launcherIcon = loadTrayIcon(instance, IDI_LAUNCHER);
    pausedIcon = loadTrayIcon(instance, IDI_LAUNCHER_PAUSED);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = launcherWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = launcherIcon;
    windowClass.hIconSm = launcherIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kLauncherWindowClass;
    RegisterClassExW(&windowClass);
    HWND launcherWindow = CreateWindowExW(0, kLauncherWindowClass, kWindowTitle, WS_POPUP, 0, 0, 0, 0, nullptr,
                                          nullptr, instance, nullptr);

    iconRecord.cbSize = NOTIFYICONDATAW_V1_SIZE;
    iconRecord.hWnd = launcherWindow;
    iconRecord.uID = 0;
    iconRecord.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    iconRecord.uCallbackMessage = kIconCallbackMessage;
    iconRecord.hIcon = launcherIcon;
    setIconTip(kIconTip);
    Shell_NotifyIconW(NIM_ADD, &iconRecord);

    registerHotkeys(launcherWindow);
    watchSessionChanges(launcherWindow);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    releaseAllKeys(launcherWindow);
    endStartWatches(launcherWindow);
    Shell_NotifyIconW(NIM_DELETE, &iconRecord);
    ExitProcess(0);
}
