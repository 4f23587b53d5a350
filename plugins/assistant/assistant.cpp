// Assistant: shows the keys of the settings file beside the launcher in a
// window over everything, on the monitor the user works on, until a key,
// a click or another window ends it. It reads the file and changes nothing.
#include <windows.h>
#include <commctrl.h>

#include "assistant_constants.h"
#include "entry_look.h"
#include "module_folder.h"
#include "settings_format.h"

namespace {

// One row: the entry's number, its key, and its title (or its file).
struct KeyRow {
    char number[kShortValueSize];
    char key[kKeyTextSize];
    char text[kEntryValueBufferSize];
    char iconFile[kEntryValueBufferSize];  // whose icon the row shows
};

KeyRow rows[kMaxEntries];
int rowCount = 0;
// Rows whose icon the list has; the others follow once the window shows.
int iconCount = 0;
// The window that was in front when the assistant started.
HWND startForeground = nullptr;
// Set once the assistant's window has been in front.
bool hadFront = false;

// Reads the table of the settings file in folder, the launcher's folder.
void readRows(const char* folder) {
    char settings[MAX_PATH];
    if (!pathBeside(folder, kSettingsFileName, settings, MAX_PATH)) return;
    char section[kShortValueSize];
    char file[kEntryValueBufferSize];
    char full[MAX_PATH];
    int key = 0;
    int shift = 0;
    while (rowCount < kMaxEntries && readEntryKey(settings, rowCount + 1, key, shift)) {
        KeyRow& row = rows[rowCount];
        sectionName(rowCount + 1, section);
        wsprintfA(row.number, kEntryNumberFormat, rowCount + 1);
        formatKeyText(key, shift, KeyTextStyle::wholeChord, row.key);
        GetPrivateProfileStringA(section, kFileKey, "", file, sizeof file, settings);
        GetPrivateProfileStringA(section, kTitleKey, "", row.text, sizeof row.text, settings);
        if (row.text[0] == '\0') lstrcpyA(row.text, file);
        // The launcher starts a relative file from its own folder: the icon
        // is that file's.
        lstrcpyA(row.iconFile, pathInModuleFolder(file, folder, full, MAX_PATH));
        ++rowCount;
    }
}

void addColumns(HWND list) {
    for (int c = 0; c < kColumnCount; ++c) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(kColumnTitles[c]);
        column.iSubItem = c;
        SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    }
}

void addRows(HWND list) {
    // Empty for now, it gives the rows the icons' height; image i is row i's.
    HIMAGELIST icons = ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                        ILC_COLOR32 | ILC_MASK, rowCount, 0);
    // The list destroys the image list with itself.
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons));
    for (int i = 0; i < rowCount; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        item.pszText = rows[i].number;
        item.iImage = i;
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        char* texts[] = {rows[i].key, rows[i].text};
        for (int c = 1; c < kColumnCount; ++c) {
            LVITEMA sub = {};
            sub.iSubItem = c;
            sub.pszText = texts[c - 1];
            SendMessageA(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&sub));
        }
    }
    // Each column as wide as its widest text or its header, whichever is
    // wider. For the last column the header's measure would mean "fill the
    // rest of the list", so its header text is measured instead.
    for (int c = 0; c < kColumnCount; ++c) {
        SendMessageA(list, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
        LRESULT texts = SendMessageA(list, LVM_GETCOLUMNWIDTH, c, 0);
        LRESULT header;
        if (c + 1 < kColumnCount) {
            SendMessageA(list, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE_USEHEADER);
            header = SendMessageA(list, LVM_GETCOLUMNWIDTH, c, 0);
        } else {
            header = SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(kColumnTitles[c])) +
                     2 * kHeaderPadding;
        }
        SendMessageA(list, LVM_SETCOLUMNWIDTH, c, texts > header ? texts : header);
    }
}

// The client size the list needs to show every column and row: the
// columns' widths, and the bottom of the last row under the header.
SIZE listExtent(HWND list) {
    SIZE extent = {0, 0};
    for (int c = 0; c < kColumnCount; ++c) extent.cx += static_cast<LONG>(SendMessageA(list, LVM_GETCOLUMNWIDTH, c, 0));
    RECT last = {};
    last.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, rowCount - 1, reinterpret_cast<LPARAM>(&last));
    extent.cy = last.bottom;
    return extent;
}

