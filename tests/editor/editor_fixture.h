// The settings editor installed in a folder of its own and driven from the
// test process: its dialogs by messages, its hotkey field by real keys.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

// Controls of the editor's two dialogs.
namespace control {
constexpr int kEntryList = 1001;
constexpr int kAdd = 1002;
constexpr int kDelete = 1003;
constexpr int kEdit = 1004;
constexpr int kOk = 1005;
constexpr int kFileRadio = 1007;
constexpr int kFile = 1009;
constexpr int kFileBrowse = 1011;
constexpr int kPluginRadio = 1012;
constexpr int kPluginList = 1013;
constexpr int kHotkey = 1016;
constexpr int kTitle = 1017;
constexpr int kDescription = 1018;
constexpr int kDir = 1020;
constexpr int kDirBrowse = 1021;
constexpr int kParam = 1022;
constexpr int kRunning = 1023;
constexpr int kRunAs = 1024;
constexpr int kWindow = 1025;
constexpr int kEnabled = 1026;
}  // namespace control

// The bytes the editor writes for entry section n, and for the terminator.
std::string entrySection(int n, const std::string& key, int shift, const std::string& file,
                         const std::string& title, const std::string& dir = "", const std::string& param = "");
std::string endSection(int n);
// Entry number entry of a numbered table (keys A..Z then 0..9, files
// f<entry>.exe, titles t<entry>), stored in section n.
std::string numberedEntry(int n, int entry);
// Entries first..last of that table in sections 1, 2, ...
std::string numberedEntries(int first, int last);
// Section n as a save that ends the table there leaves it: an empty key,
// the other keys of numbered entry entry stored there before.
std::string emptiedSection(int n, int entry);
// The four entries of a first start, as the editor saves them.
std::string defaultEntriesFile();
// The same four saved over numberedEntries(1, last), last at least 5: the
// end of the table in section 5, the later entries left behind it.
std::string defaultsOver(int last);
// The warning of a start that loaded nothing, naming the kept copy of the
// settings file, if one was made.
std::string loadFailedWarning(const std::string& keptCopy = "");
// The same section in UTF-16, for names outside the code page.
std::wstring entrySectionW(int n, const std::wstring& key, int shift, const std::wstring& file,
                           const std::wstring& title, const std::wstring& dir = L"", const std::wstring& param = L"");
// The bytes of a settings file in its Unicode form: the byte-order mark FF FE,
// then text in UTF-16 little-endian.
std::string unicodeFile(const std::wstring& text);
// The entry dialog's questions about a key the launcher would fail to
// register: another entry's (number n), or one another program holds.
std::string sameKeyQuestion(int n);
std::string takenKeyQuestion();

// A window of the launcher's class in the test process that counts the
// reload messages it gets. The editor's send waits for this thread, so the
// test must pump messages (harness::waitUntil and pump do).
class LauncherStandIn {
public:
    LauncherStandIn();
    ~LauncherStandIn();
    LauncherStandIn(const LauncherStandIn&) = delete;
    LauncherStandIn& operator=(const LauncherStandIn&) = delete;
    int reloads() const;
    // Pumps messages without pause until count reloads have come; false
    // when timeoutMs passed first.
    bool waitForReloads(int count, DWORD timeoutMs) const;

private:
    HWND window_ = nullptr;
};

class EditorTest : public ::testing::Test {
protected:
    harness::TempFolder folder{"editor"};
    harness::Process editor;
    HWND mainDialog = nullptr;

    void TearDown() override;

    std::string settingsPath() const { return folder.file("qztamlo.ini"); }
    void writeSettings(const std::string& bytes) { harness::writeFile(settingsPath(), bytes); }
    std::string settings() const { return harness::readFile(settingsPath()); }
    // Copies a file into the editor's folder as relativeName ("Plugins\a.exe"),
    // making the folders on the way.
    void install(const std::string& from, const std::string& relativeName);
    void installTestProgram(const std::string& program, const std::string& relativeName);

    // Copies the editor in and starts it; its current folder is its own
    // folder unless one is given.
    void startEditor(const std::string& currentFolder = "");
    // Starts the editor on the settings file written before and waits for
    // its main dialog; no warning may come.
    void openEditor(const std::string& currentFolder = "");
    HWND waitForMainDialog();
    // The close box; the editor must then end with exit code 0.
    void closeEditor();

    int entryCount() const;
    // Selects an entry as a click does: the list notifies the dialog.
    void selectEntry(int index);
    // Posts Add or Edit and waits for the entry dialog titled "No.<number> の設定".
    HWND openEntryDialog(int command, int number);
    // Presses OK in the entry dialog; true when the dialog has ended and the
    // main dialog has saved.
    bool pressEntryOk(HWND entryDialog);
    // Presses OK in the entry dialog and returns the box the editor answers with.
    harness::MessageBoxSeen pressEntryOkForBox(HWND entryDialog);
    // True when the entry dialog ends within 2 s and the main dialog has saved.
    bool entryDialogEnds(HWND entryDialog);
    // Types the keys into the entry dialog's hotkey field and returns what it holds.
    WORD typeHotkey(HWND entryDialog, const std::vector<WORD>& keys);
    // Adds entry number with the key typed and file, on or off, then presses
    // OK and returns the box the editor answers with; entryDialog is the dialog.
    harness::MessageBoxSeen addEntryForBox(int number, WORD key, const std::string& file, HWND& entryDialog,
                                           bool on = true);
};

// The rows of a list box of another process.
std::vector<std::string> listRows(HWND list);
int selectedRow(HWND list);
// The rows of a drop-down list of another process, and the row it shows.
std::vector<std::string> comboRows(HWND box);
int shownComboRow(HWND box);
// Shows a row of a drop-down in dialog as a choice with the mouse does.
void chooseComboRow(HWND dialog, int boxId, int row);
// Selects a row of a list in dialog as a click does.
void chooseRow(HWND dialog, int listId, int row);
bool isChecked(HWND button);
// Sets a check box of dialog as a click does; one that is disabled, which
// no click reaches, is set behind the user's back.
void setChecked(HWND dialog, int buttonId, bool checked);
// The window that has the keyboard focus in dialog's thread.
HWND focusedWindow(HWND dialog);
void setText(HWND window, const std::string& text);
// The same through the wide functions, for texts outside the code page.
void setTextW(HWND window, const std::wstring& text);
std::vector<std::wstring> listRowsW(HWND list);
