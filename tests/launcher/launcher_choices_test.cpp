// An entry's choices beyond its file: the window the started program is
// asked for (Window), an entry turned off without deleting it (Enabled=0),
// environment variables in File, Dir and Param, and starting as
// administrator (RunAs=1). The probe logs what it was started with; a
// stand-in for the shell holds keys as another program would.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "launcher_fixture.h"
#include "stand_ins.h"

using namespace harness;

namespace {

// How long the launcher watches for the window of a start (its kStartWatchMs).
constexpr DWORD kStartWatchMs = 10000;

// The section of an entry followed by its choices, each line as given
// (for example "Window=2").
std::string entryWith(int n, const std::string& key, const std::string& file, const std::string& choices,
                      const std::string& dir = "", const std::string& param = "") {
    return section(n, key, 0, file, dir, param) + choices;
}

std::string expandedTooLongText() {
    return "環境変数を展開するとファイル名・作業フォルダ・パラメータが長すぎるため"
           "起動できません。";
}

class ChoicesTest : public LauncherTest {
protected:
    ShellStandIn shell;

    void TearDown() override {
        LauncherTest::TearDown();
        endProcessesIn(folder.path());
    }

    // Windows+key, a moment after the last one: the launcher tells a new
    // press from a repeat of the last by having seen its release.
    void press(char key) {
        pump(200);
        pressWinChord({}, static_cast<WORD>(key));
    }
};

// Every value of Window, an unknown one and none, on the show command the
// program gets from the shell (GetStartupInfo). A plug-in is always shown
// normally: it acts on the window in front, and its own windows are there
// to be used at once.
TEST_F(ChoicesTest, TheWindowChoiceIsTheShowCommandTheProgramGets) {
    struct Case {
        char key;
        const char* probe;
        const char* choice;
        int show;
    } cases[] = {
        {'A', "w0.exe", "Window=0\r\n", SW_SHOW},
        {'B', "w1.exe", "Window=1\r\n", SW_SHOWMINNOACTIVE},
        {'C', "w2.exe", "Window=2\r\n", SW_SHOWMAXIMIZED},
        {'D', "w7.exe", "Window=7\r\n", SW_SHOW},
        {'E', "none.exe", "", SW_SHOW},
        {'F', "Plugins\\wp.exe", "Window=2\r\n", SW_SHOW},
    };
    std::string settings;
    int n = 0;
    for (const Case& c : cases) {
        addProbe(c.probe);
        // A plug-in entry names its file as the editor writes it: beside the launcher.
        std::string file = std::string(c.probe).find('\\') != std::string::npos ? c.probe : folder.file(c.probe);
        settings += entryWith(++n, std::string(1, c.key), file, c.choice, folder.path());
    }
    writeSettings(settings + terminator(n + 1));
    startLauncher();
    ForegroundWindow front;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        front.bringToFront();
        press(c.key);
        ASSERT_TRUE(waitForProbe(c.probe));
        EXPECT_EQ(probeLog(c.probe), probeRecord("", folder.path(), c.show));
    }
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
    stopLauncher();
}

// Window=1 promises to leave the keyboard in the window the user is in.
// A program that shows itself at its normal size whatever it was asked
// for, without the front (as Windows shows a window it refused the front),
// stays behind for the whole of the launcher's watch; asked for nothing
// in particular, it is brought forward as before.
TEST_F(ChoicesTest, AMinimizedStartIsNotBroughtForwardWhenTheProgramShowsItselfNormally) {
    struct Case {
        char key;
        const char* probe;
        const char* choice;
        bool comesForward;
    } cases[] = {
        {'M', "rm.exe", "Window=1\r\n", false},
        {'N', "rn.exe", "Window=0\r\n", true},
    };
    std::string settings;
    int n = 0;
    for (const Case& c : cases) {
        addProbe(c.probe);
        settings += entryWith(++n, std::string(1, c.key), folder.file(c.probe), c.choice, "", "restores");
    }
    writeSettings(settings + terminator(n + 1));
    startLauncher();
    ForegroundWindow front;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        ASSERT_TRUE(front.bringToFront());
        press(c.key);
        HWND window = nullptr;
        std::string title = std::string(c.probe) + " 1";
        ASSERT_TRUE(waitUntil([&] { return (window = FindWindowA("OrvexProbeWindow", title.c_str())) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return IsWindowVisible(window) && !IsIconic(window); }))
            << "the program did not show itself normally";
        if (c.comesForward) {
            EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == window; }));
        } else {
            EXPECT_FALSE(waitUntil([&] { return GetForegroundWindow() != front.handle(); }, kStartWatchMs + 500))
                << "the keyboard left the window the user was in";
        }
    }
    stopLauncher();
}

