// Assistant: shows the keys of the settings file beside the launcher in a
// window over everything, on the monitor the user works on, until a key,
// a click or another window ends it. It reads the file and changes nothing.
#include <windows.h>

#include "assistant_constants.h"
#include "entry_look.h"
#include "key_presses.h"
#include "module_folder.h"
#include "settings_format.h"

namespace {

// The length of the longest mark put before a title for its Running choice.
constexpr int longestRunningMark() {
    int longest = 0;
    for (const wchar_t* mark : kRunningMarks) {
        int length = 0;
        while (mark[length] != L'\0') ++length;
        if (length > longest) longest = length;
    }
    return longest;
}

// One row: the entry's number, its key, and its title (or its file) after
// the marks of an entry that is off and of its Running choice.
struct KeyRow {
    wchar_t number[kShortValueSize];
    wchar_t key[kKeyTextSize];
    wchar_t text[ARRAYSIZE(kDisabledMark) + longestRunningMark() + kEntryValueBufferSize];
    wchar_t file[kEntryValueBufferSize];  // whose icon the row shows
    bool off;                             // drawn grey: its key starts nothing now
};

// Room for the texts of one row as the list holds them: the columns in
// order with a tab between them (each column's room holds a tab or the end).
constexpr int kRowTextSize = ARRAYSIZE(KeyRow::number) + ARRAYSIZE(KeyRow::key) + ARRAYSIZE(KeyRow::text);

KeyRow rows[kMaxEntries];
int rowCount = 0;
// Icons of the rows that have one so far; the others follow once the
// window shows.
EntryIcon icons[kMaxEntries];
int iconCount = 0;

// Where the list draws a row: the icon's size and the columns' left edges,
// in client pixels of the list; the row's height.
struct RowLayout {
    int margin;
    int iconSize;
    int columnX[kColumnCount];
    int width;
    int height;
};
RowLayout layout = {};

// The window that was in front when the assistant started.
HWND startForeground = nullptr;
// Set once the assistant's window has been in front.
bool hadFront = false;
// The keys pressed since the window showed, for while it is not in front.
KeyPresses presses;

// The launcher's folder, above the plug-in's, where the settings file is.
wchar_t launcherFolder[kPathSize];

// Reads the table of the settings file in the launcher's folder.
void readRows() {
    wchar_t settings[kPathSize];
    if (!pathBeside(launcherFolder, kSettingsFileName, settings, kPathSize)) return;
    // Read through the profile functions, which take a long path only in
    // its extended form.
    FilePath file(settings);
    SectionValues section;
    int key = 0;
    int shift = 0;
    while (rowCount < kMaxEntries) {
        section.read(file.text, rowCount + 1);
        if (!readEntryKey(section, key, shift)) break;
        KeyRow& row = rows[rowCount];
        wsprintfW(row.number, kEntryNumberFormat, rowCount + 1);
        formatKeyText(key, shift, KeyTextStyle::wholeChord, row.key);
        section.text(kFileKey, row.file, ARRAYSIZE(row.file));
        wchar_t title[kEntryValueBufferSize];
        if (section.text(kTitleKey, title, ARRAYSIZE(title)) == 0) lstrcpyW(title, row.file);
        // Measured, drawn and read out as part of the title.
        row.off = !readEnabled(section);
        lstrcpyW(row.text, row.off ? kDisabledMark : L"");
        lstrcatW(row.text, kRunningMarks[readRunningChoice(section)]);
        lstrcatW(row.text, title);
        ++rowCount;
    }
}

int scaled(HDC dc, int pixels) {
    return MulDiv(pixels, GetDeviceCaps(dc, LOGPIXELSY), kDesignDpi);
}

// The row layout for the list's font in dc: the icon, then each column as
// wide as its widest text, a gap after each.
void measureRows(HDC dc) {
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    layout.margin = scaled(dc, kRowMargin);
    layout.iconSize = GetSystemMetrics(SM_CXSMICON);
    int gap = scaled(dc, kColumnGap);
    int widths[kColumnCount] = {};
    for (int i = 0; i < rowCount; ++i) {
        const wchar_t* texts[kColumnCount] = {rows[i].number, rows[i].key, rows[i].text};
        for (int c = 0; c < kColumnCount; ++c) {
            SIZE extent;
            GetTextExtentPoint32W(dc, texts[c], lstrlenW(texts[c]), &extent);
            if (extent.cx > widths[c]) widths[c] = extent.cx;
        }
    }
    int x = layout.margin + layout.iconSize + gap;
    for (int c = 0; c < kColumnCount; ++c) {
        layout.columnX[c] = x;
        x += widths[c] + gap;
    }
    // The gap after the last column is the row's right margin.
    layout.width = x;
    int line = metrics.tmHeight > layout.iconSize ? metrics.tmHeight : layout.iconSize;
    layout.height = line + 2 * layout.margin;
}

void drawRow(const DRAWITEMSTRUCT* item) {
    if (item->itemID >= static_cast<UINT>(rowCount)) return;
    const KeyRow& row = rows[item->itemID];
    HDC dc = item->hDC;
    const RECT& box = item->rcItem;
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    if (static_cast<int>(item->itemID) < iconCount) {
        icons[item->itemID].draw(dc, box.left + layout.margin,
                                 box.top + (box.bottom - box.top - layout.iconSize) / 2, layout.iconSize);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(row.off ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    int y = box.top + (box.bottom - box.top - metrics.tmHeight) / 2;
    const wchar_t* texts[kColumnCount] = {row.number, row.key, row.text};
    for (int c = 0; c < kColumnCount; ++c) TextOutW(dc, box.left + layout.columnX[c], y, texts[c], lstrlenW(texts[c]));
}

// The client size the line needs with its margins.
SIZE lineExtent(HDC dc) {
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(dc, kNoEntriesText, lstrlenW(kNoEntriesText), &extent);
    int margin = scaled(dc, kLineMargin);
    extent.cx += 2 * margin;
    extent.cy += 2 * margin;
    return extent;
}

// Sizes the window around a client area of extent, at most the work area
// of the monitor the user works on, and centres it there.
void placeWindow(HWND window, SIZE extent) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(startForeground, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    RECT frame = {0, 0, extent.cx, extent.cy};
    AdjustWindowRectEx(&frame, GetWindowLongW(window, GWL_STYLE), FALSE, GetWindowLongW(window, GWL_EXSTYLE));
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    if (width > work.right - work.left) width = work.right - work.left;
    if (height > work.bottom - work.top) height = work.bottom - work.top;
    SetWindowPos(window, HWND_TOPMOST, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOACTIVATE);
}

void fillWindow(HWND window, HINSTANCE instance) {
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HDC dc = GetDC(window);
    HGDIOBJ oldFont = SelectObject(dc, font);
    HWND content;
    SIZE extent;
    if (rowCount > 0) {
        measureRows(dc);
        // The rows' height comes with WM_MEASUREITEM while the list is made.
        content = CreateWindowExW(0, L"ListBox", L"", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                                  LBS_NOINTEGRALHEIGHT | LBS_NOSEL, 0, 0, layout.width, layout.height * rowCount,
                                  window, reinterpret_cast<HMENU>(kKeyListId), instance, nullptr);
        SendMessageW(content, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // What a screen reader reads of a row: its columns, tab between them.
        // (Joined by hand: wsprintfW writes at most 1,024 characters.)
        for (int i = 0; i < rowCount; ++i) {
            wchar_t text[kRowTextSize];
            lstrcpyW(text, rows[i].number);
            lstrcatW(text, L"\t");
            lstrcatW(text, rows[i].key);
            lstrcatW(text, L"\t");
            lstrcatW(text, rows[i].text);
            SendMessageW(content, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        extent = {layout.width, layout.height * rowCount};
    } else {
        content = CreateWindowExW(0, L"Static", kNoEntriesText, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE,
                                  0, 0, 0, 0, window, reinterpret_cast<HMENU>(kEmptyLineId), instance, nullptr);
        SendMessageW(content, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        extent = lineExtent(dc);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
    placeWindow(window, extent);
    RECT client;
    GetClientRect(window, &client);
    MoveWindow(content, 0, 0, client.right, client.bottom, FALSE);
}

// Gives the next row its icon, as the editor's list takes it from the
// entry's file. One a message, after the window shows: taking the icons
// of 30 files costs about as long again as all the rest (measured under
// Wine), and a key pressed meanwhile is not kept waiting.
void loadNextIcon(HWND window) {
    HWND list = GetDlgItem(window, kKeyListId);
    if (list == nullptr || iconCount >= rowCount) return;
    // The launcher puts in the file's environment variables, then starts a
    // relative file from its own folder: the icon is that file's. A file
    // too long once expanded does not start: it is looked up as written.
    wchar_t expanded[kPathSize];
    const wchar_t* file = expandedText(rows[iconCount].file, expanded, kPathSize);
    if (file == nullptr) file = rows[iconCount].file;
    wchar_t full[kPathSize];
    icons[iconCount].extract(pathInModuleFolder(file, launcherFolder, full, kPathSize), 0, 0);
    RECT row;
    if (SendMessageW(list, LB_GETITEMRECT, iconCount, reinterpret_cast<LPARAM>(&row)) != LB_ERR) {
        InvalidateRect(list, &row, FALSE);
    }
    ++iconCount;
    if (iconCount < rowCount) PostMessageW(window, kLoadIconMessage, 0, 0);
}

// What GetAsyncKeyState answers for each key code now.
void readKeyStates(SHORT states[kKeyCodeCount]) {
    states[0] = 0;
    for (int key = 1; key < kKeyCodeCount; ++key) states[key] = GetAsyncKeyState(key);
}

// Key and mouse messages that end the assistant, wherever in it they arrive.
bool endsAssistant(const MSG& message) {
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // A key held since before the window showed (the one that started
        // it, the Windows key) only repeats; the mask key is the launcher's.
        return !(message.lParam & kKeyWasDown) && message.wParam != static_cast<WPARAM>(kMaskKey);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        return true;
    }
    return false;
}

LRESULT CALLBACK assistantProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(layout.height);
        return TRUE;
    case WM_DRAWITEM:
        drawRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_ACTIVATE:
        // Destroyed later, not while Windows is in the middle of handing
        // the activation to another window (perhaps of another thread
        // that waits for this one's answer).
        if (LOWORD(wParam) == WA_INACTIVE) PostMessageW(window, WM_CLOSE, 0, 0);
        else SetFocus(GetWindow(window, GW_CHILD));
        return 0;
    case kLoadIconMessage:
        loadNextIcon(window);
        return 0;
    case WM_TIMER:
        // Whatever the activation messages say: once in front, the
        // assistant ends when another window is. Should Windows refuse it
        // the front (see WinMain), a change of the window in front, or a
        // key or a click that went to another window, tells that the user
        // went on. The keys are looked at on every tick, so that what was
        // down at the last look is always the last tick's.
        //
        // A tap quicker than the tick is caught by GetAsyncKeyState's
        // "pressed since the last call" bit rather than by a quicker tick:
        // no tick catches input sent in one go (down and up together), and
        // this one costs nothing while the window stays open for minutes.
        // Windows keeps that bit for every program at once, so another
        // program that asks first takes it; a key still down at the tick
        // is seen all the same.
        if (wParam == kForegroundTimer) {
            SHORT states[kKeyCodeCount];
            readKeyStates(states);
            bool pressed = freshKeyPress(presses, states);
            HWND front = GetForegroundWindow();
            if (front == window) hadFront = true;
            else if (hadFront || front != startForeground || pressed) PostMessageW(window, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// 0 in a copy built for the tests only: it never asks for the front, as
// Windows may refuse it (Wine gives the front to whoever asks).
#ifndef ASSISTANT_ASKS_FOR_FRONT
#define ASSISTANT_ASKS_FOR_FRONT 1
#endif

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    startForeground = GetForegroundWindow();

    // The plug-in lives in Plugins, one folder below the launcher and its
    // settings file. A folder too deep for the paths reads as no entries.
    if (programFolder(launcherFolder, kPathSize) && folderAbove(launcherFolder)) readRows();

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = assistantProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kAssistantClass;
    RegisterClassExW(&windowClass);
    // Made hidden and unsized; the window takes its size from its content
    // before it shows.
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kAssistantClass, kAssistantTitle,
                                  WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    fillWindow(window, instance);
    SHORT states[kKeyCodeCount];
    readKeyStates(states);
    startKeyPresses(presses, states);
    // Shown without taking the front, which SetForegroundWindow alone
    // then asks for: a second request (SW_SHOW activates, and Wine makes
    // that the front too) could take the front back from a window the
    // user brought forward in between, and the deactivation that arrives
    // after it finds the assistant in front again and is dropped, so it
    // would stay open over that window.
    ShowWindow(window, SW_SHOWNA);
#if ASSISTANT_ASKS_FOR_FRONT
    // The launcher received the key and with it the right to bring a window
    // to the front, which it passed on to the program it started.
    SetForegroundWindow(window);
#endif
    SetTimer(window, kForegroundTimer, kForegroundPollMs, nullptr);
    PostMessageW(window, kLoadIconMessage, 0, 0);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A close that is already on its way finds the window gone and
        // does nothing.
        if (endsAssistant(message)) {
            DestroyWindow(window);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
