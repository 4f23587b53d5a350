// The editor's pure rules, called directly: the file-type filter, the
// list's lines and the layout of its items, the plug-in checks and the
// plug-in list's rows.
#include <gtest/gtest.h>

#include <string>

#include "editor_constants.h"
#include "entry_dialog.h"
#include "harness.h"
#include "item_layout_checks.h"
#include "main_dialog.h"
#include "plugin_catalogue.h"

namespace {

// The parts of a list of zero-terminated texts closed by an empty one.
std::wstring filterParts(const wchar_t* list) {
    std::wstring parts;
    for (const wchar_t* p = list; *p != L'\0'; p += lstrlenW(p) + 1) parts += std::wstring(p) + L"/";
    return parts;
}

TEST(Filter, PairsOfADescriptionAndItsPatternsAreClosedByAnEmptyPart) {
    const std::wstring parts = filterParts(kFileFilter);
    EXPECT_EQ(parts,
              L"実行可能ファイル/*.exe;*.com;*.scr;*.bat/文書/*.txt;*.doc;*.pdf/画像/"
              L"*.bmp;*.jpg;*.gif;*.pict;*.pct;*.pic;*.psd;*.ico;*.cur;*.wmf;*.emf;*.png;*.tif/"
              L"すべてのファイル/*.*/");
    // Nothing lies behind the empty part: the dialog would never see it.
    EXPECT_EQ(sizeof kFileFilter / sizeof kFileFilter[0], parts.size() + 1);
}

TEST(ListLines, SecondLineNamesTheFileAfterItsLastBackslash) {
    struct Case {
        const wchar_t* title;
        const wchar_t* file;
        RunningChoice running;
        const wchar_t* line;
        bool enabled = true;
    } cases[] = {
        {L"電卓", L"calc.exe", kStartAnother, L"電卓 (calc.exe)"},
        {L"", L"calc.exe", kStartAnother, L"calc.exe"},
        {L"", L"C:\\Tools\\calc.exe", kStartAnother, L"C:\\Tools\\calc.exe"},
        {L"窓", L"Plugins\\Fade60.exe", kStartAnother, L"窓 (Fade60.exe)"},
        // ソ and 表 end in 5C in Shift-JIS: they are not separators.
        {L"表", L"C:\\ソフト\\表.exe", kStartAnother, L"表 (表.exe)"},
        {L"t", L"C:\\dir\\ソ", kStartAnother, L"t (ソ)"},
        {L"t", L"", kStartAnother, L"t ()"},
        // Names outside every code page, a surrogate pair among them.
        {L"Café 😀", L"C:\\한글\\Motörhead €.exe", kStartAnother, L"Café 😀 (Motörhead €.exe)"},
        // The mark goes before the title, or before the file standing in for it.
        {L"メモ帳", L"notepad.exe", kShowWindow, L"[表示] メモ帳 (notepad.exe)"},
        {L"", L"C:\\Tools\\calc.exe", kShowWindow, L"[表示] C:\\Tools\\calc.exe"},
        {L"表", L"C:\\ソフト\\表.exe", kShowOrMinimize, L"[表示/最小化] 表 (表.exe)"},
        {L"", L"calc.exe", kShowOrMinimize, L"[表示/最小化] calc.exe"},
        // An entry that is off is marked before everything else.
        {L"メモ帳", L"notepad.exe", kStartAnother, L"[無効] メモ帳 (notepad.exe)", false},
        {L"", L"C:\\Tools\\calc.exe", kShowWindow, L"[無効] [表示] C:\\Tools\\calc.exe", false},
    };
    for (const Case& c : cases) {
        StoredEntry entry;
        entry.title = c.title;
        entry.file = c.file;
        entry.running = c.running;
        entry.enabled = c.enabled;
        EXPECT_EQ(entrySecondLine(entry), c.line) << harness::utf8Of(c.file) << " " << c.running;
    }
}

TEST(ListLines, OnlyTheCtrlFlagIsShown) {
    const std::wstring name = entryKeyText('A', 0);
    ASSERT_FALSE(name.empty());
    for (int shift : {2, 3, 6, 10}) EXPECT_EQ(entryKeyText('A', shift), L"Ctrl + " + name) << shift;
    for (int shift : {1, 4, 5, 8}) EXPECT_EQ(entryKeyText('A', shift), name) << shift;
}

TEST(ItemLayout, At96DpiTheItemIsLaidOutAsEver) {
    // Dialog fonts at 96 DPI: 12 pixels high under Wine, 13 on Windows.
    for (int lineHeight : {12, 13}) {
        SCOPED_TRACE(lineHeight);
        EntryItemLayout layout = entryItemLayout(96, 32, lineHeight, 38);
        EXPECT_EQ(layout.height, 40);
        EXPECT_EQ(layout.margin, 4);
        const RECT icon = {4, 4, 36, 36};
        EXPECT_TRUE(EqualRect(&layout.icon, &icon));
        EXPECT_EQ(layout.textX, 40);
        EXPECT_EQ(layout.keyX, 90);
        EXPECT_EQ(layout.firstLineY, 5);
        EXPECT_EQ(layout.secondLineY, 20);
    }
}

TEST(ItemLayout, PartsStayApartAndInsideTheItem) {
    struct Case {
        int dpi;
        int iconSize;
        int lineHeight;
        int numberWidth;
        int height;  // of the item
    } cases[] = {
        // Wine's dialog font at 100 %, 125 %, 150 % and 200 %, with the
        // system's large icons there: the icon decides the height.
        {96, 32, 12, 35, 40},
        {120, 40, 14, 41, 50},
        {144, 48, 17, 50, 60},
        {192, 64, 22, 67, 80},
        // A large font beside small icons: the two lines decide it.
        {96, 32, 30, 90, 69},
        // Large icons at 100 %.
        {96, 48, 12, 35, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi, icon " + std::to_string(c.iconSize) + ", line " +
                     std::to_string(c.lineHeight));
        EntryItemLayout layout = entryItemLayout(c.dpi, c.iconSize, c.lineHeight, c.numberWidth);
        EXPECT_EQ(layout.height, c.height);
        expectItemPartsApart(layout, c.iconSize, 400);
        EXPECT_EQ(layout.numberRight - layout.textX, c.numberWidth);
    }
}

TEST(PluginChecks, ExtensionIsExeOrDllInAnyCaseAndNothingElse) {
    struct Case {
        const wchar_t* path;
        bool accepted;
    } cases[] = {
        {L"Plugins\\a.exe", true},  {L"a.EXE", true},    {L"a.Dll", true},      {L"a.b.exe", true},
        {L"a.exe.txt", false},      {L"a.exex", false},  {L"a.ex", false},      {L"a.dl", false},
        {L"noextension", false},    {L"a.", false},      {L"a.com", false},     {L"dir.exe\\file", false},
        // Only ASCII letters fold: a fullwidth or dotted letter is another one.
        {L"Café.exe", true},        {L"a.ｅｘｅ", false},   {L"a.EXİ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(hasPluginExtension(c.path), c.accepted) << harness::utf8Of(c.path);
}

TEST(PluginChecks, MarkerIsWholeAndFoldsOnlyAsciiLetters) {
    struct Case {
        const wchar_t* text;
        bool marker;
    } cases[] = {
        {L"qzTamloPlugin", true}, {L"QZTAMLOPLUGIN", true}, {L"qztamloplugin", true},
        {L"qzTamloPlugin ", false}, {L" qzTamloPlugin", false}, {L"qzTamloPlugi", false}, {L"", false},
        {L"qzTamloPlugİn", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isPluginMarker(c.text), c.marker) << harness::utf8Of(c.text);
}

TEST(PluginRows, TheCurrentSettingRowStandsForNoRecord) {
    EXPECT_EQ(recordIndexOfRow(LB_ERR, false), -1);
    EXPECT_EQ(recordIndexOfRow(LB_ERR, true), -1);
    EXPECT_EQ(recordIndexOfRow(0, true), -1);
    EXPECT_EQ(recordIndexOfRow(1, true), 0);
    EXPECT_EQ(recordIndexOfRow(0, false), 0);
    EXPECT_EQ(recordIndexOfRow(3, false), 3);
    EXPECT_EQ(currentSettingRow(L"ウィンドウの透明化(60%)"), L"現在の設定 (ウィンドウの透明化(60%))");
}

}  // namespace
