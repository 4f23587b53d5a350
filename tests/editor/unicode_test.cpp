// Names outside the code page: a path typed into the entry dialog turns
// the settings file into UTF-16, a Unicode file stays Unicode through a
// change, the list and the catalogue show such names exactly, the editor
// works from a folder named so, and its own texts are right under another
// code page.
#include "editor_fixture.h"

#include <commctrl.h>

#include <algorithm>

#include "list_screen.h"
#include "main_dialog.h"

using namespace harness;

namespace {

const std::wstring kOutside = kOutsideCodePage;

class UnicodeEditorTest : public EditorTest {
protected:
    void showMainDialog() { ASSERT_TRUE(::showMainDialog(mainDialog)); }
    void expectSecondLine(int index, const std::wstring& text) { ::expectSecondLine(mainDialog, index, text); }

    void startEditorW(const std::wstring& exe) {
        editor = Process::startW(exe);
        mainDialog = waitForMainDialog();
        ASSERT_NE(mainDialog, nullptr) << "the main dialog did not appear";
        MessageBoxSeenW box = waitForMessageBoxW(editor.id(), 200);
        ASSERT_FALSE(box.found()) << "unexpected box: " << utf8Of(box.text);
    }
};

// The file stays as older releases wrote it while every text fits the code
// page (the save and main dialog tests compare those bytes). A path that
// does not fit turns the whole file into UTF-16 with a byte-order mark:
// every other entry, value and line stays, each text whole.
TEST_F(UnicodeEditorTest, APathOutsideTheCodePageTurnsTheFileIntoUtf16AndKeepsEverythingElse) {
    const std::string notepad = entrySection(1, "N", 0, "notepad.exe", "メモ帳") + "Running=1\r\n";
    const std::string calc = entrySection(3, "C", 2, "calc.exe", "電卓");
    // A section left behind the end of an older, longer table.
    const std::string rest = emptiedSection(4, 4) + numberedEntry(5, 5);
    writeSettings(notepad + entrySection(2, "#112", 6, "C:\\ソフト\\表.exe", "", "C:\\作業", "\" -x \"") + calc + rest);
    LauncherStandIn launcher;
    openEditor();
    ASSERT_EQ(entryCount(), 3);

    selectEntry(1);
    HWND entryDialog = openEntryDialog(control::kEdit, 2);
    ASSERT_NE(entryDialog, nullptr);
    const std::wstring typed = L"C:\\" + kOutside + L"\\Motörhead €.exe";
    setTextW(GetDlgItem(entryDialog, control::kFile), typed);
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_FALSE(waitForMessageBoxW(editor.id(), 200).found());
    EXPECT_EQ(launcher.reloads(), 1);
    // The blanks of " -x " are kept by the quotation marks, as in the code page.
    const std::string after = unicodeFile(widen(notepad) +
                                          entrySectionW(2, L"#112", 6, typed, L"", L"C:\\作業", L"\" -x \"") +
                                          widen(calc + rest));
    EXPECT_EQ(settings().substr(0, 8), std::string("\xFF\xFE[\0" "1\0]\0", 8)) << "not UTF-16 with its mark";
    EXPECT_EQ(settings(), after);
    // The entry shows the file's name exactly (it has no title).
    showMainDialog();
    expectSecondLine(1, typed);

    // Closing saves the same table again: the file stays Unicode, unchanged.
    closeEditor();
    EXPECT_EQ(settings(), after);
    // Read back, the field holds the path exactly.
    openEditor();
    selectEntry(1);
    entryDialog = openEntryDialog(control::kEdit, 2);
    ASSERT_NE(entryDialog, nullptr);
    EXPECT_EQ(windowTextW(GetDlgItem(entryDialog, control::kFile)), typed);
    EXPECT_EQ(windowTextW(GetDlgItem(entryDialog, control::kParam)), L" -x ");
    ASSERT_TRUE(pressEntryOk(entryDialog));
    closeEditor();
    EXPECT_EQ(settings(), after);
}

// A file in UTF-16 (the editor made it so, or the user did by hand) is read
// whole, and a change keeps it UTF-16 with every value, even once every
// text fits the code page again.
TEST_F(UnicodeEditorTest, AUnicodeFileReadChangedAndSavedAgainKeepsEveryValueAndStaysUnicode) {
    const std::wstring title = L"Café " + kOutside;
    const std::wstring file = L"D:\\" + kOutside + L"\\한글.exe";
    const std::wstring first = entrySectionW(1, L"N", 0, L"notepad.exe", L"メモ帳") + L"Running=2\r\n";
    const std::wstring rest = widen(endSection(4) + numberedEntry(5, 5));
    struct Case {
        const char* what;
        std::wstring second;  // entry 2 before
        std::wstring edited;  // the title it is given
        std::wstring after;   // entry 2 after
    } cases[] = {
        {"texts outside the code page", entrySectionW(2, L"K", 2, file, title, L"E:\\Zoë", L"/ü"), L"新 " + title,
         entrySectionW(2, L"K", 2, file, L"新 " + title, L"E:\\Zoë", L"/ü")},
        {"every text fits the code page", entrySectionW(2, L"K", 2, L"calc.exe", L"電卓"), L"計算機",
         entrySectionW(2, L"K", 2, L"calc.exe", L"計算機")},
    };
    const std::wstring third = entrySectionW(3, L"M", 0, L"C:\\ソフト\\表.exe", L"");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(unicodeFile(first + c.second + third + rest));
        LauncherStandIn launcher;
        openEditor();
        ASSERT_EQ(entryCount(), 3);
        selectEntry(1);
        HWND entryDialog = openEntryDialog(control::kEdit, 2);
        ASSERT_NE(entryDialog, nullptr);
        EXPECT_EQ(SendMessageW(GetDlgItem(entryDialog, control::kHotkey), HKM_GETHOTKEY, 0, 0), MAKEWORD('K', 2));
        setTextW(GetDlgItem(entryDialog, control::kTitle), c.edited);
        ASSERT_TRUE(pressEntryOk(entryDialog));
        EXPECT_EQ(launcher.reloads(), 1);
        const std::string after = unicodeFile(first + c.after + third + rest);
        EXPECT_EQ(settings(), after);
        showMainDialog();
        expectSecondLine(0, L"[表示/最小化] メモ帳 (notepad.exe)");
        const std::wstring fileName = c.after.substr(c.after.find(L"File=") + 5);
        const std::wstring shownFile = fileName.substr(0, fileName.find(L"\r\n"));
        expectSecondLine(1, c.edited + L" (" + shownFile.substr(shownFile.rfind(L'\\') + 1) + L")");
        closeEditor();
        EXPECT_EQ(settings(), after);
    }
}