// A relative Dir names a folder beside the launcher, as a relative File
// does, written plainly or through a variable, whatever the launcher's
// current folder (at logon not its own).
TEST_F(ChoicesTest, ARelativeDirIsTheFolderBesideTheLauncher) {
    TempFolder elsewhere{"elsewhere"};
    CreateDirectoryA(folder.file("sub").c_str(), nullptr);
    EnvironmentVariable sub("ORVEX_T_SUB", "sub");
    struct Case {
        char key;
        const char* probe;
        const char* dir;
    } cases[] = {
        {'A', "da.exe", "%ORVEX_T_SUB%"},
        {'B', "db.exe", "sub"},
    };
    std::string settings;
    int n = 0;
    for (const Case& c : cases) {
        addProbe(c.probe);
        settings += section(++n, std::string(1, c.key), 0, folder.file(c.probe), c.dir);
    }
    writeSettings(settings + terminator(n + 1));
    startLauncher(elsewhere.path());
    ForegroundWindow front;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        front.bringToFront();
        press(c.key);
        ASSERT_TRUE(waitForProbe(c.probe));
        EXPECT_EQ(probeLog(c.probe), probeRecord("", folder.file("sub")));
    }
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
    stopLauncher();
}

// An entry that is off holds no key: another program may take it
// meanwhile, and a press then reaches that program and starts nothing, with
// no box. Turned on and reloaded, the entry takes the key over from it.
TEST_F(ChoicesTest, AnEntryThatIsOffLeavesItsKeyUntilItIsTurnedOnAgain) {
    addProbe("n.exe");
    const std::string entry = section(1, "N", 0, folder.file("n.exe"));
    writeSettings(entry + "Enabled=0\r\n" + terminator(2));
    startLauncher();
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 500).found());
    EXPECT_TRUE(combinationIsFree(MOD_WIN, 'N')) << "the launcher holds the key of an entry that is off";

    ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
    ForegroundWindow front;
    press('N');
    EXPECT_TRUE(waitUntil([&] { return shell.presses(MOD_WIN, 'N') == 1; })) << "the key did not reach its holder";
    expectStarts("n.exe", 0);
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());

    // As the editor saves the entry turned on: without the key.
    writeSettings(entry + terminator(2));
    SendMessageA(launcherWindow, kReloadMessage, 0, 0);
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found()) << "a box for a key that is taken over";
    front.bringToFront();
    press('N');
    expectStarts("n.exe", 1);
    EXPECT_EQ(shell.presses(MOD_WIN, 'N'), 1) << "the key reached its holder as well";
    stopLauncher();
}

// An entry that is off takes no part in the checks that fail a key: the
// entry after it on the same combination is the first, registered or
// taken over, and an entry that is off on the mask key gets no box. Every
// entry keeps its number.
TEST_F(ChoicesTest, AnEntryThatIsOffDoesNotStopTheNextOnTheSameKey) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "a key another program holds" : "a free key");
        for (const char* name : {"off.exe", "on.exe", "k.exe"}) addProbe(name);
        if (held) ASSERT_TRUE(shell.hold(MOD_WIN, 'N'));
        writeSettings(entryWith(1, "N", folder.file("off.exe"), "Enabled=0\r\n") +
                      entryWith(2, "#232", "mask.exe", "Enabled=00\r\n") + section(3, "N", 0, folder.file("on.exe")) +
                      section(4, "K", 0, folder.file("k.exe")) + terminator(5));
        startLauncher();
        EXPECT_FALSE(waitForMessageBox(launcher.id(), 500).found());
        ForegroundWindow front;
        press('N');
        expectStarts("on.exe", 1);
        expectStarts("off.exe", 0);
        front.bringToFront();
        press('K');
        expectStarts("k.exe", 1);
        EXPECT_EQ(shell.presses(MOD_WIN, 'N'), 0);
        stopLauncher();
        if (held) shell.letGo(MOD_WIN, 'N');
        for (const char* name : {"off.exe", "on.exe", "k.exe"}) DeleteFileA((folder.file(name) + ".log").c_str());
    }
}

