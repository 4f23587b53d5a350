// The two pickers of the entry dialog: the open-file dialog beside the file
// field and the folder browser beside the folder field. What the editor
// hands them is read off the pickers themselves; what they give back is
// read from the fields.
#include "editor_fixture.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <set>

using namespace harness;

namespace {

// Memory in the editor's process. The list view, tree view and open-file
// messages read below carry pointers to records that Windows does not copy
// across processes, so the records and their texts must live over there.
class RemoteMemory {
public:
    RemoteMemory(DWORD pid, SIZE_T size) {
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_ != nullptr) {
            base_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        }
        EXPECT_NE(base_, nullptr) << "no memory in process " << pid;
    }
    ~RemoteMemory() {
        if (base_ != nullptr) VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
        if (process_ != nullptr) CloseHandle(process_);
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    bool ready() const { return base_ != nullptr; }
    LPARAM at(SIZE_T offset) const { return reinterpret_cast<LPARAM>(base_ + offset); }
    void write(SIZE_T offset, const void* data, SIZE_T size) {
        WriteProcessMemory(process_, base_ + offset, data, size, nullptr);
    }
    void read(SIZE_T offset, void* data, SIZE_T size) const {
        ReadProcessMemory(process_, base_ + offset, data, size, nullptr);
    }

private:
    HANDLE process_ = nullptr;
    char* base_ = nullptr;
};

// Where the records and where their texts go in a RemoteMemory block.
constexpr SIZE_T kRecordAt = 0;
constexpr SIZE_T kTextAt = 1024;
constexpr int kTextChars = 1024;
constexpr SIZE_T kRemoteSize = kTextAt + kTextChars * sizeof(wchar_t);

std::string ansiOf(const wchar_t* wide) {
    char text[kTextChars * 2] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

std::string remoteWideText(const RemoteMemory& memory) {
    wchar_t wide[kTextChars] = L"";
    memory.read(kTextAt, wide, sizeof wide - sizeof(wchar_t));
    return ansiOf(wide);
}

// The items of another process's combo box. The ANSI message would come
// back unconverted from Wine, as LB_GETTEXT does: ask for UTF-16.
std::vector<std::string> comboItems(HWND combo) {
    std::vector<std::string> items;
    int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t wide[kTextChars] = L"";
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide));
        items.push_back(ansiOf(wide));
    }
    return items;
}

// The names an open-file dialog lists in its shell view.
std::set<std::string> listedNames(DWORD pid, HWND picker) {
    HWND view = FindWindowExA(picker, nullptr, "SHELLDLL_DefView", nullptr);
    HWND list = view != nullptr ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
    if (list == nullptr) return {"(no shell view)"};
    RemoteMemory memory(pid, kRemoteSize);
    std::set<std::string> names;
    int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count && memory.ready(); ++i) {
        LVITEMW item = {};
        item.iSubItem = 0;
        item.pszText = reinterpret_cast<wchar_t*>(memory.at(kTextAt));
        item.cchTextMax = kTextChars;
        memory.write(kRecordAt, &item, sizeof item);
        memory.write(kTextAt, L"", sizeof(wchar_t));
        SendMessageW(list, LVM_GETITEMTEXTW, i, memory.at(kRecordAt));
        names.insert(remoteWideText(memory));
    }
    return names;
}

// The folder an open-file dialog shows, as a path. The editor's dialog is
// a Unicode one: it writes the path in UTF-16 whichever form of the
// message asks.
std::string folderShown(DWORD pid, HWND picker) {
    RemoteMemory memory(pid, kRemoteSize);
    if (!memory.ready()) return "";
    memory.write(kTextAt, L"", sizeof(wchar_t));
    SendMessageW(picker, CDM_GETFOLDERPATH, kTextChars, memory.at(kTextAt));
    return remoteWideText(memory);
}

std::string treeItemText(RemoteMemory& memory, HWND tree, HTREEITEM item) {
    TVITEMW record = {};
    record.mask = TVIF_HANDLE | TVIF_TEXT;
    record.hItem = item;
    record.pszText = reinterpret_cast<wchar_t*>(memory.at(kTextAt));
    record.cchTextMax = kTextChars;
    memory.write(kRecordAt, &record, sizeof record);
    memory.write(kTextAt, L"", sizeof(wchar_t));
    SendMessageW(tree, TVM_GETITEMW, 0, memory.at(kRecordAt));
    return remoteWideText(memory);
}

