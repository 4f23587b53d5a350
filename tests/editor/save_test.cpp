// Saves that cannot finish: a settings file another program holds, and an
// editor killed in the middle of a save. The file is always the table
// before or the table after, whole; a failed save is said and sends no reload.
#include "editor_fixture.h"

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

using namespace harness;

namespace {

constexpr char kSaveFailedHead[] = "設定ファイルに保存できませんでした。\r\n\r\n";
constexpr char kChangeNotSaved[] =
    "この変更はまだ保存されていません。\r\n次の変更のときか、設定を閉じるときにもう一度保存します。";
constexpr char kCloseUnsaved[] =
    "このまま閉じると、保存されていない変更は失われます。\r\n設定画面に戻りますか？";

// Section n as a save that ends the table there leaves it: an empty key,
// the other keys of the entry stored there before.
std::string emptiedSection(int n, int entry) {
    std::string bytes = numberedEntry(n, entry);
    size_t key = bytes.find("Key=") + 4;
    return bytes.erase(key, bytes.find("\r\n", key) - key);
}

std::string systemText(DWORD error) {
    char text[512] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) text[--length] = '\0';
    return text;
}

// Another program has the file open for reading and shares it for reading
// only, as an editor or a backup tool may. (Wine lets root write a file
// whose read-only attribute is set, so a held file is what stops a save here.)
class HeldFile {
public:
    explicit HeldFile(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
    }
    ~HeldFile() { release(); }
    void release() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

class SaveTest : public EditorTest {
protected:
    // Starts an editor and waits for its main dialog, which comes only once
    // the table is loaded without a warning; true when it lists count entries.
    bool openReadingEditor(int count) {
        startEditor();
        mainDialog = waitForMainDialog();
        return mainDialog != nullptr && entryCount() == count;
    }