// Unpacked into a folder whose name fits no code page: the editor finds
// its settings, its plug-ins (their texts shown exactly as their UTF-16
// tables hold them), saves beside itself and reads it all back.
TEST_F(UnicodeEditorTest, InAFolderOutsideTheCodePageTheCatalogueFindsThePluginsAndTheTableSavesAndReloads) {
    WideTempFolder product(kOutside);
    copyProductInto(product.path());
    const std::wstring pluginFile = L"Plugins\\" + kOutside + L".exe";
    copyFileOrFailW(widen(testProgramsFolder() + "\\editor_plugin_outside.exe"), product.file(pluginFile));
    // The texts of its string table. (Kept out of the checks' macros, which
    // spell their arguments in the code page.)
    const std::wstring name = L"Café ü € 한글 😀 プラグイン";
    const std::wstring description = L"Motörhead の 한국어 説明 😀";
    const std::wstring versionText = L"Outside v.1.0 €";
    LauncherStandIn launcher;

    // A first start: the warning, then the defaults.
    editor = Process::startW(product.file(L"qzovxset.exe"));
    MessageBoxSeenW warning = waitForMessageBoxW(editor.id());
    ASSERT_TRUE(warning.found()) << "no first-start warning";
    EXPECT_EQ(warning.text, L"データの読み込みに失敗しました。\n標準の設定を使用します。");
    closeMessageBox(warning);
    mainDialog = waitForMainDialog();
    ASSERT_NE(mainDialog, nullptr);
    ASSERT_EQ(entryCount(), 4);

    HWND entryDialog = openEntryDialog(control::kAdd, 5);
    ASSERT_NE(entryDialog, nullptr);
    HWND list = GetDlgItem(entryDialog, control::kPluginList);
    std::vector<std::wstring> rows = listRowsW(list);
    auto row = std::find(rows.begin(), rows.end(), name);
    ASSERT_NE(row, rows.end()) << "the catalogue lacks the plug-in of the folder";
    EXPECT_NE(std::find(rows.begin(), rows.end(), L"ウィンドウの透明化(60%)"), rows.end());
    const int index = static_cast<int>(row - rows.begin());
    chooseRow(entryDialog, control::kPluginList, index);
    EXPECT_EQ(windowTextW(GetDlgItem(entryDialog, control::kDescription)), description);
    // A double-click shows the version, captioned with the name.
    PostMessageW(entryDialog, WM_COMMAND, MAKEWPARAM(control::kPluginList, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    MessageBoxSeenW version = waitForMessageBoxW(editor.id());
    ASSERT_TRUE(version.found()) << "no version box";
    EXPECT_EQ(version.caption, name);
    EXPECT_EQ(version.text, versionText);
    closeMessageBox(version);

    SendMessageW(GetDlgItem(entryDialog, control::kHotkey), HKM_SETHOTKEY, MAKEWORD('J', 0), 0);
    SendMessageW(GetDlgItem(entryDialog, control::kPluginRadio), BM_CLICK, 0, 0);
    chooseRow(entryDialog, control::kPluginList, index);
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(launcher.reloads(), 1);
    std::string defaults = defaultEntriesFile();
    defaults.erase(defaults.find("[5]"));
    const std::string saved =
        unicodeFile(widen(defaults) + entrySectionW(5, L"J", 0, pluginFile, name) + L"[6]\r\nKey=\r\n");
    EXPECT_EQ(readFileW(product.file(L"qztamlo.ini")), saved);
    closeEditor();
    EXPECT_EQ(launcher.reloads(), 2);
    EXPECT_EQ(readFileW(product.file(L"qztamlo.ini")), saved);

    // Started again, it reads the table back: the entry opens on its plug-in.
    startEditorW(product.file(L"qzovxset.exe"));
    ASSERT_EQ(entryCount(), 5);
    selectEntry(4);
    entryDialog = openEntryDialog(control::kEdit, 5);
    ASSERT_NE(entryDialog, nullptr);
    EXPECT_TRUE(isChecked(GetDlgItem(entryDialog, control::kPluginRadio)));
    rows = listRowsW(GetDlgItem(entryDialog, control::kPluginList));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], L"現在の設定 (" + name + L")");
    EXPECT_EQ(windowTextW(GetDlgItem(entryDialog, control::kTitle)), name);
    ASSERT_TRUE(pressEntryOk(entryDialog));
    closeEditor();
    EXPECT_EQ(readFileW(product.file(L"qztamlo.ini")), saved);
}