HTREEITEM treeItem(HWND tree, UINT which, HTREEITEM from = nullptr) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, which, reinterpret_cast<LPARAM>(from)));
}

// The names of a folder browser's selected item and of every item above
// it, the top one first; empty when no item is selected.
std::vector<std::string> selectedChain(DWORD pid, HWND browser) {
    HWND tree = FindWindowExA(browser, nullptr, WC_TREEVIEWA, nullptr);
    std::vector<std::string> chain;
    if (tree == nullptr) return {"(no tree view)"};
    RemoteMemory memory(pid, kRemoteSize);
    if (!memory.ready()) return chain;
    for (HTREEITEM item = treeItem(tree, TVGN_CARET); item != nullptr; item = treeItem(tree, TVGN_PARENT, item)) {
        chain.insert(chain.begin(), treeItemText(memory, tree, item));
    }
    return chain;
}

std::vector<std::string> folderNames(const std::string& path) {
    std::vector<std::string> names;
    size_t from = 0;
    for (size_t at = path.find('\\'); from < path.size(); at = path.find('\\', from)) {
        if (at == std::string::npos) at = path.size();
        names.push_back(path.substr(from, at - from));
        from = at + 1;
    }
    return names;
}

// True when chain ends with the items of path: its drive's item (the shell
// names it "... (C:)") and then one item per folder, named as the folder.
bool chainEndsAt(const std::vector<std::string>& chain, const std::string& path) {
    std::vector<std::string> names = folderNames(path);
    if (names.empty() || chain.size() < names.size()) return false;
    size_t drive = chain.size() - names.size();
    if (chain[drive].find("(" + names[0] + ")") == std::string::npos) return false;
    return std::equal(names.begin() + 1, names.end(), chain.begin() + drive + 1);
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : " > ") + part;
    return text;
}

// Lists every folder from the drive's root down to path. Wine's browser
// looks for its initial selection by comparing item lists byte for byte,
// and these hold each folder's time of last access. A folder changed since
// it was last listed gets a new access time when it is next listed (the
// file system updates it then, once), and if that happens between the
// browser's reading of the path and its walk down the tree, the folder is
// not found and nothing is selected. Listed here first, the times stay put.
void listFoldersOnTheWay(const std::string& path) {
    for (size_t end = path.find('\\');; end = path.find('\\', end + 1)) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path.substr(0, end) + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            while (FindNextFileA(search, &found)) {
            }
            FindClose(search);
        }
        if (end == std::string::npos || end + 1 == path.size()) return;
    }
}

BOOL CALLBACK collectChildText(HWND child, LPARAM data) {
    reinterpret_cast<std::vector<std::string>*>(data)->push_back(windowText(child));
    return TRUE;
}

std::vector<std::string> childTexts(HWND window) {
    std::vector<std::string> texts;
    EnumChildWindows(window, collectChildText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

class PickerTest : public EditorTest {
protected:
    HWND entryDialog = nullptr;
    // Folders with one file for each filter pair, and one more.
    std::string pickFolder;
    std::string otherFolder;

    void SetUp() override {
        pickFolder = folder.file("置き場");
        otherFolder = folder.file("別の場所");
        for (const std::string& made : {pickFolder, otherFolder}) {
            ASSERT_TRUE(CreateDirectoryA(made.c_str(), nullptr)) << made;
        }
        for (const char* name : {"起動.exe", "メモ.txt", "絵.png", "その他.xyz"}) {
            writeFile(pickFolder + "\\" + name, "");
        }
        writeFile(otherFolder + "\\別.exe", "");
        writeSettings(entrySection(1, "N", 0, "notepad.exe", "メモ帳") + endSection(2));
        openEditor();
        selectEntry(0);
        entryDialog = openEntryDialog(control::kEdit, 1);
        ASSERT_NE(entryDialog, nullptr);
    }

    HWND field(int id) const { return GetDlgItem(entryDialog, id); }

    // Clicks a "..." button and waits for the picker the entry dialog owns.
    // Posted: the picker's modal loop would hold a send until it closes.
    HWND openPicker(int button) {
        PostMessageA(entryDialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(field(button)));
        HWND found = nullptr;
        waitUntil([&] {
            for (HWND window : windowsOf(editor.id(), "#32770")) {
                if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == entryDialog) found = window;
            }
            return found != nullptr;
        });
        return found;
    }

    // Presses a button of the picker; true when the picker has closed and
    // the entry dialog has taken what it gave back.
    bool closePicker(HWND picker, int button) {
        PostMessageA(picker, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(picker, button)));
        if (!waitUntil([&] { return !IsWindow(picker); }, 3000)) return false;
        // The field is set in the same command that ran the picker: the
        // next message the dialog answers comes after it.
        DWORD_PTR result = 0;
        return SendMessageTimeoutA(entryDialog, WM_NULL, 0, 0, SMTO_NORMAL, scaled(5000), &result) != 0;
    }
};

