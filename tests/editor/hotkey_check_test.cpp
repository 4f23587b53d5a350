// The entry dialog asks before it keeps a key the launcher would fail to
// register: one another entry has, or one another program holds. "No" goes
// back to the hotkey field with nothing stored; "Yes" keeps the key.
#include "editor_fixture.h"

#include <commctrl.h>

#include <memory>

using namespace harness;

namespace {

// A combination another program holds, here the test itself, while it lives.
class HeldHotkey {
public:
    HeldHotkey(UINT modifiers, UINT key) : held_(RegisterHotKey(nullptr, kId, modifiers, key) != FALSE) {}
    ~HeldHotkey() {
        if (held_) UnregisterHotKey(nullptr, kId);
    }
    bool held() const { return held_; }

private:
    static constexpr int kId = 0x5252;
    bool held_;
};

TEST_F(EditorTest, AKeyTheLauncherWouldFailToRegisterIsAskedAboutBeforeAnythingIsSaved) {
    const std::string n = entrySection(1, "N", 0, "notepad.exe", "メモ帳");
    const std::string m = entrySection(2, "M", 2, "notepad.exe", "");
    struct Case {
        const char* what;
        std::string before;
        int command;  // Add, or Edit of entry number
        int number;
        std::vector<WORD> keys;  // typed into the hotkey field; none keeps the entry's key
        UINT heldModifiers;      // held by another program when heldKey is not 0
        UINT heldKey;
        bool launcherRuns;
        std::string question;  // "" for none
        std::string after;     // the file once the key is kept
        int switchTo = -1;     // the entry is switched off (0) or on (1) before O.K.
    } cases[] = {
        {"held by another program", n + endSection(2), control::kAdd, 2, {VK_CONTROL, 'Q'},
         MOD_WIN | MOD_CONTROL, 'Q', true, takenKeyQuestion(),
         n + entrySection(2, "Q", 2, "q.exe", "題") + endSection(3)},
        {"another entry's", n + m + endSection(3), control::kAdd, 3, {VK_CONTROL, 'M'}, 0, 0, true,
         sameKeyQuestion(2), n + m + entrySection(3, "M", 2, "q.exe", "題") + endSection(4)},
        // Wine's field never reports the extended-key flag: the typed arrow
        // is stored as 0, and 8 names no modifier, so the two are one.
        {"another entry's, with the extended-key flag", entrySection(1, "#37", 8, "left.exe", "") + endSection(2),
         control::kAdd, 2, {VK_LEFT}, 0, 0, true, sameKeyQuestion(1),
         entrySection(1, "#37", 8, "left.exe", "") + entrySection(2, "#37", 0, "q.exe", "題") + endSection(3)},
        {"another entry's, taken by an edited entry", n + m + endSection(3), control::kEdit, 1, {VK_CONTROL, 'M'},
         0, 0, true, sameKeyQuestion(2), entrySection(1, "M", 2, "notepad.exe", "題") + m + endSection(3)},
        // The entry's own key counts as the launcher's only while a launcher runs.
        {"its own, held elsewhere with no launcher", entrySection(1, "Q", 0, "q.exe", "") + endSection(2),
         control::kEdit, 1, {}, MOD_WIN, 'Q', false, takenKeyQuestion(),
         entrySection(1, "Q", 0, "q.exe", "題") + endSection(2)},
        {"its own, held as a running launcher holds it", entrySection(1, "Q", 0, "q.exe", "") + endSection(2),
         control::kEdit, 1, {}, MOD_WIN, 'Q', true, "", entrySection(1, "Q", 0, "q.exe", "題") + endSection(2)},
        {"free", n + endSection(2), control::kAdd, 2, {VK_CONTROL, 'F'}, 0, 0, true, "",
         n + entrySection(2, "F", 2, "q.exe", "題") + endSection(3)},
        // Only Windows+L alone locks the screen.
        {"Ctrl+Windows+L", n + endSection(2), control::kAdd, 2, {VK_CONTROL, 'L'}, 0, 0, true, "",
         n + entrySection(2, "L", 2, "q.exe", "題") + endSection(3)},
        // The launcher registers no key of an entry that is off: such an
        // entry shares its key with any other, and leaves one another
        // program holds to that program.
        {"another entry's, that one off", n + m + "Enabled=0\r\n" + endSection(3), control::kAdd, 3,
         {VK_CONTROL, 'M'}, 0, 0, true, "",
         n + m + "Enabled=0\r\n" + entrySection(3, "M", 2, "q.exe", "題") + endSection(4)},
        {"another entry's, saved off", n + m + endSection(3), control::kAdd, 3, {VK_CONTROL, 'M'}, 0, 0, true, "",
         n + m + entrySection(3, "M", 2, "q.exe", "題") + "Enabled=0\r\n" + endSection(4), 0},
        {"held by another program, saved off", n + endSection(2), control::kAdd, 2, {VK_CONTROL, 'Q'},
         MOD_WIN | MOD_CONTROL, 'Q', true, "",
         n + entrySection(2, "Q", 2, "q.exe", "題") + "Enabled=0\r\n" + endSection(3), 0},
        // Turned on again, it is checked as any other; a running launcher
        // does not hold the key of an entry that was off.
        {"its own, held elsewhere, turned on",
         entrySection(1, "Q", 0, "q.exe", "") + "Enabled=0\r\n" + endSection(2), control::kEdit, 1, {}, MOD_WIN, 'Q',
         true, takenKeyQuestion(),
         entrySection(1, "Q", 0, "q.exe", "題") + endSection(2), 1},
        {"another entry's, turned on", n + entrySection(2, "N", 0, "n.exe", "") + "Enabled=0\r\n" + endSection(3),
         control::kEdit, 2, {}, 0, 0, true, sameKeyQuestion(1),
         n + entrySection(2, "N", 0, "n.exe", "題") + endSection(3), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(c.before);
        std::unique_ptr<HeldHotkey> held;
        if (c.heldKey != 0) {
            held.reset(new HeldHotkey(c.heldModifiers, c.heldKey));
            ASSERT_TRUE(held->held());
        }
        std::unique_ptr<LauncherStandIn> launcher;
        if (c.launcherRuns) launcher.reset(new LauncherStandIn);
        openEditor();
        if (c.command == control::kEdit) selectEntry(c.number - 1);
        HWND entryDialog = openEntryDialog(c.command, c.number);
        ASSERT_NE(entryDialog, nullptr);
        if (!c.keys.empty()) EXPECT_NE(LOBYTE(typeHotkey(entryDialog, c.keys)), 0);
        HWND title = GetDlgItem(entryDialog, control::kTitle);
        setText(title, "題");
        if (c.command == control::kAdd) setText(GetDlgItem(entryDialog, control::kFile), "q.exe");
        if (c.switchTo >= 0) setChecked(entryDialog, control::kEnabled, c.switchTo == 1);
        // The user ends in another field; "No" brings them back to the key.
        SendMessageA(entryDialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(title), TRUE);

        if (c.question.empty()) {
            ASSERT_TRUE(pressEntryOk(entryDialog)) << "the dialog asked: " << waitForMessageBox(editor.id()).text;
        } else {
            MessageBoxSeen box = pressEntryOkForBox(entryDialog);
            ASSERT_TRUE(box.found()) << "no question";
            EXPECT_EQ(box.caption, "Orvex Fenlo 設定");
            EXPECT_EQ(box.text, c.question);
            pressMessageBoxButton(box, IDNO);
            EXPECT_TRUE(IsWindowVisible(entryDialog));
            HWND field = GetDlgItem(entryDialog, control::kHotkey);
            EXPECT_TRUE(waitUntil([&] { return focusedWindow(entryDialog) == field; }, 2000));
            EXPECT_EQ(settings(), c.before);
            if (launcher) EXPECT_EQ(launcher->reloads(), 0);

            box = pressEntryOkForBox(entryDialog);
            ASSERT_TRUE(box.found()) << "no question the second time";
            pressMessageBoxButton(box, IDYES);
            ASSERT_TRUE(entryDialogEnds(entryDialog));
        }
        EXPECT_EQ(settings(), c.after);
        if (launcher) EXPECT_EQ(launcher->reloads(), 1);
        closeEditor();
    }
}

// Keys no entry can have: Windows locks the screen on Windows+L whatever a
// program registers or hooks, and the launcher sends the mask key (0xE8)
// itself, which would press such an entry. The key cannot be kept, and the
// dialog goes back to the field, for an entry saved off as well: it could
// never be turned on.
TEST_F(EditorTest, KeysNoEntryCanHaveAreRefusedWithAReason) {
    struct Case {
        const char* what;
        WORD key;
        const char* text;
    } cases[] = {
        {"Windows+L", 'L', "Windows + L は画面のロックに使われるため、使用できません。\r\n別のキーを選んでください。"},
        {"the mask key", 0xE8,
         "このキーはランチャーが内部で使用するため、使用できません。\r\n別のキーを選んでください。"},
    };
    const std::string before = entrySection(1, "N", 0, "notepad.exe", "メモ帳") + endSection(2);
    for (const Case& c : cases) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (on ? ", on" : ", off"));
            writeSettings(before);
            LauncherStandIn launcher;
            openEditor();
            HWND entryDialog = nullptr;
            MessageBoxSeen box = addEntryForBox(2, c.key, "q.exe", entryDialog, on);
            ASSERT_TRUE(box.found());
            EXPECT_EQ(box.caption, "Orvex Fenlo 設定");
            EXPECT_EQ(box.text, c.text);
            pressMessageBoxButton(box, IDOK);
            HWND field = GetDlgItem(entryDialog, control::kHotkey);
            EXPECT_TRUE(waitUntil([&] { return focusedWindow(entryDialog) == field; }, 2000));
            EXPECT_EQ(settings(), before);
            EXPECT_EQ(launcher.reloads(), 0);
            // Emptied, the field leaves the table as it was.
            SendMessageA(field, HKM_SETHOTKEY, 0, 0);
            ASSERT_TRUE(pressEntryOk(entryDialog));
            EXPECT_EQ(settings(), before);
            closeEditor();
        }
    }
}

}  // namespace
