// The main dialog driven as a user drives it: the list, its buttons, Add
// with keys typed into the hotkey field, Delete, and the drawn items.
#include "editor_fixture.h"

#include <commctrl.h>

#include "list_screen.h"
#include "main_dialog.h"

using namespace harness;

namespace {

bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

TEST_F(EditorTest, EditAndDeleteFollowTheSelectionAndEscapeKeepsTheDialogOpen) {
    writeSettings(entrySection(1, "N", 0, "notepad.exe", "メモ帳") + entrySection(2, "C", 2, "calc.exe", "電卓") +
                  entrySection(3, "#112", 6, "C:\\ソフト\\表.exe", "") + endSection(4));
    LauncherStandIn launcher;
    openEditor();
    EXPECT_EQ(entryCount(), 3);
    EXPECT_FALSE(enabled(mainDialog, control::kEdit));
    EXPECT_FALSE(enabled(mainDialog, control::kDelete));
    EXPECT_TRUE(enabled(mainDialog, control::kAdd));
    EXPECT_TRUE(enabled(mainDialog, control::kOk));
    selectEntry(1);
    EXPECT_TRUE(enabled(mainDialog, control::kEdit));
    EXPECT_TRUE(enabled(mainDialog, control::kDelete));

    ForegroundWindow dummy;  // makes the later switch to the editor a real one
    ASSERT_TRUE(waitUntil([&] {
        SetForegroundWindow(mainDialog);
        return GetForegroundWindow() == mainDialog;
    }));
    pressKeys({VK_ESCAPE});
    pump(300);
    EXPECT_TRUE(IsWindowVisible(mainDialog)) << "Escape closed the editor";

    // A double-click is Edit on the selected entry.
    HWND list = GetDlgItem(mainDialog, control::kEntryList);
    PostMessageA(mainDialog, WM_COMMAND, MAKEWPARAM(control::kEntryList, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    HWND entryDialog = openEntryDialog(0, 2);
    ASSERT_NE(entryDialog, nullptr) << "the double-click opened no entry dialog";
    EXPECT_EQ(SendMessageA(GetDlgItem(entryDialog, control::kHotkey), HKM_GETHOTKEY, 0, 0), MAKEWORD('C', 2));
    EXPECT_EQ(windowText(GetDlgItem(entryDialog, control::kFile)), "calc.exe");
    ASSERT_TRUE(pressEntryOk(entryDialog));
    // The list is rebuilt without a selection.
    EXPECT_EQ(selectedRow(list), LB_ERR);
    EXPECT_FALSE(enabled(mainDialog, control::kEdit));
    EXPECT_FALSE(enabled(mainDialog, control::kDelete));
    EXPECT_EQ(launcher.reloads(), 1);
    closeEditor();
    EXPECT_EQ(launcher.reloads(), 2);
}

TEST_F(EditorTest, AddStoresTheKeyAsTheHotkeyFieldTakesIt) {
    // The field refuses Shift, Alt and every combination with Shift: they
    // fall back to the key alone. Wine's field never reports the extended-key
    // flag, so these cases stay with a letter.
    struct Case {
        std::vector<WORD> keys;
        int shift;
        const char* title;
        const char* file;
    } cases[] = {
        {{VK_SHIFT, 'A'}, 0, "シフト", "a.exe"},
        {{VK_CONTROL, 'A'}, 2, "コントロール", "C:\\ソフト\\b.exe"},
        {{VK_CONTROL, VK_MENU, 'A'}, 6, "", "c d.exe"},
    };
    writeSettings(entrySection(1, "N", 0, "notepad.exe", "メモ帳") + endSection(2));
    LauncherStandIn launcher;
    openEditor();
    std::string expected = entrySection(1, "N", 0, "notepad.exe", "メモ帳");
    int number = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        HWND entryDialog = openEntryDialog(control::kAdd, number);
        ASSERT_NE(entryDialog, nullptr);
        EXPECT_TRUE(isChecked(GetDlgItem(entryDialog, control::kFileRadio)));
        EXPECT_EQ(typeHotkey(entryDialog, c.keys), MAKEWORD('A', c.shift));
        setText(GetDlgItem(entryDialog, control::kTitle), c.title);
        setText(GetDlgItem(entryDialog, control::kFile), c.file);
        ASSERT_TRUE(pressEntryOk(entryDialog));
        EXPECT_EQ(launcher.reloads(), number - 1);
        EXPECT_EQ(entryCount(), number);
        expected += entrySection(number, "A", c.shift, c.file, c.title);
        EXPECT_EQ(settings(), expected + endSection(number + 1));
        ++number;
    }
    closeEditor();
}

TEST_F(EditorTest, AddClosedWithoutAKeyLeavesTheTableButSavesAndNotifies) {
    LauncherStandIn launcher;
    startEditor();
    closeMessageBox(waitForMessageBox(editor.id()));
    mainDialog = waitForMainDialog();
    ASSERT_NE(mainDialog, nullptr);
    HWND entryDialog = openEntryDialog(control::kAdd, 5);
    ASSERT_NE(entryDialog, nullptr);
    setText(GetDlgItem(entryDialog, control::kTitle), "捨てる");
    setText(GetDlgItem(entryDialog, control::kFile), "x.exe");
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(entryCount(), 4);
    EXPECT_EQ(launcher.reloads(), 1);
    EXPECT_EQ(settings(), defaultEntriesFile());
    closeEditor();
}

TEST_F(EditorTest, DeletingTheFirstOfFourMovesTheOthersUp) {
    LauncherStandIn launcher;
    startEditor();
    closeMessageBox(waitForMessageBox(editor.id()));
    mainDialog = waitForMainDialog();
    ASSERT_NE(mainDialog, nullptr);
    selectEntry(0);
    SendMessageA(mainDialog, WM_COMMAND, control::kDelete, 0);
    EXPECT_EQ(entryCount(), 3);
    EXPECT_EQ(selectedRow(GetDlgItem(mainDialog, control::kEntryList)), LB_ERR);
    EXPECT_FALSE(enabled(mainDialog, control::kEdit));
    EXPECT_FALSE(enabled(mainDialog, control::kDelete));
    EXPECT_EQ(launcher.reloads(), 1);
    const std::string three = entrySection(1, "C", 0, "calc.exe", "電卓") +
                              entrySection(2, "K", 0, "Plugins\\Settings.exe", "設定ダイアログ") +
                              entrySection(3, "A", 0, "Plugins\\Assistant.exe", "アシスタントウィンドウの表示");
    EXPECT_EQ(settings(), three + endSection(4));

    // The moved entries keep working: the old last one opens on its own slot.
    selectEntry(2);
    HWND entryDialog = openEntryDialog(control::kEdit, 3);
    ASSERT_NE(entryDialog, nullptr);
    EXPECT_EQ(windowText(GetDlgItem(entryDialog, control::kTitle)), "アシスタントウィンドウの表示");
    ASSERT_TRUE(pressEntryOk(entryDialog));
    closeEditor();
    EXPECT_EQ(settings(), three + endSection(4));
}

COLORREF screenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    COLORREF colour = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// An entry that is off stays in the list, marked before everything else
// of its second line and drawn in the system's grey; switched on again in
// its dialog it reads as any other.
TEST_F(EditorTest, AnEntryThatIsOffIsMarkedAndGreyInTheList) {
    const COLORREF black = RGB(0, 0, 0), grey = GetSysColor(COLOR_GRAYTEXT);
    writeSettings(entrySection(1, "N", 0, "notepad.exe", "メモ帳") + entrySection(2, "C", 0, "calc.exe", "電卓") +
                  "Enabled=0\r\n" + entrySection(3, "W", 0, "C:\\Tools\\w.exe", "") +
                  "Running=2\r\nEnabled=0\r\n" + entrySection(4, "Y", 0, "y.exe", "はい") + "Enabled=yes\r\n" +
                  endSection(5));
    LauncherStandIn launcher;
    openEditor();
    ASSERT_EQ(entryCount(), 4);
    ASSERT_TRUE(showMainDialog(mainDialog));
    struct Row {
        std::wstring text;
        COLORREF colour;
    };
    const Row loaded[] = {
        {L"メモ帳 (notepad.exe)", black},
        {L"[無効] 電卓 (calc.exe)", grey},
        {L"[無効] [表示/最小化] C:\\Tools\\w.exe", grey},
        {L"はい (y.exe)", black},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expectSecondLine(mainDialog, i, loaded[i].text, loaded[i].colour);
    }

    // Entry 1 switched off, entry 2 on.
    for (int index : {0, 1}) {
        selectEntry(index);
        HWND entryDialog = openEntryDialog(control::kEdit, index + 1);
        ASSERT_NE(entryDialog, nullptr);
        setChecked(entryDialog, control::kEnabled, index == 1);
        ASSERT_TRUE(pressEntryOk(entryDialog));
    }
    ASSERT_TRUE(showMainDialog(mainDialog));
    expectSecondLine(mainDialog, 0, L"[無効] メモ帳 (notepad.exe)", grey);
    expectSecondLine(mainDialog, 1, L"電卓 (calc.exe)", black);
    closeEditor();
}

TEST_F(EditorTest, TheSelectedItemIsDrawnOnItsOwnBackground) {
    writeSettings(entrySection(1, "N", 0, "notepad.exe", "メモ帳") + entrySection(2, "C", 2, "calc.exe", "電卓") +
                  endSection(3));
    openEditor();
    ForegroundWindow dummy;
    ASSERT_TRUE(waitUntil([&] {
        SetForegroundWindow(mainDialog);
        return GetForegroundWindow() == mainDialog;
    }));
    selectEntry(1);
    HWND list = GetDlgItem(mainDialog, control::kEntryList);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    pump(300);
    RECT client;
    GetClientRect(list, &client);
    // Points right of the texts, in the first and second item (40 pixels each).
    POINT first = {client.right - 6, 34};
    POINT second = {client.right - 6, 40 + 34};
    POINT below = {client.right - 6, 80 + 20};
    ClientToScreen(list, &first);
    ClientToScreen(list, &second);
    ClientToScreen(list, &below);
    EXPECT_EQ(screenPixel(second.x, second.y), RGB(200, 255, 255));
    EXPECT_EQ(screenPixel(first.x, first.y), RGB(255, 255, 255));
    // Below the last item the list's own background shows: no third item.
    EXPECT_NE(screenPixel(below.x, below.y), RGB(200, 255, 255));
    closeEditor();
}

// The pixels of the icon of row index of mainDialog's list, as the screen shows them.
std::vector<DWORD> rowIconPixels(HWND mainDialog, int index) {
    HWND list = GetDlgItem(mainDialog, control::kEntryList);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    pump(100);
    RECT row = {};
    if (SendMessageW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&row)) == LB_ERR) return {};
    HDC dc = GetDC(list);
    EntryItemLayout layout = entryItemLayoutFor(dc, GetDeviceCaps(dc, LOGPIXELSY), GetSystemMetrics(SM_CXICON));
    ReleaseDC(list, dc);
    RECT icon = {row.left, row.top, row.left + layout.textX, row.bottom};
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&icon), 2);
    return screenPixels(icon);
}

