#include "editor_fixture.h"

#include <commctrl.h>

using namespace harness;

std::string entrySection(int n, const std::string& key, int shift, const std::string& file,
                         const std::string& title, const std::string& dir, const std::string& param) {
    return "[" + std::to_string(n) + "]\r\nKey=" + key + "\r\nShift=" + std::to_string(shift) + "\r\nFile=" + file +
           "\r\nDir=" + dir + "\r\nParam=" + param + "\r\nTitle=" + title + "\r\n";
}

std::wstring entrySectionW(int n, const std::wstring& key, int shift, const std::wstring& file,
                           const std::wstring& title, const std::wstring& dir, const std::wstring& param) {
    return L"[" + std::to_wstring(n) + L"]\r\nKey=" + key + L"\r\nShift=" + std::to_wstring(shift) + L"\r\nFile=" +
           file + L"\r\nDir=" + dir + L"\r\nParam=" + param + L"\r\nTitle=" + title + L"\r\n";
}

std::string unicodeFile(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::string endSection(int n) { return "[" + std::to_string(n) + "]\r\nKey=\r\n"; }

std::string numberedEntry(int n, int entry) {
    char key = static_cast<char>(entry <= 26 ? 'A' + entry - 1 : '0' + entry - 27);
    return entrySection(n, std::string(1, key), 0, "f" + std::to_string(entry) + ".exe", "t" + std::to_string(entry));
}

std::string numberedEntries(int first, int last) {
    std::string bytes;
    for (int entry = first; entry <= last; ++entry) bytes += numberedEntry(entry - first + 1, entry);
    return bytes;
}

std::string emptiedSection(int n, int entry) {
    std::string bytes = numberedEntry(n, entry);
    size_t key = bytes.find("Key=") + 4;
    return bytes.erase(key, bytes.find("\r\n", key) - key);
}

std::string defaultsOver(int last) {
    std::string bytes = defaultEntriesFile();
    bytes.erase(bytes.find("[5]"));
    bytes += emptiedSection(5, 5);
    for (int entry = 6; entry <= last; ++entry) bytes += numberedEntry(entry, entry);
    return bytes;
}

std::string loadFailedWarning(const std::string& keptCopy) {
    std::string text = "データの読み込みに失敗しました。\n標準の設定を使用します。";
    if (!keptCopy.empty()) text += "\n\n元の設定ファイルは次の名前で残してあります。\n" + keptCopy;
    return text;
}

std::string defaultEntriesFile() {
    return entrySection(1, "N", 0, "notepad.exe", "メモ帳") + entrySection(2, "C", 0, "calc.exe", "電卓") +
           entrySection(3, "K", 0, "Plugins\\Settings.exe", "設定ダイアログ") +
           entrySection(4, "A", 0, "Plugins\\Assistant.exe", "アシスタントウィンドウの表示") + endSection(5);
}

std::string sameKeyQuestion(int n) {
    return "このキーは" + std::to_string(n) +
           "番キーと同じです。\r\nこのままでは一方の登録に失敗します。このキーのままにしますか？";
}

std::string takenKeyQuestion() {
    return "このキーはWindowsや他アプリが使用しています。\r\n"
           "ランチャーの動作中はこのキーでこの項目を起動し、Windowsや他アプリのこの機能は使えなくなります。"
           "このキーのままにしますか？";
}

namespace {
constexpr UINT kReloadMessage = WM_USER + 102;
constexpr char kLauncherClass[] = "qzcwTamlo";
int reloadCount = 0;

LRESULT CALLBACK standInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kReloadMessage) {
        ++reloadCount;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

LauncherStandIn::LauncherStandIn() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = standInProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kLauncherClass;
        registered = RegisterClassA(&windowClass) != 0;
    }
    reloadCount = 0;
    window_ = CreateWindowExA(0, kLauncherClass, "stand-in", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
}

LauncherStandIn::~LauncherStandIn() {
    if (window_ != nullptr) DestroyWindow(window_);
}

int LauncherStandIn::reloads() const {
    pump(50);
    return reloadCount;
}

bool LauncherStandIn::waitForReloads(int count, DWORD timeoutMs) const {
    DWORD start = GetTickCount();
    while (reloadCount < count) {
        if (GetTickCount() - start > timeoutMs) return false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return true;
}

void EditorTest::TearDown() {
    if (editor.running()) {
        closeAllMessageBoxes(editor.id());
        editor.kill();
    }
}

void EditorTest::install(const std::string& from, const std::string& relativeName) {
    std::string target = folder.file(relativeName);
    for (size_t at = target.find('\\', folder.path().size() + 1); at != std::string::npos;
         at = target.find('\\', at + 1)) {
        CreateDirectoryA(target.substr(0, at).c_str(), nullptr);
    }
    copyFileOrFail(from, target);
}

void EditorTest::installTestProgram(const std::string& program, const std::string& relativeName) {
    install(testProgramsFolder() + "\\" + program, relativeName);
}

void EditorTest::startEditor(const std::string& currentFolder) {
    std::string exe = folder.file("qzovxset.exe");
    if (!fileExists(exe)) copyFileOrFail(distFolder() + "\\qzovxset.exe", exe);
    editor = Process::start(exe, currentFolder);
}

void EditorTest::openEditor(const std::string& currentFolder) {
    startEditor(currentFolder);
    mainDialog = waitForMainDialog();
    ASSERT_NE(mainDialog, nullptr) << "the main dialog did not appear";
    MessageBoxSeen box = waitForMessageBox(editor.id(), 200);
    ASSERT_FALSE(box.found()) << "unexpected box: " << box.text;
}

HWND EditorTest::waitForMainDialog() {
    HWND found = nullptr;
    waitUntil([&] {
        for (HWND window : windowsOf(editor.id(), "#32770")) {
            if (IsWindowVisible(window) && GetDlgItem(window, control::kEntryList) != nullptr) found = window;
        }
        return found != nullptr;
    });
    return found;
}

void EditorTest::closeEditor() {
    PostMessageA(mainDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD code = editor.waitForExit(10000);
    EXPECT_EQ(code, 0u) << "the editor did not end";
    if (code == STILL_ACTIVE) {
        // A box of the editor, or of a launcher its reload waits for.
        MessageBoxSeen box = waitForMessageBox(0, 100);
        if (box.found()) ADD_FAILURE() << "a box is open: " << box.caption << ": " << box.text;
    }
}

int EditorTest::entryCount() const {
    return static_cast<int>(SendMessageA(GetDlgItem(mainDialog, control::kEntryList), LB_GETCOUNT, 0, 0));
}

void EditorTest::selectEntry(int index) { chooseRow(mainDialog, control::kEntryList, index); }

HWND EditorTest::openEntryDialog(int command, int number) {
    PostMessageA(mainDialog, WM_COMMAND, command, 0);
    std::string caption = "No." + std::to_string(number) + " の設定";
    HWND found = nullptr;
    waitUntil([&] {
        for (HWND window : windowsOf(editor.id(), "#32770")) {
            if (IsWindowVisible(window) && windowText(window) == caption) found = window;
        }
        return found != nullptr;
    });
    return found;
}

// The dialog may answer with a box of its own: post, do not wait in a send.
static void postEntryOk(HWND entryDialog) {
    PostMessageA(entryDialog, WM_COMMAND, MAKEWPARAM(control::kOk, BN_CLICKED), 0);
}

bool EditorTest::pressEntryOk(HWND entryDialog) {
    postEntryOk(entryDialog);
    return entryDialogEnds(entryDialog);
}

MessageBoxSeen EditorTest::pressEntryOkForBox(HWND entryDialog) {
    postEntryOk(entryDialog);
    return waitForMessageBox(editor.id());
}

bool EditorTest::entryDialogEnds(HWND entryDialog) {
    if (!waitUntil([&] { return !IsWindow(entryDialog); }, 2000)) return false;
    // The main dialog saves before it answers another message: either when
    // it is back in its loop, or while its reload send waits for a launcher.
    DWORD_PTR result = 0;
    SendMessageTimeoutA(mainDialog, WM_NULL, 0, 0, SMTO_NORMAL, scaled(5000), &result);
    return true;
}

MessageBoxSeen EditorTest::addEntryForBox(int number, WORD key, const std::string& file, HWND& entryDialog,
                                          bool on) {
    entryDialog = openEntryDialog(control::kAdd, number);
    if (entryDialog == nullptr) return MessageBoxSeen();
    EXPECT_EQ(LOBYTE(typeHotkey(entryDialog, {key})), key);
    setText(GetDlgItem(entryDialog, control::kFile), file);
    setChecked(entryDialog, control::kEnabled, on);
    return pressEntryOkForBox(entryDialog);
}

WORD EditorTest::typeHotkey(HWND entryDialog, const std::vector<WORD>& keys) {
    HWND field = GetDlgItem(entryDialog, control::kHotkey);
    EXPECT_TRUE(waitUntil([&] {
        if (GetForegroundWindow() == entryDialog) return true;
        SetForegroundWindow(entryDialog);
        return false;
    }, 3000)) << "the entry dialog did not come to the front";
    SendMessageA(entryDialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    SendMessageA(field, HKM_SETHOTKEY, 0, 0);
    pressKeys(keys);
    WORD value = 0;
    waitUntil([&] {
        value = static_cast<WORD>(SendMessageA(field, HKM_GETHOTKEY, 0, 0));
        return LOBYTE(value) != 0;
    }, 2000);
    return value;
}

// The rows of a list box or combo box: countMessage, then textMessage for
// each. Wine hands the ANSI form of these messages across processes without
// converting the text: ask for UTF-16 and convert here.
static std::vector<std::string> controlRows(HWND control, UINT countMessage, UINT textMessage) {
    std::vector<std::string> rows;
    int count = static_cast<int>(SendMessageA(control, countMessage, 0, 0));
    for (int row = 0; row < count; ++row) {
        wchar_t wide[1024] = L"";
        SendMessageW(control, textMessage, row, reinterpret_cast<LPARAM>(wide));
        char text[2048] = "";
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        rows.push_back(text);
    }
    return rows;
}

std::vector<std::string> listRows(HWND list) { return controlRows(list, LB_GETCOUNT, LB_GETTEXT); }

int selectedRow(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)); }

std::vector<std::string> comboRows(HWND box) { return controlRows(box, CB_GETCOUNT, CB_GETLBTEXT); }

int shownComboRow(HWND box) { return static_cast<int>(SendMessageA(box, CB_GETCURSEL, 0, 0)); }

void chooseComboRow(HWND dialog, int boxId, int row) {
    HWND box = GetDlgItem(dialog, boxId);
    SendMessageA(box, CB_SETCURSEL, row, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(boxId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

void chooseRow(HWND dialog, int listId, int row) {
    HWND list = GetDlgItem(dialog, listId);
    SendMessageA(list, LB_SETCURSEL, row, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

bool isChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void setChecked(HWND dialog, int buttonId, bool checked) {
    HWND button = GetDlgItem(dialog, buttonId);
    if (isChecked(button) == checked) return;
    if (IsWindowEnabled(button)) SendMessageA(button, BM_CLICK, 0, 0);
    else SendMessageA(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

HWND focusedWindow(HWND dialog) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

void setText(HWND window, const std::string& text) {
    SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void setTextW(HWND window, const std::wstring& text) {
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::vector<std::wstring> listRowsW(HWND list) {
    std::vector<std::wstring> rows;
    int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::wstring text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(&text[0]));
        rows.push_back(text.c_str());
    }
    return rows;
}