    // A save begins with the copy it writes into, beside the settings file.
    bool waitForSaveToBegin() {
        std::string copy = folder.file("qztamlo.tmp");
        DWORD start = GetTickCount();
        while (GetFileAttributesA(copy.c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (GetTickCount() - start > scaled(10000)) return false;
            Sleep(1);
        }
        return true;
    }

    // The box of a failed save: the file, the system's reason, then consequence.
    void expectSaveFailedBox(const MessageBoxSeen& box, const std::string& consequence) {
        ASSERT_TRUE(box.found()) << "the failed save said nothing";
        EXPECT_EQ(box.caption, "エラー");
        std::string head = kSaveFailedHead + settingsPath() + "\r\n";
        std::string tail = "\r\n\r\n" + consequence;
        ASSERT_GT(box.text.size(), head.size() + tail.size()) << box.text;
        EXPECT_EQ(box.text.substr(0, head.size()), head) << box.text;
        EXPECT_EQ(box.text.substr(box.text.size() - tail.size()), tail) << box.text;
        std::string reason = box.text.substr(head.size(), box.text.size() - head.size() - tail.size());
        EXPECT_TRUE(reason == systemText(ERROR_SHARING_VIOLATION) || reason == systemText(ERROR_ACCESS_DENIED))
            << "not the system's reason: " << reason;
    }
};

TEST_F(SaveTest, AFailedSaveIsSaidSendsNoReloadAndTheNextSaveWritesEverything) {
    const std::string before = numberedEntries(1, 4) + endSection(5);
    writeSettings(before);
    LauncherStandIn launcher;
    openEditor();
    {
        HeldFile held(settingsPath());
        selectEntry(0);
        PostMessageA(mainDialog, WM_COMMAND, control::kDelete, 0);
        MessageBoxSeen box = waitForMessageBox(editor.id());
        expectSaveFailedBox(box, kChangeNotSaved);
        closeMessageBox(box);
        EXPECT_EQ(entryCount(), 3) << "the list lost the change";
        EXPECT_EQ(settings(), before);
        EXPECT_EQ(launcher.reloads(), 0) << "a reload for a save that failed";
        EXPECT_FALSE(fileExists(folder.file("qztamlo.tmp"))) << "the copy of a failed save was left behind";
    }
    // Released: the next change writes the whole table, the first one included.
    selectEntry(0);
    SendMessageA(mainDialog, WM_COMMAND, control::kDelete, 0);
    EXPECT_FALSE(waitForMessageBox(editor.id(), 300).found());
    EXPECT_EQ(settings(), numberedEntries(3, 4) + emptiedSection(3, 3) + numberedEntry(4, 4) + endSection(5));
    EXPECT_EQ(launcher.reloads(), 1);
    closeEditor();
    EXPECT_EQ(launcher.reloads(), 2);
}

TEST_F(SaveTest, ClosingWithAnUnsavedChangeOffersToStay) {
    const std::string before = numberedEntries(1, 4) + endSection(5);
    writeSettings(before);
    LauncherStandIn launcher;
    openEditor();
    HeldFile held(settingsPath());
    selectEntry(3);
    PostMessageA(mainDialog, WM_COMMAND, control::kDelete, 0);
    closeMessageBox(waitForMessageBox(editor.id()));

    // Yes: back in the editor, the change still there.
    PostMessageA(mainDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    MessageBoxSeen box = waitForMessageBox(editor.id());
    expectSaveFailedBox(box, kCloseUnsaved);
    pressMessageBoxButton(box, IDYES);
    mainDialog = waitForMainDialog();
    ASSERT_NE(mainDialog, nullptr) << "Yes did not return to the editor";
    EXPECT_EQ(entryCount(), 3);

    // No: the editor ends and the file is as it was.
    PostMessageA(mainDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    box = waitForMessageBox(editor.id());
    expectSaveFailedBox(box, kCloseUnsaved);
    pressMessageBoxButton(box, IDNO);
    EXPECT_EQ(editor.waitForExit(5000), 0u);
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(launcher.reloads(), 0);
}

TEST_F(SaveTest, ClosingWithoutAChangeOverAFileThatCannotBeWrittenSaysNothing) {
    const std::string before = numberedEntries(1, 2) + endSection(3);
    writeSettings(before);
    LauncherStandIn launcher;
    openEditor();
    HeldFile held(settingsPath());
    PostMessageA(mainDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(editor.waitForExit(5000), 0u);
    EXPECT_FALSE(waitForMessageBox(editor.id(), 200).found());
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(launcher.reloads(), 0);
}

// One kind of save, from the file before it to the file after it.
struct SaveKind {
    const char* what;
    std::string before;
    std::string after;
    int entriesBefore;
    int entriesAfter;
    // Brings the editor to the moment before the save (may be empty).
    std::function<void()> prepare;
    // Starts the save.
    std::function<void()> start;
};

TEST_F(SaveTest, AnEditorKilledDuringASaveLeavesTheOldOrTheNewTableWhole) {
    // The profile functions leave a value that does not change alone, so the
    // file a close starts from spells Shift in a way the save does not.
    std::string zeros = numberedEntries(1, 30) + endSection(31);
    for (size_t at = 0; (at = zeros.find("Shift=0", at)) != std::string::npos; at += 8) zeros.insert(at + 6, "0");
    HWND addedEntryDialog = nullptr;  // Add types entry 30 of the table into it
    SaveKind kinds[] = {
        {"Delete", numberedEntries(1, 30) + endSection(31),
         numberedEntries(2, 30) + emptiedSection(30, 30) + endSection(31), 30, 29,
         [&] { selectEntry(0); },
         [&] { PostMessageA(mainDialog, WM_COMMAND, control::kDelete, 0); }},
        {"Add", numberedEntries(1, 29) + endSection(30), numberedEntries(1, 30) + endSection(31), 29, 30,
         [&] {
             addedEntryDialog = openEntryDialog(control::kAdd, 30);
             ASSERT_NE(addedEntryDialog, nullptr);
             SendMessageA(GetDlgItem(addedEntryDialog, control::kHotkey), HKM_SETHOTKEY, '3', 0);
             setText(GetDlgItem(addedEntryDialog, control::kFile), "f30.exe");
             setText(GetDlgItem(addedEntryDialog, control::kTitle), "t30");
         },
         [&] { PostMessageA(addedEntryDialog, WM_COMMAND, MAKEWPARAM(control::kOk, BN_CLICKED), 0); }},
        {"close", zeros, numberedEntries(1, 30) + endSection(31), 30, 30, nullptr,
         [&] { PostMessageA(mainDialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    constexpr int kKillsPerKind = 17;
    std::mt19937 random(20261216);
    LauncherStandIn launcher;
    for (SaveKind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // One whole save first: the new table's bytes, and how long a save takes.
        writeSettings(kind.before);
        openEditor();
        if (kind.prepare) kind.prepare();
        if (HasFatalFailure()) return;
        int reloads = launcher.reloads();
        kind.start();
        ASSERT_TRUE(waitForSaveToBegin()) << "no save began";
        auto began = std::chrono::steady_clock::now();
        ASSERT_TRUE(launcher.waitForReloads(reloads + 1, scaled(10000))) << "the save never ended";
        double saveMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        ASSERT_EQ(settings(), kind.after);
        editor.kill();

        int old = 0;
        int fresh = 0;
        std::uniform_real_distribution<double> moment(0.0, saveMs * 1.25);
        writeSettings(kind.before);
        for (int kill = 0; kill < kKillsPerKind; ++kill) {
            // The file left as it was by the kill before is the next editor's
            // start; its main dialog comes only after a warning it did not need.
            ASSERT_TRUE(openReadingEditor(kind.entriesBefore));
            if (kind.prepare) kind.prepare();
            if (HasFatalFailure()) return;
            // A copy left by the kill before was no obstacle to reading; it
            // goes now, so that the next one to appear marks this save.
            DeleteFileA(folder.file("qztamlo.tmp").c_str());
            kind.start();
            ASSERT_TRUE(waitForSaveToBegin()) << "no save began at kill " << kill;
            Sleep(static_cast<DWORD>(moment(random)));
            editor.kill();
            std::string left = settings();
            if (left == kind.before) {
                ++old;
            } else if (left == kind.after) {
                ++fresh;
                // The next editor reads the new table; then back to the old one.
                EXPECT_TRUE(openReadingEditor(kind.entriesAfter));
                editor.kill();
                writeSettings(kind.before);
            } else {
                ADD_FAILURE() << "kill " << kill << " left " << left.size() << " bytes:\n" << left;
                writeSettings(kind.before);
            }
        }
        std::printf("%s: save %.1f ms from the copy to the reload; %d kills left the old table, %d the new one\n", kind.what, saveMs, old, fresh);
    }
}

}  // namespace