TEST_F(PickerTest, TheFilePickerOpensInTheFileFieldsFolderWithTheFirstFilterActive) {
    setText(field(control::kFile), pickFolder);
    HWND picker = openPicker(control::kFileBrowse);
    ASSERT_NE(picker, nullptr) << "no open-file dialog";
    EXPECT_EQ(windowText(picker), "ファイルを開く");
    EXPECT_EQ(folderShown(editor.id(), picker), pickFolder);
    EXPECT_EQ(windowText(GetDlgItem(picker, cmb13)), "") << "the file name field does not start empty";
    // No "open as read-only" check box.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(picker, chx1)));

    HWND types = GetDlgItem(picker, cmb1);
    EXPECT_EQ(comboItems(types), (std::vector<std::string>{"実行可能ファイル", "文書", "画像", "すべてのファイル"}));
    EXPECT_EQ(SendMessageW(types, CB_GETCURSEL, 0, 0), 0);

    // Each pair's patterns reach the dialog: the folder holds one file for
    // each of the first three pairs and one that only the last pair shows.
    const struct {
        int index;
        std::set<std::string> listed;
    } pairs[] = {
        {0, {"起動.exe"}},
        {1, {"メモ.txt"}},
        {2, {"絵.png"}},
        {3, {"その他.xyz", "メモ.txt", "起動.exe", "絵.png"}},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.index);
        if (pair.index != 0) {
            // As a choice in the dropped list ends: the selection, then the
            // notification the dialog filters on.
            SendMessageW(types, CB_SETCURSEL, pair.index, 0);
            SendMessageW(picker, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
        }
        std::set<std::string> listed;
        // The view may be filled only after the dialog shows or the filter changes.
        waitUntil([&] { return (listed = listedNames(editor.id(), picker)) == pair.listed; }, 3000);
        EXPECT_EQ(listed, pair.listed);
    }
    EXPECT_TRUE(closePicker(picker, IDCANCEL));
}

TEST_F(PickerTest, TheFilePickerGivesBackAnExistingFileAndCancelKeepsTheField) {
    const struct {
        const char* what;
        std::string start;   // the file field when the picker opens
        std::string typed;   // into the picker's file name field
        int button;
        std::string after;   // the file field afterwards
    } cases[] = {
        {"an existing file", pickFolder, pickFolder + "\\起動.exe", IDOK, pickFolder + "\\起動.exe"},
        // Another folder than the one before: the start follows the field,
        // not the folder the dialog was last left in.
        {"a file of another folder", otherFolder, pickFolder + "\\メモ.txt", IDOK, pickFolder + "\\メモ.txt"},
        {"cancelled", pickFolder, pickFolder + "\\起動.exe", IDCANCEL, pickFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setText(field(control::kFile), c.start);
        HWND picker = openPicker(control::kFileBrowse);
        ASSERT_NE(picker, nullptr) << "no open-file dialog";
        EXPECT_EQ(folderShown(editor.id(), picker), c.start);
        setText(GetDlgItem(picker, cmb13), c.typed);
        ASSERT_TRUE(closePicker(picker, c.button)) << "the dialog stayed open";
        EXPECT_EQ(windowText(field(control::kFile)), c.after);
    }
}

TEST_F(PickerTest, TheFilePickerRefusesAFileThatDoesNotExist) {
    setText(field(control::kFile), pickFolder);
    HWND picker = openPicker(control::kFileBrowse);
    ASSERT_NE(picker, nullptr) << "no open-file dialog";
    setText(GetDlgItem(picker, cmb13), pickFolder + "\\無い.exe");
    PostMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(picker, IDOK)));
    MessageBoxSeen box = waitForMessageBox(editor.id());
    ASSERT_TRUE(box.found()) << "a missing file was taken without a word";
    EXPECT_EQ(GetWindow(box.window, GW_OWNER), picker);
    closeMessageBox(box);
    EXPECT_TRUE(IsWindowVisible(picker));
    EXPECT_TRUE(closePicker(picker, IDCANCEL));
    EXPECT_EQ(windowText(field(control::kFile)), pickFolder);
}

