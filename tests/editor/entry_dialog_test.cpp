// The entry dialog on entries that run plug-ins, the running choice of an
// entry, and the dialog's refusals: no plug-in chosen, texts too long for a
// path, libraries that must not run.
#include "editor_fixture.h"

#include <commctrl.h>

using namespace harness;

namespace {

constexpr char kFade60Row[] = "現在の設定 (ウィンドウの透明化(60%))";
constexpr char kNormalName[] = "普通のプラグイン";

class PluginEntryTest : public EditorTest {
protected:
    void SetUp() override {
        install(distFolder() + "\\Plugins\\Fade60.exe", "Plugins\\Fade60.exe");
        installTestProgram("editor_plugin_normal.exe", "Plugins\\Normal.exe");
    }

    int rowOf(HWND list, const std::string& text) {
        std::vector<std::string> rows = listRows(list);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == text) return static_cast<int>(i);
        }
        ADD_FAILURE() << "no row " << text;
        return -1;
    }
};

TEST_F(PluginEntryTest, AnEntryBoundToAPluginOpensOnItsCurrentSettingRow) {
    const std::string other = entrySection(2, "N", 0, "notepad.exe", "メモ帳");
    writeSettings(entrySection(1, "F", 2, "Plugins\\Fade60.exe", "半透明") + other + endSection(3));
    LauncherStandIn launcher;
    // Another current folder: the plug-in is still found beside the editor.
    TempFolder elsewhere{"elsewhere"};
    openEditor(elsewhere.path());

    selectEntry(0);
    HWND entryDialog = openEntryDialog(control::kEdit, 1);
    ASSERT_NE(entryDialog, nullptr);
    HWND list = GetDlgItem(entryDialog, control::kPluginList);
    std::vector<std::string> rows = listRows(list);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], kFade60Row);
    EXPECT_EQ(selectedRow(list), 0);
    EXPECT_TRUE(isChecked(GetDlgItem(entryDialog, control::kPluginRadio)));
    EXPECT_FALSE(isChecked(GetDlgItem(entryDialog, control::kFileRadio)));
    EXPECT_TRUE(IsWindowEnabled(list));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(entryDialog, control::kFile)));
    EXPECT_EQ(windowText(GetDlgItem(entryDialog, control::kFile)), "");
    EXPECT_EQ(windowText(GetDlgItem(entryDialog, control::kTitle)), "半透明");
    // The current-setting row stands for no record: no description.
    chooseRow(entryDialog, control::kPluginList, 0);
    EXPECT_EQ(windowText(GetDlgItem(entryDialog, control::kDescription)), "");
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(settings(), entrySection(1, "F", 2, "Plugins\\Fade60.exe", "半透明") + other + endSection(3));

    // Another plug-in with the title left empty takes the plug-in's name.
    selectEntry(0);
    entryDialog = openEntryDialog(control::kEdit, 1);
    ASSERT_NE(entryDialog, nullptr);
    list = GetDlgItem(entryDialog, control::kPluginList);
    setText(GetDlgItem(entryDialog, control::kTitle), "");
    chooseRow(entryDialog, control::kPluginList, rowOf(list, kNormalName));
    EXPECT_EQ(windowText(GetDlgItem(entryDialog, control::kDescription)), "何もしない普通のプラグインです。");
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(settings(), entrySection(1, "F", 2, "Plugins\\Normal.exe", kNormalName) + other + endSection(3));
    EXPECT_EQ(launcher.reloads(), 2);
    closeEditor();
}