// The client size the line needs with its margins.
SIZE lineExtent(HWND line, HFONT font) {
    HDC dc = GetDC(line);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, kNoEntriesText, lstrlenA(kNoEntriesText), &extent);
    int margin = MulDiv(kLineMargin, GetDeviceCaps(dc, LOGPIXELSY), kDesignDpi);
    SelectObject(dc, old);
    ReleaseDC(line, dc);
    extent.cx += 2 * margin;
    extent.cy += 2 * margin;
    return extent;
}

// Sizes the window around a client area of extent, at most the work area
// of the monitor the user works on, and centres it there.
void placeWindow(HWND window, SIZE extent) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(startForeground, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    RECT frame = {0, 0, extent.cx, extent.cy};
    AdjustWindowRectEx(&frame, GetWindowLongA(window, GWL_STYLE), FALSE, GetWindowLongA(window, GWL_EXSTYLE));
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    if (width > work.right - work.left) width = work.right - work.left;
    if (height > work.bottom - work.top) height = work.bottom - work.top;
    SetWindowPos(window, HWND_TOPMOST, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOACTIVATE);
}

void fillWindow(HWND window, HINSTANCE instance) {
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    RECT client;
    GetClientRect(window, &client);
    HWND content;
    SIZE extent;
    if (rowCount > 0) {
        content = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL |
                                  LVS_NOSORTHEADER | LVS_SHOWSELALWAYS, 0, 0, client.right, client.bottom,
                                  window, reinterpret_cast<HMENU>(kKeyListId), instance, nullptr);
        SendMessageA(content, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SendMessageA(content, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        addColumns(content);
        addRows(content);
        extent = listExtent(content);
    } else {
        content = CreateWindowExA(0, "Static", kNoEntriesText, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE,
                                  0, 0, client.right, client.bottom, window,
                                  reinterpret_cast<HMENU>(kEmptyLineId), instance, nullptr);
        SendMessageA(content, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        extent = lineExtent(content, font);
    }
    placeWindow(window, extent);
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
    EntryIcon icon;
    icon.extract(rows[iconCount].iconFile, 0, 0);
    HIMAGELIST icons = reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    // The image list keeps a copy of the picture.
    ImageList_AddIcon(icons, icon.handle);
    icon.release();
    SendMessageA(list, LVM_REDRAWITEMS, iconCount, iconCount);
    ++iconCount;
    if (iconCount < rowCount) PostMessageA(window, kLoadIconMessage, 0, 0);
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
    case WM_ACTIVATE:
        // Destroyed later, not while Windows is in the middle of handing
        // the activation to another window (perhaps of another thread
        // that waits for this one's answer).
        if (LOWORD(wParam) == WA_INACTIVE) PostMessageA(window, WM_CLOSE, 0, 0);
        else SetFocus(GetWindow(window, GW_CHILD));
        return 0;
    case kLoadIconMessage:
        loadNextIcon(window);
        return 0;
    case WM_TIMER:
        // Whatever the activation messages say: once in front, the
        // assistant ends when another window is. Should Windows refuse it
        // the front (see WinMain), a change of the window in front tells
        // that the user went on.
        if (wParam == kForegroundTimer) {
            HWND front = GetForegroundWindow();
            if (front == window) hadFront = true;
            else if (hadFront || front != startForeground) PostMessageA(window, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    startForeground = GetForegroundWindow();
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);

    char folder[MAX_PATH];
    // The plug-in lives in Plugins, one folder below the launcher and its
    // settings file. A folder too deep for the paths reads as no entries.
    if (programFolder(folder, MAX_PATH) && folderAbove(folder)) readRows(folder);

    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = assistantProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kAssistantClass;
    RegisterClassExA(&windowClass);
    // Made at a size where the list lays out its header and rows, which are
    // then measured; the window takes its own size before it shows.
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kAssistantClass, kAssistantTitle,
                                  WS_POPUP | WS_BORDER, 0, 0, kLayoutWidth, kLayoutHeight, nullptr, nullptr, instance,
                                  nullptr);
    if (window == nullptr) return 1;
    fillWindow(window, instance);
    ShowWindow(window, SW_SHOW);
    // The launcher received the key and with it the right to bring a window
    // to the front, which it passed on to the program it started.
    SetForegroundWindow(window);
    SetTimer(window, kForegroundTimer, kForegroundPollMs, nullptr);
    PostMessageA(window, kLoadIconMessage, 0, 0);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // A close that is already on its way finds the window gone and
        // does nothing.
        if (endsAssistant(message)) {
            DestroyWindow(window);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