TEST_F(PickerTest, TheFolderBrowserStartsAtTheFileFieldAndGivesBackWhatIsChosen) {
    const std::string before = "D:\\前の作業フォルダ";
    const struct {
        const char* what;
        std::string file;       // the file field when the browser opens
        std::string selected;   // the path whose item starts selected; "" for none
        int button;
        std::string dir;        // the folder field afterwards
    } cases[] = {
        {"a folder", pickFolder, pickFolder, IDOK, pickFolder},
        // The root of a drive is the one path that keeps its backslash.
        {"the root of drive C", "C:\\", "C:\\", IDOK, "C:\\"},
        {"cancelled", otherFolder, otherFolder, IDCANCEL, before},
        // No text, no initial selection: Wine then selects nothing at all.
        // (What OK gives with nothing selected is Wine's choice, the desktop
        // folder, so only Cancel is pressed here.)
        {"an empty file field", "", "", IDCANCEL, before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setText(field(control::kFile), c.file);
        setText(field(control::kDir), before);
        if (!c.file.empty()) listFoldersOnTheWay(c.file);
        HWND browser = openPicker(control::kDirBrowse);
        ASSERT_NE(browser, nullptr) << "no folder browser";
        ASSERT_NE(FindWindowExA(browser, nullptr, WC_TREEVIEWA, nullptr), nullptr) << "not a folder browser";
        std::vector<std::string> texts = childTexts(browser);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "フォルダを選択してください："), texts.end())
            << "no prompt among " << joined(texts);

        std::vector<std::string> chain = selectedChain(editor.id(), browser);
        if (c.selected.empty()) {
            EXPECT_TRUE(chain.empty()) << "selected: " << joined(chain);
        } else {
            EXPECT_TRUE(chainEndsAt(chain, c.selected)) << "selected: " << joined(chain);
        }
        ASSERT_TRUE(closePicker(browser, c.button)) << "the browser stayed open";
        EXPECT_EQ(windowText(field(control::kDir)), c.dir);
    }
}

TEST_F(PickerTest, TheFolderBrowserTakesOnlyFoldersOfTheFileSystem) {
    setText(field(control::kFile), "C:\\");
    setText(field(control::kDir), "D:\\前の作業フォルダ");
    HWND browser = openPicker(control::kDirBrowse);
    ASSERT_NE(browser, nullptr) << "no folder browser";
    HWND tree = FindWindowExA(browser, nullptr, WC_TREEVIEWA, nullptr);
    ASSERT_NE(tree, nullptr) << "not a folder browser";
    HWND ok = GetDlgItem(browser, IDOK);
    HTREEITEM drive = treeItem(tree, TVGN_CARET);
    ASSERT_NE(drive, nullptr) << "drive C is not selected";
    EXPECT_TRUE(IsWindowEnabled(ok));

    // The item above a drive stands for the computer, which has no path.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(treeItem(tree, TVGN_PARENT, drive)));
    EXPECT_FALSE(IsWindowEnabled(ok)) << "an item outside the file system can be chosen";
    // Only a program can press the disabled button: the shell then gives
    // no path, and the field is left empty rather than with its old text.
    ASSERT_TRUE(closePicker(browser, IDOK));
    EXPECT_EQ(windowText(field(control::kDir)), "");
}

}  // namespace