// %NAME% in File, Dir and Param is expanded from the launcher's own
// environment when the entry starts; a name that is not defined stays as
// written. A relative File stays beside the launcher after expansion,
// whatever its current folder. A text that expands beyond the launcher's
// room for it is never cut: a box, and nothing starts.
TEST_F(ChoicesTest, VariablesInFileDirAndParamAreExpandedWhenTheEntryStarts) {
    TempFolder elsewhere{"elsewhere"};
    addProbe("v.exe");
    addProbe("sub\\r.exe");
    addProbe("p.exe");
    CreateDirectoryA(folder.file("work").c_str(), nullptr);
    EnvironmentVariable place("ORVEX_T_PLACE", folder.path());
    EnvironmentVariable words("ORVEX_T_WORDS", "two words");
    EnvironmentVariable sub("ORVEX_T_SUB", "sub");
    // Beyond the 1023 characters of a path, and of four texts of parameters.
    EnvironmentVariable longPath("ORVEX_T_LONG", "C:\\" + std::string(1100, 'l'));
    EnvironmentVariable longWords("ORVEX_T_MANY", std::string(5000, 'm'));
    writeSettings(section(1, "V", 0, "%ORVEX_T_PLACE%\\v.exe", "%ORVEX_T_PLACE%\\work",
                          "a %ORVEX_T_WORDS% %ORVEX_UNDEFINED_X% 100%") +
                  section(2, "R", 0, "%ORVEX_T_SUB%\\r.exe", "", "%ORVEX_UNDEFINED_X%") +
                  section(3, "L", 0, "%ORVEX_T_LONG%\\x.exe") +
                  section(4, "M", 0, folder.file("p.exe"), "", "%ORVEX_T_MANY%") +
                  section(5, "D", 0, folder.file("p.exe"), "%ORVEX_T_LONG%") + terminator(6));
    startLauncher(elsewhere.path());
    ForegroundWindow front;

    press('V');
    ASSERT_TRUE(waitForProbe("v.exe"));
    EXPECT_EQ(probeLog("v.exe"),
              probeRecord("a two words %ORVEX_UNDEFINED_X% 100%", folder.file("work")));
    front.bringToFront();
    press('R');
    ASSERT_TRUE(waitForProbe("sub\\r.exe"));
    EXPECT_EQ(probeLog("sub\\r.exe"), probeRecord("%ORVEX_UNDEFINED_X%", elsewhere.path()));

    for (char key : {'L', 'M', 'D'}) {
        SCOPED_TRACE(key);
        front.bringToFront();
        press(key);
        MessageBoxSeen box = waitForMessageBox(launcher.id());
        ASSERT_TRUE(box.found());
        EXPECT_EQ(box.text, expandedTooLongText());
        closeMessageBox(box);
    }
    expectStarts("p.exe", 0);
    stopLauncher();
}

// An entry that shows its window finds it by the program its File names
// once expanded: a window of that program the test opened itself comes
// forward, and no second copy starts.
TEST_F(ChoicesTest, AnEntryThatShowsItsWindowFindsItThroughTheExpandedFile) {
    addProbe("s.exe");
    EnvironmentVariable place("ORVEX_T_PLACE", folder.path());
    writeSettings(entryWith(1, "S", "%ORVEX_T_PLACE%\\s.exe", "Running=1\r\n") + terminator(2));
    startLauncher();
    Process open = Process::start(folder.file("s.exe"), "", "window");
    HWND window = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (window = FindWindowA("OrvexProbeWindow", "s.exe 1")) != nullptr; }));
    ForegroundWindow front;
    ASSERT_TRUE(front.bringToFront());
    press('S');
    EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == window; }));
    expectStarts("s.exe", 1);
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
    PostMessageA(window, WM_CLOSE, 0, 0);
    open.waitForExit();
    stopLauncher();
}