TEST_F(PluginEntryTest, PluginModeWithNoRowChosenAsksAndWritesNothing) {
    const std::string file = entrySection(1, "N", 0, "notepad.exe", "メモ帳") + endSection(2);
    writeSettings(file);
    openEditor();
    HWND entryDialog = openEntryDialog(control::kAdd, 2);
    ASSERT_NE(entryDialog, nullptr);
    HWND field = GetDlgItem(entryDialog, control::kHotkey);
    SendMessageA(field, HKM_SETHOTKEY, MAKEWORD('P', 2), 0);
    setText(GetDlgItem(entryDialog, control::kTitle), "途中");
    SendMessageA(GetDlgItem(entryDialog, control::kPluginRadio), BM_CLICK, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(entryDialog, control::kPluginList)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(entryDialog, control::kFile)));

    EXPECT_FALSE(pressEntryOk(entryDialog)) << "the dialog closed without a plug-in";
    MessageBoxSeen box = waitForMessageBox(editor.id());
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.caption, "エラー");
    EXPECT_EQ(box.text, "プラグインを選択してください。");
    closeMessageBox(box);
    EXPECT_TRUE(IsWindowVisible(entryDialog));

    // The user gives up: with the key removed the slot must still be free,
    // not hold the key and title of the refused close.
    SendMessageA(field, HKM_SETHOTKEY, 0, 0);
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(entryCount(), 1);
    EXPECT_EQ(settings(), file);

    // Choosing a row afterwards stores that plug-in.
    entryDialog = openEntryDialog(control::kAdd, 2);
    ASSERT_NE(entryDialog, nullptr);
    SendMessageA(GetDlgItem(entryDialog, control::kHotkey), HKM_SETHOTKEY, MAKEWORD('P', 2), 0);
    SendMessageA(GetDlgItem(entryDialog, control::kPluginRadio), BM_CLICK, 0, 0);
    chooseRow(entryDialog, control::kPluginList, rowOf(GetDlgItem(entryDialog, control::kPluginList), kNormalName));
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(settings(), entrySection(1, "N", 0, "notepad.exe", "メモ帳") +
                              entrySection(2, "P", 2, "Plugins\\Normal.exe", kNormalName) + endSection(3));
    closeEditor();
}

const std::vector<std::string> kRunningRows = {"新しく起動する", "そのウィンドウを表示", "表示/最小化を切り替え"};

