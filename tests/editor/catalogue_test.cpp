// The plug-in catalogue as the entry dialog shows it: which files in
// Plugins are listed, and the texts each one brings.
#include "editor_fixture.h"

#include <algorithm>

#include <commctrl.h>

using namespace harness;

namespace {

TEST_F(EditorTest, OnlyFilesThatDeclareThemselvesPluginsAreListed) {
    installTestProgram("editor_plugin_normal.exe", "Plugins\\Normal.exe");
    installTestProgram("editor_plugin_upper.exe", "Plugins\\Upper.exe");        // marker in capitals
    installTestProgram("editor_plugin_nodesc.exe", "Plugins\\Loud.EXE");        // no 11002, capital extension
    installTestProgram("editor_plugin_blank.exe", "Plugins\\Blank.exe");        // marker with a trailing blank
    installTestProgram("probe.exe", "Plugins\\NoStrings.exe");                  // a program without strings
    installTestProgram("editor_plugin_normal.exe", "Plugins\\Sub\\Deep.exe");   // not searched
    writeFile(folder.file("Plugins\\Text.exe"), "qzTamloPlugin, but only text");
    CreateDirectoryA(folder.file("Plugins\\Folder.exe").c_str(), nullptr);
    writeSettings(entrySection(1, "N", 0, "notepad.exe", "メモ帳") + endSection(2));
    openEditor();
    EXPECT_FALSE(waitForMessageBox(editor.id(), 300).found()) << "the scan said something";

    HWND entryDialog = openEntryDialog(control::kAdd, 2);
    ASSERT_NE(entryDialog, nullptr);
    HWND list = GetDlgItem(entryDialog, control::kPluginList);
    std::vector<std::string> rows = listRows(list);
    std::vector<std::string> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected = {"大文字の印", "普通のプラグイン", "説明なし"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(selectedRow(list), LB_ERR) << "a new entry starts with no plug-in chosen";

    auto row = [&](const std::string& name) {
        return static_cast<int>(std::find(rows.begin(), rows.end(), name) - rows.begin());
    };
    HWND description = GetDlgItem(entryDialog, control::kDescription);
    chooseRow(entryDialog, control::kPluginList, row("大文字の印"));
    EXPECT_EQ(windowText(description), "印が大文字のプラグインです。");
    chooseRow(entryDialog, control::kPluginList, row("説明なし"));
    EXPECT_EQ(windowText(description), "");

    // A double-click shows the version text, captioned with the name.
    chooseRow(entryDialog, control::kPluginList, row("普通のプラグイン"));
    PostMessageA(entryDialog, WM_COMMAND, MAKEWPARAM(control::kPluginList, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    MessageBoxSeen box = waitForMessageBox(editor.id());
    ASSERT_TRUE(box.found()) << "no version box";
    EXPECT_EQ(box.caption, "普通のプラグイン");
    EXPECT_EQ(box.text, "Normal v.1.0\r\n\tProgrammed by test");
    closeMessageBox(box);

    // The path keeps the letter case the folder search found.
    SendMessageA(GetDlgItem(entryDialog, control::kHotkey), HKM_SETHOTKEY, MAKEWORD('J', 0), 0);
    SendMessageA(GetDlgItem(entryDialog, control::kPluginRadio), BM_CLICK, 0, 0);
    chooseRow(entryDialog, control::kPluginList, row("説明なし"));
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(settings(), entrySection(1, "N", 0, "notepad.exe", "メモ帳") +
                              entrySection(2, "J", 0, "Plugins\\Loud.EXE", "説明なし") + endSection(3));
    closeEditor();
}

}  // namespace