// Which verb the launcher asks the shell for. Wine has no administrator's
// consent: it asks no question for "runas" and none can be refused, so
// neither the question nor the launcher's silence on a "no" can be seen
// here. A document type of the test's own tells the verbs apart: its
// "open" and its "runas" start two copies of the probe. The type is made
// under HKEY_CLASSES_ROOT: Wine 8's shell did not find it under the user's
// own classes (HKCU\Software\Classes), where Windows would.
class RunAsTest : public ChoicesTest {
protected:
    void SetUp() override {
        std::string open = "\"" + addProbe("open.exe") + "\" \"%1\"";
        std::string runAs = "\"" + addProbe("runas.exe") + "\" \"%1\"";
        setValue(kExtensionKey, kDocumentClass);
        setValue(std::string(kClassKey) + "\\shell\\open\\command", open);
        setValue(std::string(kClassKey) + "\\shell\\runas\\command", runAs);
        // A second type with no verb but "open".
        std::string openOnly = "\"" + addProbe("open2.exe") + "\" \"%1\"";
        setValue(kOpenOnlyExtensionKey, kOpenOnlyClass);
        setValue(std::string(kOpenOnlyClass) + "\\shell\\open\\command", openOnly);
    }

    // The runas verb's command from here on: the probe with these parameters.
    void runAsStarts(const std::string& parameters) {
        setValue(std::string(kClassKey) + "\\shell\\runas\\command",
                 "\"" + folder.file("runas.exe") + "\" " + parameters);
    }

    void TearDown() override {
        ChoicesTest::TearDown();
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kClassKey);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kExtensionKey);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kOpenOnlyClass);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kOpenOnlyExtensionKey);
    }

    static void setValue(const std::string& key, const std::string& value) {
        HKEY opened = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                                  nullptr),
                  ERROR_SUCCESS)
            << key;
        EXPECT_EQ(RegSetValueExA(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(opened);
    }

    static constexpr char kExtensionKey[] = ".orvextest";
    static constexpr char kDocumentClass[] = "OrvexFenloTestDocument";
    static constexpr char kClassKey[] = "OrvexFenloTestDocument";
    static constexpr char kOpenOnlyExtensionKey[] = ".orvextest2";
    static constexpr char kOpenOnlyClass[] = "OrvexFenloTestDocument2";
};

// RunAs=1 asks for "runas", none or 0 for the file's own verb, and a
// plug-in entry (a file in Plugins\, where the editor never stores the
// choice) for its own verb whatever the file says.
TEST_F(RunAsTest, RunAsAsksTheShellForTheAdministratorsVerbExceptForPlugIns) {
    CreateDirectoryA(folder.file("Plugins").c_str(), nullptr);
    const std::string document = folder.file("d.orvextest");
    writeFile(document, "");
    writeFile(folder.file("Plugins\\p.orvextest"), "");
    struct Case {
        char key;
        const char* file;
        const char* choice;
        const char* verbProbe;
    } cases[] = {
        {'A', "d.orvextest", "RunAs=1\r\n", "runas.exe"},
        {'B', "d.orvextest", "RunAs=0\r\n", "open.exe"},
        {'C', "d.orvextest", "", "open.exe"},
        {'D', "d.orvextest", "RunAs=2\r\n", "open.exe"},
        {'E', "Plugins\\p.orvextest", "RunAs=1\r\n", "open.exe"},
    };
    std::string settings;
    int n = 0;
    for (const Case& c : cases) {
        std::string file = c.file[0] == 'P' ? c.file : folder.file(c.file);
        settings += entryWith(++n, std::string(1, c.key), file, c.choice);
    }
    writeSettings(settings + terminator(n + 1));
    startLauncher();
    ForegroundWindow front;
    int opens = 0, runAses = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        front.bringToFront();
        press(c.key);
        bool runAs = std::string(c.verbProbe) == "runas.exe";
        (runAs ? runAses : opens) += 1;
        expectStarts("runas.exe", runAses);
        expectStarts("open.exe", opens);
    }
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
    stopLauncher();
}

// Windows asks its question in front only for a program in front: the
// launcher's own window takes the front for the start with the right the
// key gave it. Wine asks nothing, and the verb's command runs at once: the
// program it starts sees the launcher's window in front.
TEST_F(RunAsTest, AStartAsAdministratorPutsTheLaunchersWindowInFrontForTheQuestion) {
    const std::string document = folder.file("d.orvextest");
    writeFile(document, "");
    runAsStarts("front");
    writeSettings(entryWith(1, "A", document, "RunAs=1\r\n") + terminator(2));
    startLauncher();
    ForegroundWindow front;
    ASSERT_TRUE(front.bringToFront());
    press('A');
    std::string seen;
    ASSERT_TRUE(waitUntil([&] { return !(seen = readFile(folder.file("runas.exe") + ".front")).empty(); }));
    EXPECT_EQ(seen, std::to_string(launcher.id())) << "the window in front was not the launcher's";
    expectStarts("open.exe", 0);
    // The program shows no window: once the question was answered, the
    // keyboard is back in the window the key found.
    EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == front.handle(); }))
        << "the keyboard was not given back";
    stopLauncher();
}