// What a key does while a window of its entry is open: the dialog shows the
// choice the file holds, and O.K. writes it after Title only when it is not
// the default, so a section set back loses the line. A plug-in has no window
// of its own: its entries cannot choose.
TEST_F(PluginEntryTest, TheRunningChoiceIsShownAsStoredAndWrittenOnlyWhenMade) {
    const std::string notepad = entrySection(1, "N", 0, "notepad.exe", "メモ帳");
    const std::string fade = entrySection(1, "F", 2, "Plugins\\Fade60.exe", "半透明");
    // Entry 2 keeps its own choice through every save.
    const std::string other = entrySection(2, "C", 2, "calc.exe", "電卓") + "Running=2\r\n";
    struct Case {
        const char* what;
        std::string section;  // entry 1 without its Running line
        std::string stored;   // the Running line of entry 1 in the file
        bool canChoose;
        int shown;            // the row the drop-down opens on
        int chosen;
        std::string saved;    // the Running line O.K. leaves
    } cases[] = {
        {"none yet", notepad, "", true, 0, 1, "Running=1\r\n"},
        {"show", notepad, "Running=1\r\n", true, 1, 2, "Running=2\r\n"},
        {"show or minimize, set back", notepad, "Running=2\r\n", true, 2, 0, ""},
        {"a number of no choice", notepad, "Running=3\r\n", true, 0, 0, ""},
        {"not a number", notepad, "Running=yes\r\n", true, 0, 2, "Running=2\r\n"},
        // Written by hand: the plug-in entry opens on the default, and even a
        // row set behind the disabled drop-down is not taken.
        {"a plug-in's", fade, "Running=1\r\n", false, 0, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(c.section + c.stored + other + endSection(3));
        LauncherStandIn launcher;
        openEditor();
        selectEntry(0);
        HWND entryDialog = openEntryDialog(control::kEdit, 1);
        ASSERT_NE(entryDialog, nullptr);
        HWND box = GetDlgItem(entryDialog, control::kRunning);
        EXPECT_EQ(comboRows(box), kRunningRows);
        EXPECT_EQ(IsWindowEnabled(box) != FALSE, c.canChoose);
        EXPECT_EQ(shownComboRow(box), c.shown);
        chooseComboRow(entryDialog, control::kRunning, c.chosen);
        ASSERT_TRUE(pressEntryOk(entryDialog));
        const std::string saved = c.section + c.saved + other + endSection(3);
        EXPECT_EQ(settings(), saved);
        EXPECT_EQ(launcher.reloads(), 1);
        closeEditor();
        EXPECT_EQ(settings(), saved);
    }

    // Switched to a plug-in, the drop-down shows the default; switched back,
    // the file's choice is there again as the user left it.
    writeSettings(notepad + "Running=1\r\n" + endSection(2));
    openEditor();
    selectEntry(0);
    HWND storedDialog = openEntryDialog(control::kEdit, 1);
    ASSERT_NE(storedDialog, nullptr);
    HWND storedBox = GetDlgItem(storedDialog, control::kRunning);
    SendMessageA(GetDlgItem(storedDialog, control::kPluginRadio), BM_CLICK, 0, 0);
    EXPECT_EQ(shownComboRow(storedBox), 0);
    SendMessageA(GetDlgItem(storedDialog, control::kFileRadio), BM_CLICK, 0, 0);
    EXPECT_EQ(shownComboRow(storedBox), 1) << "the stored choice is kept";
    ASSERT_TRUE(pressEntryOk(storedDialog));
    EXPECT_EQ(settings(), notepad + "Running=1\r\n" + endSection(2));

    HWND entryDialog = openEntryDialog(control::kAdd, 2);
    ASSERT_NE(entryDialog, nullptr);
    HWND box = GetDlgItem(entryDialog, control::kRunning);
    EXPECT_TRUE(IsWindowEnabled(box));
    EXPECT_EQ(shownComboRow(box), 0) << "a new entry opens on another entry's choice";
    SendMessageA(GetDlgItem(entryDialog, control::kHotkey), HKM_SETHOTKEY, MAKEWORD('P', 2), 0);
    chooseComboRow(entryDialog, control::kRunning, 2);
    SendMessageA(GetDlgItem(entryDialog, control::kPluginRadio), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(box));
    EXPECT_EQ(shownComboRow(box), 0);
    SendMessageA(GetDlgItem(entryDialog, control::kFileRadio), BM_CLICK, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(box));
    EXPECT_EQ(shownComboRow(box), 2) << "the choice made is kept";
    // Saved as a plug-in, the entry takes no choice all the same.
    SendMessageA(GetDlgItem(entryDialog, control::kPluginRadio), BM_CLICK, 0, 0);
    chooseRow(entryDialog, control::kPluginList, rowOf(GetDlgItem(entryDialog, control::kPluginList), kNormalName));
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(settings(), notepad + "Running=1\r\n" + entrySection(2, "P", 2, "Plugins\\Normal.exe", kNormalName) +
                              endSection(3));
    closeEditor();
}

// The three choices of an entry: run as administrator, how its window
// shows, and whether it is on. The dialog shows what the file holds (an
// unknown value as the default), O.K. writes each after Running only when
// it is not the default, and a choice set back loses its line. A plug-in
// entry is never started as administrator: its box is disabled, unchecked,
// and nothing is stored for it.
TEST_F(PluginEntryTest, TheNewChoicesAreShownAsStoredAndWrittenOnlyWhenMade) {
    const std::string notepad = entrySection(1, "N", 0, "notepad.exe", "メモ帳");
    const std::string fade = entrySection(1, "F", 2, "Plugins\\Fade60.exe", "半透明");
    // Entry 2 keeps its own choices through every save.
    const std::string other =
        entrySection(2, "C", 2, "calc.exe", "電卓") + "Running=2\r\nRunAs=1\r\nWindow=1\r\nEnabled=0\r\n";
    struct Choices {
        bool runAs;
        int window;  // the drop-down's row
        bool enabled;
    };
    const Choices none = {false, 0, true};
    struct Case {
        const char* what;
        std::string section;  // entry 1 without its choice lines
        std::string stored;   // its choice lines in the file
        bool fileChoices;  // run-as and window offered: not for a plug-in
        Choices shown;
        Choices chosen;
        std::string saved;  // the choice lines O.K. leaves
    } cases[] = {
        {"none chosen", notepad, "", true, none, none, ""},
        {"run as administrator", notepad, "", true, none, {true, 0, true}, "RunAs=1\r\n"},
        {"run as administrator, set back", notepad, "RunAs=1\r\n", true, {true, 0, true}, none, ""},
        {"minimized", notepad, "", true, none, {false, 1, true}, "Window=1\r\n"},
        {"maximized, from minimized", notepad, "Window=1\r\n", true, {false, 1, true}, {false, 2, true},
         "Window=2\r\n"},
        {"maximized, set back", notepad, "Window=2\r\n", true, {false, 2, true}, none, ""},
        {"a window of no choice", notepad, "Window=7\r\n", true, none, none, ""},
        {"off", notepad, "", true, none, {false, 0, false}, "Enabled=0\r\n"},
        {"off, turned on", notepad, "Enabled=0\r\n", true, {false, 0, false}, none, ""},
        {"on in words", notepad, "Enabled=yes\r\n", true, none, {false, 2, true}, "Window=2\r\n"},
        // Every line in its place, after the running choice.
        {"all of them", notepad, "Running=1\r\n", true, none, {true, 2, false},
         "Running=1\r\nRunAs=1\r\nWindow=2\r\nEnabled=0\r\n"},
        {"all of them, kept", notepad, "Running=1\r\nRunAs=1\r\nWindow=1\r\nEnabled=0\r\n", true,
         {true, 1, false}, {true, 1, false}, "Running=1\r\nRunAs=1\r\nWindow=1\r\nEnabled=0\r\n"},
        // Written by hand: the plug-in entry opens unchecked and normal, and
        // even choices set behind the disabled controls are not taken. Being
        // on or off is its own.
        {"a plug-in's", fade, "RunAs=1\r\nWindow=2\r\n", false, none, {true, 2, false}, "Enabled=0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(c.section + c.stored + other + endSection(3));
        LauncherStandIn launcher;
        openEditor();
        selectEntry(0);
        HWND entryDialog = openEntryDialog(control::kEdit, 1);
        ASSERT_NE(entryDialog, nullptr);
        HWND runAs = GetDlgItem(entryDialog, control::kRunAs);
        HWND window = GetDlgItem(entryDialog, control::kWindow);
        HWND enabled = GetDlgItem(entryDialog, control::kEnabled);
        EXPECT_EQ(windowText(runAs), "管理者として実行(&R)");
        EXPECT_EQ(windowText(enabled), "有効(&N)");
        EXPECT_EQ(comboRows(window), (std::vector<std::string>{"通常", "最小化", "最大化"}));
        EXPECT_EQ(IsWindowEnabled(runAs) != FALSE, c.fileChoices);
        EXPECT_EQ(IsWindowEnabled(window) != FALSE, c.fileChoices);
        EXPECT_TRUE(IsWindowEnabled(enabled));
        EXPECT_EQ(isChecked(runAs), c.shown.runAs);
        EXPECT_EQ(shownComboRow(window), c.shown.window);
        EXPECT_EQ(isChecked(enabled), c.shown.enabled);
        setChecked(entryDialog, control::kRunAs, c.chosen.runAs);
        chooseComboRow(entryDialog, control::kWindow, c.chosen.window);
        setChecked(entryDialog, control::kEnabled, c.chosen.enabled);
        ASSERT_TRUE(pressEntryOk(entryDialog));
        const std::string saved = c.section + c.saved + other + endSection(3);
        EXPECT_EQ(settings(), saved);
        EXPECT_EQ(launcher.reloads(), 1);
        closeEditor();
        EXPECT_EQ(settings(), saved);

        // Read back, the dialog shows what was saved.
        openEditor();
        selectEntry(0);
        entryDialog = openEntryDialog(control::kEdit, 1);
        ASSERT_NE(entryDialog, nullptr);
        EXPECT_EQ(isChecked(GetDlgItem(entryDialog, control::kRunAs)), c.fileChoices && c.chosen.runAs);
        EXPECT_EQ(shownComboRow(GetDlgItem(entryDialog, control::kWindow)), c.fileChoices ? c.chosen.window : 0);
        EXPECT_EQ(isChecked(GetDlgItem(entryDialog, control::kEnabled)), c.chosen.enabled);
        ASSERT_TRUE(pressEntryOk(entryDialog));
        closeEditor();
        EXPECT_EQ(settings(), saved);
    }

    // A new entry opens on, normal, not as administrator, whatever the
    // entry before it chose. Its run-as and window choices go with the file
    // mode: a look at the plug-ins and back finds them as the user left
    // them, and an entry saved as a plug-in takes neither.
    writeSettings(notepad + "RunAs=1\r\nWindow=2\r\nEnabled=0\r\n" + endSection(2));
    openEditor();
    HWND entryDialog = openEntryDialog(control::kAdd, 2);
    ASSERT_NE(entryDialog, nullptr);
    HWND runAs = GetDlgItem(entryDialog, control::kRunAs);
    HWND window = GetDlgItem(entryDialog, control::kWindow);
    EXPECT_FALSE(isChecked(runAs));
    EXPECT_TRUE(IsWindowEnabled(runAs));
    EXPECT_EQ(shownComboRow(window), 0);
    EXPECT_TRUE(isChecked(GetDlgItem(entryDialog, control::kEnabled)));
    SendMessageA(GetDlgItem(entryDialog, control::kHotkey), HKM_SETHOTKEY, MAKEWORD('P', 2), 0);
    setChecked(entryDialog, control::kRunAs, true);
    chooseComboRow(entryDialog, control::kWindow, 1);
    SendMessageA(GetDlgItem(entryDialog, control::kPluginRadio), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(runAs));
    EXPECT_FALSE(isChecked(runAs));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ(shownComboRow(window), 0);
    SendMessageA(GetDlgItem(entryDialog, control::kFileRadio), BM_CLICK, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(runAs));
    EXPECT_TRUE(isChecked(runAs)) << "the choice made is kept";
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_EQ(shownComboRow(window), 1) << "the choice made is kept";
    SendMessageA(GetDlgItem(entryDialog, control::kPluginRadio), BM_CLICK, 0, 0);
    chooseRow(entryDialog, control::kPluginList, rowOf(GetDlgItem(entryDialog, control::kPluginList), kNormalName));
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(settings(), notepad + "RunAs=1\r\nWindow=2\r\nEnabled=0\r\n" +
                              entrySection(2, "P", 2, "Plugins\\Normal.exe", kNormalName) + endSection(3));
    closeEditor();
}

// The letter after the '&' of a control's text, upper case; 0 for none.
// The dialog's mnemonics are ASCII letters and digits.
char mnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const char letter = text[i + 1];
        return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    return 0;
}

// Every field of the dialog is reached from the keyboard: Alt with the
// letter of a label's mnemonic, pressed as the user presses it, puts the
// focus in the field after that label, the drop-downs included; no two
// controls of the dialog share a letter.
TEST_F(EditorTest, AltWithALabelsLetterFocusesItsFieldAndNoLetterIsShared) {
    writeSettings(entrySection(1, "N", 0, "notepad.exe", "メモ帳") + endSection(2));
    openEditor();
    selectEntry(0);
    HWND entryDialog = openEntryDialog(control::kEdit, 1);
    ASSERT_NE(entryDialog, nullptr);

    std::string letters;
    for (HWND child = GetWindow(entryDialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const char letter = mnemonicOf(windowText(child));
        if (letter == 0) continue;
        EXPECT_EQ(letters.find(letter), std::string::npos) << letter << " twice, in " << windowText(child);
        letters += letter;
    }

    struct Case {
        char letter;
        int field;
    } cases[] = {
        {'K', control::kHotkey}, {'T', control::kTitle}, {'F', control::kFile},       {'D', control::kDir},
        {'C', control::kParam},  {'S', control::kRunning}, {'W', control::kWindow},
    };
    ForegroundWindow dummy;  // makes the switch to the editor a real one
    ASSERT_TRUE(waitUntil([&] {
        SetForegroundWindow(entryDialog);
        return GetForegroundWindow() == entryDialog;
    }));
    HWND ok = GetDlgItem(entryDialog, control::kOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Alt+") + c.letter);
        // From a button: in the hotkey field Alt with a letter is a key to take.
        SendMessageA(entryDialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
        ASSERT_TRUE(waitUntil([&] { return focusedWindow(entryDialog) == ok; }, 2000));
        pressKeys({VK_MENU, static_cast<WORD>(c.letter)});
        HWND field = GetDlgItem(entryDialog, c.field);
        EXPECT_TRUE(waitUntil([&] { return focusedWindow(entryDialog) == field; }, 2000))
            << "the focus is on control " << GetDlgCtrlID(focusedWindow(entryDialog));
    }
    ASSERT_TRUE(pressEntryOk(entryDialog));
    closeEditor();
}

// Choices written by hand under a plug-in entry are none of the file's:
// turned into a file, the entry offers the file's choices as a new entry
// does, and O.K. writes none that the user did not make.
TEST_F(PluginEntryTest, APluginEntryTurnedIntoAFileTakesNoneOfItsHandWrittenChoices) {
    writeSettings(entrySection(1, "F", 2, "Plugins\\Fade60.exe", "半透明") + "Running=1\r\nRunAs=1\r\nWindow=2\r\n" +
                  endSection(2));
    openEditor();
    selectEntry(0);
    HWND entryDialog = openEntryDialog(control::kEdit, 1);
    ASSERT_NE(entryDialog, nullptr);
    SendMessageA(GetDlgItem(entryDialog, control::kFileRadio), BM_CLICK, 0, 0);
    HWND runAs = GetDlgItem(entryDialog, control::kRunAs);
    HWND window = GetDlgItem(entryDialog, control::kWindow);
    EXPECT_TRUE(IsWindowEnabled(runAs));
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_FALSE(isChecked(runAs));
    EXPECT_EQ(shownComboRow(window), 0);
    EXPECT_EQ(shownComboRow(GetDlgItem(entryDialog, control::kRunning)), 0);
    setText(GetDlgItem(entryDialog, control::kFile), "notepad.exe");
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(settings(), entrySection(1, "F", 2, "notepad.exe", "半透明") + endSection(2));
    closeEditor();
}

// A file of an older release, with none of the newer keys: opening an
// entry and pressing O.K. without choosing anything leaves every byte.
TEST_F(EditorTest, AnOlderThirtyEntryFileStaysByteForByteWhenNothingIsChosen) {
    std::string before;
    for (int n = 1; n <= 30; ++n) before += numberedEntry(n, n) + (n == 9 ? "Running=2\r\n" : "");
    before += endSection(31);
    writeSettings(before);
    LauncherStandIn launcher;
    openEditor();
    ASSERT_EQ(entryCount(), 30);
    for (int index : {0, 8, 29}) {
        SCOPED_TRACE(index);
        selectEntry(index);
        HWND entryDialog = openEntryDialog(control::kEdit, index + 1);
        ASSERT_NE(entryDialog, nullptr);
        ASSERT_TRUE(pressEntryOk(entryDialog));
        EXPECT_EQ(settings(), before);
    }
    EXPECT_EQ(launcher.reloads(), 3);
    closeEditor();
    EXPECT_EQ(settings(), before);
}

// Every key of a section stays with its entry: when another entry changes,
// and when an entry above is deleted and the sections move up. The section
// where the table now ends loses the choices of the entry that stood there,
// which would otherwise come back with the next entry saved there.
TEST_F(EditorTest, EveryKeyOfASectionStaysWithItsEntryThroughChangesAndDeletes) {
    const std::string all = "Running=2\r\nRunAs=1\r\nWindow=1\r\nEnabled=0\r\n";
    const std::string some = "RunAs=1\r\nWindow=2\r\n";
    auto entry = [](int n, int number) { return numberedEntry(n, number); };
    writeSettings(entry(1, 1) + "Window=2\r\n" + entry(2, 2) + all + entry(3, 3) + entry(4, 4) + some +
                  endSection(5));
    LauncherStandIn launcher;
    openEditor();
    ASSERT_EQ(entryCount(), 4);

    selectEntry(2);
    HWND entryDialog = openEntryDialog(control::kEdit, 3);
    ASSERT_NE(entryDialog, nullptr);
    setText(GetDlgItem(entryDialog, control::kTitle), "新");
    ASSERT_TRUE(pressEntryOk(entryDialog));
    const std::string third = entrySection(3, "C", 0, "f3.exe", "新");
    EXPECT_EQ(settings(), entry(1, 1) + "Window=2\r\n" + entry(2, 2) + all + third + entry(4, 4) + some +
                              endSection(5));

    selectEntry(0);
    SendMessageA(mainDialog, WM_COMMAND, control::kDelete, 0);
    ASSERT_TRUE(launcher.waitForReloads(2, scaled(5000)));
    EXPECT_EQ(settings(), entry(1, 2) + all + entrySection(2, "C", 0, "f3.exe", "新") + entry(3, 4) + some +
                              emptiedSection(4, 4) + endSection(5));

    // Deleting the entry with every choice moves the others up past it.
    selectEntry(0);
    SendMessageA(mainDialog, WM_COMMAND, control::kDelete, 0);
    ASSERT_TRUE(launcher.waitForReloads(3, scaled(5000)));
    const std::string after = entrySection(1, "C", 0, "f3.exe", "新") + entry(2, 4) + some +
                              emptiedSection(3, 4) + emptiedSection(4, 4) + endSection(5);
    EXPECT_EQ(settings(), after);
    closeEditor();
    EXPECT_EQ(settings(), after);
}

// A file written before the choice existed: a choice made for one of its
// thirty entries adds that one line, and every other byte stays.
TEST_F(EditorTest, AChoiceForOneOfThirtyOlderEntriesAddsOneLineAndKeepsTheRest) {
    std::string before, after;
    for (int n = 1; n <= 30; ++n) {
        before += numberedEntry(n, n);
        after += numberedEntry(n, n) + (n == 17 ? "Running=1\r\n" : "");
    }
    before += endSection(31);
    after += endSection(31);
    writeSettings(before);
    openEditor();
    ASSERT_EQ(entryCount(), 30);
    selectEntry(16);
    HWND entryDialog = openEntryDialog(control::kEdit, 17);
    ASSERT_NE(entryDialog, nullptr);
    EXPECT_EQ(shownComboRow(GetDlgItem(entryDialog, control::kRunning)), 0);
    chooseComboRow(entryDialog, control::kRunning, 1);
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(settings(), after);

    // Deleting an entry before it moves the choice with its entry: the
    // section it leaves loses the line.
    selectEntry(0);
    SendMessageA(mainDialog, WM_COMMAND, control::kDelete, 0);
    std::string moved;
    for (int entry = 2; entry <= 30; ++entry) {
        moved += numberedEntry(entry - 1, entry) + (entry == 17 ? "Running=1\r\n" : "");
    }
    EXPECT_EQ(settings(), moved + emptiedSection(30, 30) + endSection(31));
    closeEditor();
}

// The settings file gives back 1023 characters of a value (its reader's
// buffer holds 1024 with the terminator): a longer text would come back
// cut, and a cut path names another file.
TEST_F(EditorTest, APathTooLongForItsBufferIsRefusedNotCut) {
    const std::string file = entrySection(1, "N", 0, "notepad.exe", "メモ帳") + endSection(2);
    writeSettings(file);
    openEditor();
    selectEntry(0);
    HWND entryDialog = openEntryDialog(control::kEdit, 1);
    ASSERT_NE(entryDialog, nullptr);
    // 1024 characters: cut to 1023 it would name another file.
    const std::string longPath = "C:\\" + std::string(1017, 'x') + ".exe";
    struct Case {
        int field;
        std::string text;
    } cases[] = {{control::kFile, longPath}, {control::kDir, std::string(1024, 'd')},
                 {control::kParam, std::string(1100, 'p')}, {control::kTitle, std::string(1024, 't')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        HWND edit = GetDlgItem(entryDialog, c.field);
        std::string before = windowText(edit);
        setText(edit, c.text);
        EXPECT_FALSE(pressEntryOk(entryDialog));
        MessageBoxSeen box = waitForMessageBox(editor.id());
        ASSERT_TRUE(box.found()) << "a long text was taken";
        EXPECT_EQ(box.caption, "エラー");
        closeMessageBox(box);
        setText(edit, before);
    }
    // 1023 characters fit, and come back whole.
    const std::string fitting = "C:\\" + std::string(1016, 'x') + ".exe";
    setText(GetDlgItem(entryDialog, control::kFile), fitting);
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(settings(), entrySection(1, "N", 0, fitting, "メモ帳") + endSection(2));
    closeEditor();
    openEditor();
    selectEntry(0);
    entryDialog = openEntryDialog(control::kEdit, 1);
    ASSERT_NE(entryDialog, nullptr);
    EXPECT_EQ(windowText(GetDlgItem(entryDialog, control::kFile)), fitting);
    ASSERT_TRUE(pressEntryOk(entryDialog));
    closeEditor();
}

// Values as long as the file gives back must stay editable, and are kept
// whole.
TEST_F(EditorTest, LongStoredValuesTheUserLeftAloneAreKeptWhole) {
    const std::string longFile = "C:\\" + std::string(1016, 'f') + ".exe";  // 1023 characters
    const std::string longParam(1023, 'p');
    writeSettings(entrySection(1, "N", 0, longFile, "old", "", longParam) + endSection(2));
    openEditor();
    selectEntry(0);
    HWND entryDialog = openEntryDialog(control::kEdit, 1);
    ASSERT_NE(entryDialog, nullptr);
    setText(GetDlgItem(entryDialog, control::kTitle), "new");
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_FALSE(waitForMessageBox(editor.id(), 200).found()) << "an unchanged long value was refused";
    EXPECT_EQ(settings(), entrySection(1, "N", 0, longFile, "new", "", longParam) + endSection(2));

    // Made longer by the user, a text is refused as ever.
    selectEntry(0);
    entryDialog = openEntryDialog(control::kEdit, 1);
    ASSERT_NE(entryDialog, nullptr);
    setText(GetDlgItem(entryDialog, control::kParam), std::string(1024, 'q'));
    EXPECT_FALSE(pressEntryOk(entryDialog));
    MessageBoxSeen box = waitForMessageBox(editor.id());
    ASSERT_TRUE(box.found()) << "a long text the user typed was taken";
    closeMessageBox(box);
    setText(GetDlgItem(entryDialog, control::kParam), longParam);
    ASSERT_TRUE(pressEntryOk(entryDialog));
    EXPECT_EQ(settings(), entrySection(1, "N", 0, longFile, "new", "", longParam) + endSection(2));
    closeEditor();
}

TEST_F(EditorTest, ALibraryEntryIsReadWithoutRunningItsCode) {
    const std::string library = testProgramsFolder() + "\\editor_tripwire.dll";
    // The tripwire works: loading the library normally leaves its mark.
    {
        TempFolder scratch{"tripwire"};
        std::string copy = scratch.file("t.dll");
        copyFileOrFail(library, copy);
        HMODULE loaded = LoadLibraryA(copy.c_str());
        ASSERT_NE(loaded, nullptr);
        FreeLibrary(loaded);
        EXPECT_TRUE(fileExists(copy + ".ran"));
    }
    install(library, "Plugins\\Trip.dll");
    writeSettings(entrySection(1, "T", 0, "Plugins\\Trip.dll", "") + endSection(2));
    TempFolder elsewhere{"elsewhere"};
    openEditor(elsewhere.path());
    selectEntry(0);
    HWND entryDialog = openEntryDialog(control::kEdit, 1);
    ASSERT_NE(entryDialog, nullptr);
    // Its strings were read: it opens as the plug-in it declares itself to be.
    std::vector<std::string> rows = listRows(GetDlgItem(entryDialog, control::kPluginList));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "現在の設定 (仕掛け)");
    ASSERT_TRUE(pressEntryOk(entryDialog));
    closeEditor();
    EXPECT_FALSE(fileExists(folder.file("Plugins\\Trip.dll.ran"))) << "the library's code ran in the editor";
}

}  // namespace