// Under code page 1252 the editor's own texts come out exactly as written:
// none passes through the system's code page. The default titles do not
// fit 1252, so there the first save is already a Unicode file.
TEST_F(UnicodeEditorTest, UnderTheWesternCodePageTheEditorsBoxesAndListsAreJapaneseExactly) {
    installTestProgram("editor_plugin_normal.exe", "Plugins\\Normal.exe");
    copyFileOrFail(distFolder() + "\\qzovxset.exe", folder.file("qzovxset.exe"));
    LauncherStandIn launcher;
    editor = Process::startInWesternCodePage(widen(folder.file("qzovxset.exe")));
    ASSERT_NE(editor.id(), 0u) << "the editor did not start";
    MessageBoxSeenW warning = waitForMessageBoxW(editor.id());
    ASSERT_TRUE(warning.found()) << "no first-start warning";
    EXPECT_EQ(warning.caption, L"Orvex Fenlo 設定");
    EXPECT_EQ(warning.text, L"データの読み込みに失敗しました。\n標準の設定を使用します。");
    closeMessageBox(warning);
    mainDialog = waitForMainDialog();
    ASSERT_NE(mainDialog, nullptr);
    showMainDialog();
    expectSecondLine(0, L"メモ帳 (notepad.exe)");

    // The plug-in box: asked when no plug-in is chosen.
    HWND entryDialog = openEntryDialog(control::kAdd, 5);
    ASSERT_NE(entryDialog, nullptr);
    EXPECT_EQ(windowTextW(entryDialog), L"No.5 の設定");
    EXPECT_EQ(listRowsW(GetDlgItem(entryDialog, control::kPluginList)), std::vector<std::wstring>{L"普通のプラグイン"});
    SendMessageW(GetDlgItem(entryDialog, control::kHotkey), HKM_SETHOTKEY, MAKEWORD('P', 2), 0);
    SendMessageW(GetDlgItem(entryDialog, control::kPluginRadio), BM_CLICK, 0, 0);
    PostMessageW(entryDialog, WM_COMMAND, MAKEWPARAM(control::kOk, BN_CLICKED), 0);
    MessageBoxSeenW box = waitForMessageBoxW(editor.id());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.caption, L"エラー");
    EXPECT_EQ(box.text, L"プラグインを選択してください。");
    closeMessageBox(box);
    SendMessageW(GetDlgItem(entryDialog, control::kHotkey), HKM_SETHOTKEY, 0, 0);
    ASSERT_TRUE(pressEntryOk(entryDialog));
    closeEditor();
    EXPECT_EQ(settings(), unicodeFile(widen(defaultEntriesFile())));
}

}  // namespace
