// Saves that cannot finish: a settings file another program holds, and an
// editor killed in the middle of a save. The file is always the table
// before or the table after, whole; a failed save is said and sends no reload.
#include "editor_fixture.h"

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

using namespace harness;

namespace {

constexpr char kSaveFailedHead[] = "設定ファイルに保存できませんでした。\r\n\r\n";
constexpr char kChangeNotSaved[] =
    "この変更はまだ保存されていません。\r\n次の変更のときか、設定を閉じるときにもう一度保存します。";
// The editor's words where the system has none: a file with a second name,
// a link to a file that is missing.
constexpr char kSeveralNamesReason[] =
    "このファイルには別の名前 (ハードリンク) もあります。保存するとその名前だけが古い設定のまま残るため、"
    "保存しません。リンクをやめて一つのファイルにしてください。";
constexpr char kLinkTargetMissingReason[] =
    "このファイルはリンクですが、その指す先のファイルが見つからないか、名前を調べられません。";
constexpr char kCloseUnsaved[] =
    "このまま閉じると、保存されていない変更は失われます。\r\n設定画面に戻りますか？";

// The copies a save writes into (qzt*.tmp) lying in folder, by name.
std::vector<std::string> saveCopiesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\qzt*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// Another program has the file open for reading and shares it for reading
// only, as an editor or a backup tool may. (Wine lets root write a file
// whose read-only attribute is set, so a held file is what stops a save here.)
class HeldFile {
public:
    // share FILE_SHARE_READ: others may still read it; 0: not even that.
    explicit HeldFile(const std::string& path, DWORD share = FILE_SHARE_READ)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {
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
    std::vector<std::string> saveCopies() { return saveCopiesIn(folder.path()); }

    // Starts an editor and waits for its main dialog, which comes only once
    // the table is loaded without a warning; true when it lists count entries.
    bool openReadingEditor(int count) {
        startEditor();
        mainDialog = waitForMainDialog();
        return mainDialog != nullptr && entryCount() == count;
    }

    // A save begins with the copy it writes into, beside the settings file.
    bool waitForSaveToBegin() {
        DWORD start = GetTickCount();
        while (saveCopies().empty()) {
            if (GetTickCount() - start > scaled(10000)) return false;
            Sleep(1);
        }
        return true;
    }

    // The box of a failed save: the file, the system's reason, then consequence.
    void expectSaveFailedBox(const MessageBoxSeen& box, const std::string& consequence,
                             std::vector<DWORD> reasons = {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED}) {
        std::vector<std::string> texts;
        for (DWORD error : reasons) texts.push_back(systemText(error));
        expectSaveFailedBoxSaying(box, consequence, texts);
    }

    // Deletes the first entry; its save must fail with the box giving reason.
    void deleteFirstEntryRefused(const std::string& reason) {
        selectEntry(0);
        PostMessageA(mainDialog, WM_COMMAND, control::kDelete, 0);
        MessageBoxSeen box = waitForMessageBox(editor.id());
        expectSaveFailedBoxSaying(box, kChangeNotSaved, {reason});
        closeMessageBox(box);
    }

    void expectSaveFailedBoxSaying(const MessageBoxSeen& box, const std::string& consequence,
                                   const std::vector<std::string>& reasons) {
        ASSERT_TRUE(box.found()) << "the failed save said nothing";
        EXPECT_EQ(box.caption, "エラー");
        std::string head = kSaveFailedHead + settingsPath() + "\r\n";
        std::string tail = "\r\n\r\n" + consequence;
        ASSERT_GT(box.text.size(), head.size() + tail.size()) << box.text;
        EXPECT_EQ(box.text.substr(0, head.size()), head) << box.text;
        EXPECT_EQ(box.text.substr(box.text.size() - tail.size()), tail) << box.text;
        std::string reason = box.text.substr(head.size(), box.text.size() - head.size() - tail.size());
        bool known = false;
        for (const std::string& text : reasons) known = known || reason == text;
        EXPECT_TRUE(known) << "not the reason expected: " << reason;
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
        EXPECT_TRUE(saveCopies().empty()) << "the copy of a failed save was left behind";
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

// A virus scanner or a synchronising client holds the file for a moment.
TEST_F(SaveTest, AHoldReleasedWithinASecondDelaysTheSaveWithoutAWord) {
    writeSettings(numberedEntries(1, 4) + endSection(5));
    LauncherStandIn launcher;
    openEditor();
    HeldFile held(settingsPath());
    selectEntry(0);
    PostMessageA(mainDialog, WM_COMMAND, control::kDelete, 0);
    // Watched on the disk: the editor answers no message while it saves.
    ASSERT_TRUE(waitForSaveToBegin());
    // Not scaled: the editor's own retries are what this measures.
    Sleep(200);
    held.release();
    EXPECT_TRUE(launcher.waitForReloads(1, scaled(5000)));
    EXPECT_FALSE(waitForMessageBox(editor.id(), 300).found()) << waitForMessageBox(editor.id(), 1).text;
    EXPECT_EQ(settings(), numberedEntries(2, 4) + emptiedSection(4, 4) + endSection(5));
    closeEditor();
}

// The replaced file's attributes stay; a read-only one is never replaced.
TEST_F(SaveTest, TheSettingsFileKeepsItsAttributesAndReadOnlyIsRespected) {
    const std::string before = numberedEntries(1, 2) + endSection(3);
    const std::string after = numberedEntries(2, 2) + emptiedSection(2, 2) + endSection(3);
    struct Case {
        const char* what;
        DWORD attributes;
        bool saved;
    } cases[] = {
        {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, true},
        {"read-only", FILE_ATTRIBUTE_READONLY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFileAttributesA(settingsPath().c_str(), FILE_ATTRIBUTE_NORMAL);
        writeSettings(before);
        ASSERT_TRUE(SetFileAttributesA(settingsPath().c_str(), c.attributes));
        LauncherStandIn launcher;
        openEditor();
        selectEntry(0);
        PostMessageA(mainDialog, WM_COMMAND, control::kDelete, 0);
        if (c.saved) {
            EXPECT_TRUE(launcher.waitForReloads(1, scaled(5000)));
            EXPECT_FALSE(waitForMessageBox(editor.id(), 300).found());
        } else {
            MessageBoxSeen box = waitForMessageBox(editor.id());
            expectSaveFailedBox(box, kChangeNotSaved, {ERROR_FILE_READ_ONLY});
            closeMessageBox(box);
            EXPECT_EQ(launcher.reloads(), 0);
        }
        EXPECT_EQ(settings(), c.saved ? after : before);
        EXPECT_EQ(GetFileAttributesA(settingsPath().c_str()) & (c.attributes | FILE_ATTRIBUTE_HIDDEN |
                                                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY),
                  c.attributes);
        // Closing without saving: No to the question a read-only file brings.
        PostMessageA(mainDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        if (!c.saved) pressMessageBoxButton(waitForMessageBox(editor.id()), IDNO);
        EXPECT_EQ(editor.waitForExit(5000), 0u);
    }
    SetFileAttributesA(settingsPath().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The folder's bytes of a file's access list (empty when it cannot be read).
std::string permissionsOf(const std::string& path) {
    DWORD needed = 0;
    GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<char> descriptor(needed + 1);
    BOOL present = FALSE, defaulted = FALSE;
    ACL* list = nullptr;
    if (needed == 0 ||
        !GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed) ||
        !GetSecurityDescriptorDacl(descriptor.data(), &present, &list, &defaulted) || !present || list == nullptr)
        return "";
    return std::string(reinterpret_cast<const char*>(list), list->AclSize);
}

// Permissions set by hand: everyone may do everything, nothing inherited.
bool setPermissionsByHand(const std::string& path) {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return false;
    char listBytes[256];
    ACL* list = reinterpret_cast<ACL*>(listBytes);
    SECURITY_DESCRIPTOR descriptor;
    bool set = InitializeAcl(list, sizeof listBytes, ACL_REVISION) &&
               AddAccessAllowedAce(list, ACL_REVISION, FILE_ALL_ACCESS, everyone) &&
               InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
               SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE) &&
               SetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, &descriptor);
    FreeSid(everyone);
    return set;
}

// Users keep the settings in a synchronised folder and link them: a save
// writes the file the link points to, so the link stays a link, and that
// file keeps the permissions it was given by hand.
TEST_F(SaveTest, ASaveThroughASymbolicLinkWritesItsTargetAndTheLinkStays) {
    CreateDirectoryA(folder.file("synced").c_str(), nullptr);
    const std::string target = folder.file("synced\\orvex.ini");
    const std::string before = numberedEntries(1, 3) + endSection(4);
    const std::string after = numberedEntries(2, 3) + emptiedSection(3, 3) + endSection(4);
    writeFile(target, before);
    ASSERT_TRUE(makeSymbolicLink(settingsPath(), target)) << "no symbolic link could be made here";
    writeFile(folder.file("synced\\fresh.ini"), "");
    ASSERT_TRUE(setPermissionsByHand(target));
    const std::string permissions = permissionsOf(target);
    ASSERT_NE(permissions, "");
    ASSERT_NE(permissions, permissionsOf(folder.file("synced\\fresh.ini"))) << "not set apart from the folder's";
    LauncherStandIn launcher;
    openEditor();
    selectEntry(0);
    PostMessageA(mainDialog, WM_COMMAND, control::kDelete, 0);
    EXPECT_TRUE(launcher.waitForReloads(1, scaled(5000)));
    EXPECT_FALSE(waitForMessageBox(editor.id(), 300).found());
    EXPECT_EQ(readFile(target), after);
    EXPECT_EQ(finalPathOf(settingsPath()), target) << "the link became a file of its own";
    EXPECT_EQ(permissionsOf(target), permissions);
    EXPECT_TRUE(saveCopiesIn(folder.file("synced")).empty());
    EXPECT_TRUE(saveCopies().empty());
    closeEditor();
    EXPECT_EQ(readFile(target), after);
    EXPECT_EQ(finalPathOf(settingsPath()), target);
}

// A target that cannot be written fails the save like any file; the link
// and the target stay as they were. (Wine lets root write a read-only file,
// so the editor's own refusal of one, and a hold, are what stop it here.)
TEST_F(SaveTest, ALinkWhoseTargetCannotBeWrittenFailsTheSaveAndChangesNothing) {
    CreateDirectoryA(folder.file("synced").c_str(), nullptr);
    const std::string target = folder.file("synced\\orvex.ini");
    const std::string before = numberedEntries(1, 3) + endSection(4);
    struct Case {
        const char* what;
        bool readOnly;
        std::vector<DWORD> reasons;
    } cases[] = {
        {"read-only target", true, {ERROR_FILE_READ_ONLY}},
        {"target held by another program", false, {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED}},
    };
    writeFile(target, before);
    ASSERT_TRUE(makeSymbolicLink(settingsPath(), target)) << "no symbolic link could be made here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        writeFile(target, before);
        if (c.readOnly) ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
        LauncherStandIn launcher;
        openEditor();
        {
            std::unique_ptr<HeldFile> held;
            if (!c.readOnly) held.reset(new HeldFile(target));
            selectEntry(0);
            PostMessageA(mainDialog, WM_COMMAND, control::kDelete, 0);
            MessageBoxSeen box = waitForMessageBox(editor.id());
            expectSaveFailedBox(box, kChangeNotSaved, c.reasons);
            closeMessageBox(box);
        }
        EXPECT_EQ(launcher.reloads(), 0);
        EXPECT_EQ(readFile(target), before);
        EXPECT_EQ(finalPathOf(settingsPath()), target) << "the link became a file of its own";
        EXPECT_TRUE(saveCopiesIn(folder.file("synced")).empty());
        EXPECT_TRUE(saveCopies().empty());
        // Closing without saving: No to the question the unsaved change brings.
        SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        HeldFile held(target);
        PostMessageA(mainDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        pressMessageBoxButton(waitForMessageBox(editor.id()), IDNO);
        EXPECT_EQ(editor.waitForExit(5000), 0u);
        held.release();
        EXPECT_EQ(readFile(target), before);
    }
}

// A file with a second name (a hard link, which needs no administrator):
// renaming a copy over one name would leave the other with the old table
// for good. The save refuses and says why; both names keep the old table.
TEST_F(SaveTest, AFileWithASecondNameIsNotSavedAndBothNamesKeepTheOldTable) {
    CreateDirectoryA(folder.file("synced").c_str(), nullptr);
    const std::string other = folder.file("synced\\orvex.ini");
    const std::string before = numberedEntries(1, 3) + endSection(4);
    writeSettings(before);
    ASSERT_TRUE(CreateHardLinkA(other.c_str(), settingsPath().c_str(), nullptr));
    LauncherStandIn launcher;
    openEditor();
    deleteFirstEntryRefused(kSeveralNamesReason);
    EXPECT_EQ(launcher.reloads(), 0);
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(readFile(other), before);
    EXPECT_TRUE(saveCopies().empty());
    // Still one file under two names: a write through one shows in the other.
    writeSettings(before + "; one file\r\n");
    EXPECT_EQ(readFile(other), before + "; one file\r\n");
    PostMessageA(mainDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    pressMessageBoxButton(waitForMessageBox(editor.id()), IDNO);
    EXPECT_EQ(editor.waitForExit(5000), 0u);
}

// A link whose file is gone (a synchronising client between deleting and
// writing it, a folder not yet mounted): the save fails and the link stays
// a link, so that once the file is back the link finds it.
TEST_F(SaveTest, ALinkToAMissingFileFailsTheSaveAndStaysALink) {
    CreateDirectoryA(folder.file("synced").c_str(), nullptr);
    const std::string target = folder.file("synced\\orvex.ini");
    const std::string before = numberedEntries(1, 3) + endSection(4);
    writeFile(target, before);
    ASSERT_TRUE(makeSymbolicLink(settingsPath(), target)) << "no symbolic link could be made here";
    LauncherStandIn launcher;
    openEditor();
    ASSERT_TRUE(DeleteFileA(target.c_str()));
    deleteFirstEntryRefused(kLinkTargetMissingReason);
    EXPECT_EQ(launcher.reloads(), 0);
    EXPECT_FALSE(fileExists(target));
    EXPECT_TRUE(saveCopies().empty());
    EXPECT_TRUE(saveCopiesIn(folder.file("synced")).empty());
    // The file comes back: the link still leads to it, and the next save writes it.
    writeFile(target, before);
    EXPECT_EQ(finalPathOf(settingsPath()), target) << "the link became a file of its own";
    closeEditor();
    EXPECT_EQ(readFile(target), numberedEntries(2, 3) + emptiedSection(3, 3) + endSection(4));
    EXPECT_EQ(finalPathOf(settingsPath()), target);
}

// At logon another program may hold the file so that it cannot even be
// read: the editor starts with the defaults, but nothing replaces the file
// until its entries are kept whole beside it.
TEST_F(SaveTest, AFileUnreadableAtStartIsKeptWholeBeforeTheFirstSaveReplacesIt) {
    const std::string before = numberedEntries(1, 10) + endSection(11);
    writeSettings(before);
    LauncherStandIn launcher;
    {
        HeldFile held(settingsPath(), 0);
        startEditor();
        MessageBoxSeen warning = waitForMessageBox(editor.id());
        ASSERT_TRUE(warning.found());
        EXPECT_EQ(warning.text, loadFailedWarning()) << "a copy of a file that could not be read";
        closeMessageBox(warning);
        mainDialog = waitForMainDialog();
        ASSERT_NE(mainDialog, nullptr);
        EXPECT_EQ(entryCount(), 4);
        // Closing cannot save while the file is held: Yes goes back.
        PostMessageA(mainDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        MessageBoxSeen box = waitForMessageBox(editor.id());
        expectSaveFailedBox(box, kCloseUnsaved);
        pressMessageBoxButton(box, IDYES);
        mainDialog = waitForMainDialog();
        ASSERT_NE(mainDialog, nullptr);
        EXPECT_FALSE(fileExists(folder.file("qztamlo.bak")));
    }
    EXPECT_EQ(settings(), before);
    closeEditor();
    EXPECT_EQ(readFile(folder.file("qztamlo.bak")), before);
    EXPECT_EQ(settings(), defaultsOver(10) + "[11]\r\nKey=\r\n");
    EXPECT_EQ(launcher.reloads(), 1);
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
            for (const std::string& name : saveCopies()) DeleteFileA(folder.file(name).c_str());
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