// While a start as administrator waits for its answer (Windows' question),
// the launcher goes on: the editor's reload is answered, other keys start
// their entries, and a further press of the entry asks nothing again. Wine
// asks no question; what holds its shell instead is a verb that talks to
// its program by DDE: with no server answering, the shell starts the
// command and waits for it to come to its input before it tries again (a
// program slow to start holds it). No server ever answers here, so the
// start fails in the end, and a box says so. Wine's shell passes on
// messages sent to the launcher while it waits, so the reload is answered
// even by a launcher held in the shell; the keys are what tell.
TEST_F(RunAsTest, TheLauncherGoesOnWhileAStartAsAdministratorWaits) {
    const std::string document = folder.file("d.orvextest");
    writeFile(document, "");
    addProbe("k.exe");
    runAsStarts("wait window");
    const std::string verb = std::string(kClassKey) + "\\shell\\runas\\ddeexec";
    setValue(verb, "[open(\"%1\")]");
    setValue(verb + "\\application", "OrvexFenloNoSuchServer");
    setValue(verb + "\\topic", "System");
    writeSettings(entryWith(1, "A", document, "RunAs=1\r\n") + section(2, "K", 0, folder.file("k.exe")) +
                  terminator(3));
    startLauncher();
    ForegroundWindow front;
    ASSERT_TRUE(front.bringToFront());
    press('A');
    ASSERT_TRUE(waitForProbe("runas.exe"));

    // As the editor sends it.
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(launcherWindow, kReloadMessage, 0, 0, SMTO_ABORTIFHUNG, 3000, &answer), 0)
        << "the reload went unanswered";
    front.bringToFront();
    press('K');
    expectStarts("k.exe", 1);
    front.bringToFront();
    press('A');
    pump(500);
    expectStarts("runas.exe", 1);

    writeFile(folder.file("runas.exe") + ".go", "");
    MessageBoxSeen box = waitForMessageBox(launcher.id());
    ASSERT_TRUE(box.found()) << "the held start never ended";
    closeMessageBox(box);
    expectStarts("runas.exe", 1);
    stopLauncher();
}

// Once a program started as administrator is up, a press of its entry
// (Running=1) shows its window rather than starting another.
TEST_F(RunAsTest, APressShowsTheWindowOfAProgramStartedAsAdministrator) {
    const std::string document = folder.file("d.orvextest");
    writeFile(document, "");
    runAsStarts("window");
    writeSettings(entryWith(1, "A", document, "RunAs=1\r\nRunning=1\r\n") + terminator(2));
    startLauncher();
    ForegroundWindow front;
    ASSERT_TRUE(front.bringToFront());
    press('A');
    HWND window = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (window = FindWindowA("OrvexProbeWindow", "runas.exe 1")) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == window; }));
    ASSERT_TRUE(front.bringToFront());
    press('A');
    EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == window; }));
    expectStarts("runas.exe", 1);
    EXPECT_FALSE(waitForMessageBox(launcher.id(), 300).found());
    stopLauncher();
}

// RunAs=1 on a file with no "runas" verb fails: the box gives the
// system's reason below the usual line. Wine 8's shell then tries to run
// the document itself and answers ERROR_BAD_EXE_FORMAT (193, "%1 の EXE
// フォーマットが不正です。"), where Windows would report that no program
// goes with the verb.
TEST_F(RunAsTest, AFailedStartTellsTheSystemsReason) {
    const std::string document = folder.file("d.orvextest2");
    writeFile(document, "");
    writeSettings(entryWith(1, "A", document, "RunAs=1\r\n") + terminator(2));
    startLauncher();
    ForegroundWindow front;
    ASSERT_TRUE(front.bringToFront());
    press('A');
    MessageBoxSeen box = waitForMessageBox(launcher.id());
    ASSERT_TRUE(box.found());
    const std::string first = "アプリケーションの起動に失敗しました。";
    EXPECT_EQ(box.text.compare(0, first.size(), first), 0) << box.text;
    EXPECT_GT(box.text.size(), first.size() + 2) << "no reason: " << box.text;
    closeMessageBox(box);
    expectStarts("open2.exe", 0);
    stopLauncher();
}

}  // namespace