// A variable set for the editor's run only.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        SetEnvironmentVariableA(name, value.c_str());
    }
    ~ScopedVariable() { SetEnvironmentVariableA(name_, nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
};

// A file named through a variable shows the icon of the file the variable
// names, as the launcher would start it, not the stock icon of a file not
// found; the list keeps the text as typed.
TEST_F(EditorTest, AFileNamedThroughAVariableShowsTheIconOfThatFile) {
    ScopedVariable variable("ORVEX_T_DIR", folder.path());
    writeSettings(entrySection(1, "A", 0, folder.file("qzovxset.exe"), "plain") +
                  entrySection(2, "B", 0, "%ORVEX_T_DIR%\\qzovxset.exe", "variable") +
                  entrySection(3, "C", 0, "%ORVEX_T_UNSET%\\qzovxset.exe", "unset") + endSection(4));
    openEditor();
    ASSERT_EQ(entryCount(), 3);
    ASSERT_TRUE(showMainDialog(mainDialog));
    expectSecondLine(mainDialog, 1, L"variable (qzovxset.exe)");
    std::vector<DWORD> icons[3];
    for (int row = 0; row < 3; ++row) icons[row] = rowIconPixels(mainDialog, row);
    ASSERT_FALSE(icons[0].empty());
    EXPECT_EQ(icons[1], icons[0]) << "the file named through the variable shows another icon";
    EXPECT_NE(icons[2], icons[0]) << "a variable left unexpanded finds the file all the same";
    closeEditor();
    EXPECT_NE(settings().find("File=%ORVEX_T_DIR%\\qzovxset.exe\r\n"), std::string::npos) << settings();
}

}  // namespace
