// Benchmark of the real programs under Wine. Each figure is a ratio against
// its floor measured in the same run; medians over repeated runs.
// Usage: bench.exe [runs] [word]   (prints a Markdown table; see main)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entry_file.h"
#include "harness.h"

using namespace harness;

namespace {

constexpr UINT kReloadMessage = WM_USER + 102;

double seconds(LONGLONG ticks) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

LONGLONG now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string stampProgram() { return testProgramsFolder() + "\\stamp.exe"; }

// When the stamp program wrote its first counter value, or 0 after 5 s.
LONGLONG waitForStamp(const std::string& path) {
    LONGLONG stamp = 0;
    waitUntil(
        [&] {
            std::string bytes = readFile(path);
            if (bytes.size() != sizeof stamp) return false;
            std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(&stamp));
            return true;
        },
        5000);
    DeleteFileA(path.c_str());
    return stamp;
}

std::string entry(int n, const std::string& key, const std::string& file, const std::string& param = "") {
    return "[" + std::to_string(n) + "]\r\nKey=" + key + "\r\nShift=0\r\nFile=" + file + "\r\nDir=\r\nParam=" + param +
           "\r\nTitle=\r\n";
}

std::string entries(int count, const std::string& file) {
    const char keys[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    std::string bytes;
    for (int n = 1; n <= count; ++n) bytes += entry(n, std::string(1, keys[n - 1]), file, "x");
    return bytes + "[" + std::to_string(count + 1) + "]\r\nKey=\r\n";
}

struct Launcher {
    TempFolder folder{"bench"};
    Process process;
    HWND window = nullptr;

    explicit Launcher(const std::string& settings) {
        copyFileOrFail(distFolder() + "\\qztamlo.exe", folder.file("qztamlo.exe"));
        writeFile(folder.file("qzTamlo.ini"), settings);
        process = Process::start(folder.file("qztamlo.exe"));
        window = waitForWindow(process.id(), "qzcwTamlo");
        WaitForInputIdle(process.handle(), 5000);
    }
    ~Launcher() {
        PostMessageA(window, WM_CLOSE, 0, 0);
        process.waitForExit();
    }
};

struct Row {
    std::string what;
    double measured;
    double floor;
    std::string unit;
    std::string goal;
};

// Windows+B registered by the benchmark first, as the shell registers its
// keys: the launcher takes it over with its keyboard hook.
struct HeldByAnotherProgram {
    static constexpr int kId = 0x4242;
    HeldByAnotherProgram() { RegisterHotKey(nullptr, kId, MOD_WIN, 'B'); }
    ~HeldByAnotherProgram() { UnregisterHotKey(nullptr, kId); }
};

// A floor program of the test programs' folder, started and waited for.
struct FloorProgram {
    Process process;
    HWND window = nullptr;
    explicit FloorProgram(const char* name, const std::string& arguments = "") {
        process = Process::start(testProgramsFolder() + "\\" + name, "", arguments);
        window = waitForWindow(process.id(), "OrvexIdleFloor");
        WaitForInputIdle(process.handle(), 5000);
    }
    ~FloorProgram() {
        PostMessageA(window, WM_CLOSE, 0, 0);
        process.waitForExit();
    }
};

// Windows+B pressed in front of the benchmark's window until the stamp
// program has started; milliseconds per run that started.
std::vector<double> keyStarts(int runs, const std::string& stampFile) {
    ForegroundWindow front("bench");
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        front.bringToFront();
        pump(100);
        LONGLONG start = now();
        pressWinChord({}, 'B');
        LONGLONG started = waitForStamp(stampFile);
        if (started != 0) times.push_back(seconds(started - start) * 1000);
    }
    return times;
}

std::vector<double> directStarts(int runs, const std::string& stampFile, int show = SW_SHOW) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        pump(100);
        LONGLONG start = now();
        ShellExecuteA(nullptr, nullptr, stampProgram().c_str(), stampFile.c_str(), "", show);
        LONGLONG started = waitForStamp(stampFile);
        if (started != 0) times.push_back(seconds(started - start) * 1000);
    }
    return times;
}

// The launcher's key against ShellExecuteA straight from the benchmark;
// the taken-over key also against a bare program whose own hook takes
// Windows+B over and starts the same program, which has the same hook's
// costs: the rounds alternate the two, each running alone.
std::vector<Row> keyToStart(int runs, bool takenOver) {
    TempFolder scratch{"stamps"};
    std::string stampFile = scratch.file("stamp.bin");
    std::unique_ptr<HeldByAnotherProgram> held;
    if (takenOver) held.reset(new HeldByAnotherProgram);
    std::vector<double> viaKey, direct, viaFloor;
    const int rounds = takenOver ? runs : 1;
    for (int round = 0; round < rounds; ++round) {
        int each = takenOver ? 1 : runs;
        auto measureLauncher = [&] {
            Launcher launcher(entry(1, "B", stampProgram(), stampFile) + "[2]\r\nKey=\r\n");
            for (double t : keyStarts(each, stampFile)) viaKey.push_back(t);
            for (double t : directStarts(each, stampFile)) direct.push_back(t);
        };
        auto measureFloor = [&] {
            FloorProgram floor("hookfloor.exe", stampProgram() + " " + stampFile);
            for (double t : keyStarts(each, stampFile)) viaFloor.push_back(t);
        };
        if (takenOver && round % 2 == 1) {
            measureFloor();
            measureLauncher();
        } else {
            measureLauncher();
            if (takenOver) measureFloor();
        }
    }
    if (!takenOver)
        return {{"Key to start (SendInput of Windows+key to the started program's first instruction)", median(viaKey),
                 median(direct), "ms", "at most 1.05"}};
    return {{"Key to start through a taken-over key, against a bare program whose hook takes the key over and starts "
             "the program",
             median(viaKey), median(viaFloor), "ms", "at most 1.05"},
            {"Key to start through a taken-over key (another program registered it first), against ShellExecuteA",
             median(viaKey), median(direct), "ms", "(for information)"}};
}

// An entry that asks for a maximized window and names its program and
// parameter through environment variables of the launcher, against the
// same start, maximized, straight from the benchmark.
Row keyToStartWithChoices(int runs) {
    TempFolder scratch{"stamps"};
    std::string stampFile = scratch.file("stamp.bin");
    EnvironmentVariable programs("ORVEX_BENCH_PROGRAMS", testProgramsFolder());
    EnvironmentVariable stamp("ORVEX_BENCH_STAMP", stampFile);
    Launcher launcher("[1]\r\nKey=B\r\nShift=0\r\nFile=%ORVEX_BENCH_PROGRAMS%\\stamp.exe\r\nDir=\r\n"
                      "Param=%ORVEX_BENCH_STAMP%\r\nTitle=\r\nWindow=2\r\n[2]\r\nKey=\r\n");
    std::vector<double> viaKey = keyStarts(runs, stampFile);
    std::vector<double> direct = directStarts(runs, stampFile, SW_SHOWMAXIMIZED);
    return {"Key to start with Window=2 and File and Param through %VAR%, against ShellExecuteA maximized",
            median(viaKey), median(direct), "ms", "at most 1.05"};
}

// A low-level hook of the benchmark's own, installed before the program
// measured: hooks installed later are asked first, so it sees each key
// once that program's hook has let it pass.
class KeyArrival {
public:
    // Milliseconds from sending the key events until the last one arrived.
    double timeFor(std::vector<INPUT>& inputs) {
        arrived_ = 0;
        LONGLONG start = now();
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        waitUntil([&] { return arrived_ >= static_cast<LONG>(inputs.size()); }, 30000);
        return seconds(last_ - start) * 1000;
    }

private:
    static LRESULT CALLBACK count(int code, WPARAM message, LPARAM data) {
        if (code == HC_ACTION) {
            last_ = now();
            InterlockedIncrement(&arrived_);
        }
        return CallNextHookEx(nullptr, code, message, data);
    }
    HHOOK hook_ = nullptr;
    MessageThread thread_{[this] { hook_ = SetWindowsHookExA(WH_KEYBOARD_LL, count, GetModuleHandleA(nullptr), 0); },
                          [this] { UnhookWindowsHookEx(hook_); }};
    static volatile LONG arrived_;
    static volatile LONGLONG last_;
};

volatile LONG KeyArrival::arrived_ = 0;
volatile LONGLONG KeyArrival::last_ = 0;

// 2,000 key events that match no entry: Q pressed and released.
std::vector<INPUT> typing() {
    std::vector<INPUT> inputs(2000);
    for (size_t i = 0; i < inputs.size(); ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = 'Q';
        inputs[i].ki.dwFlags = i % 2 ? KEYEVENTF_KEYUP : 0;
    }
    return inputs;
}

Row typingCost(int runs) {
    KeyArrival arrival;
    ForegroundWindow front("bench");
    std::vector<INPUT> inputs = typing();
    std::vector<double> launcherTimes, floorTimes;
    // Which hook is measured first moved the figure more than the hooks
    // did: the rounds alternate them, each running alone.
    auto measureLauncher = [&] {
        HeldByAnotherProgram held;
        Launcher launcher(entries(30, "f.exe"));
        launcherTimes.push_back(arrival.timeFor(inputs));
    };
    auto measureFloor = [&] {
        FloorProgram floor("hookidle.exe");
        floorTimes.push_back(arrival.timeFor(inputs));
    };
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            measureLauncher();
            measureFloor();
        } else {
            measureFloor();
            measureLauncher();
        }
    }
    return {"Typing cost: 2,000 key events that match no entry through the launcher's hook, against a bare hook",
            median(launcherTimes), median(floorTimes), "ms", "at most 1.10"};
}

double reloadTime(int count, int runs) {
    Launcher launcher(entries(count, "f.exe"));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        LONGLONG start = now();
        SendMessageA(launcher.window, kReloadMessage, 0, 0);
        times.push_back(seconds(now() - start) * 1000);
    }
    return median(times);
}

Row reload(int runs) {
    return {"Reload message round trip, 30 entries against 1", reloadTime(30, runs * 4), reloadTime(1, runs * 4), "ms",
            ""};
}

PROCESS_MEMORY_COUNTERS_EX memoryOf(const Process& process) {
    pump(500);
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process.handle(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    return counters;
}

// Private bytes are the committed private memory, PagefileUsage (Wine
// leaves PrivateUsage at 0; on Windows the two are the same figure).
std::vector<Row> memory(bool takenOver) {
    std::unique_ptr<HeldByAnotherProgram> held;
    if (takenOver) held.reset(new HeldByAnotherProgram);
    PROCESS_MEMORY_COUNTERS_EX product, floor;
    {
        Launcher launcher(entries(30, "f.exe"));
        product = memoryOf(launcher.process);
    }
    {
        FloorProgram idle(takenOver ? "hookidle.exe" : "idle.exe");
        floor = memoryOf(idle.process);
    }
    std::string what = takenOver ? ", 30 entries, one taken over by the hook, against a bare window and a bare hook"
                                 : ", 30 entries, against a bare window and message loop";
    return {{"Launcher private bytes" + what, product.PagefileUsage / 1024.0, floor.PagefileUsage / 1024.0, "KiB",
             "at most 1.10"},
            {"Launcher working set" + what, product.WorkingSetSize / 1024.0, floor.WorkingSetSize / 1024.0, "KiB",
             "at most 1.10"}};
}

double cpuMilliseconds(HANDLE process) {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
    ULONGLONG ticks = (static_cast<ULONGLONG>(kernel.dwHighDateTime) << 32 | kernel.dwLowDateTime) +
                      (static_cast<ULONGLONG>(user.dwHighDateTime) << 32 | user.dwLowDateTime);
    return static_cast<double>(ticks) / 10000.0;
}

// CPU time both use over the same idle minute, once started and settled:
// the launcher with a key taken over (its hook, its check of the hook and
// its retry timer) against a bare window and a bare hook.
Row idleCpu() {
    HeldByAnotherProgram held;
    Launcher launcher(entries(30, "f.exe"));
    FloorProgram floor("hookidle.exe");
    pump(2000);
    double product = cpuMilliseconds(launcher.process.handle());
    double bare = cpuMilliseconds(floor.process.handle());
    Sleep(60000);
    product = cpuMilliseconds(launcher.process.handle()) - product;
    bare = cpuMilliseconds(floor.process.handle()) - bare;
    return {"Launcher CPU time over 60 idle seconds, 30 entries, one taken over, against a bare window and a bare hook",
            product, bare, "ms", "below 20 ms"};
}

// A save of 30 entries, one title changed, over the file that holds them:
// through the copy that takes the file's place, against the same profile
// writes straight into the file.
Row save(int runs) {
    TempFolder folder{"benchsave"};
    std::string path = folder.file("qztamlo.ini");
    const std::wstring widePath = harness::widen(path);
    StoredEntry table[kMaxEntries];
    for (int i = 0; i < kMaxEntries; ++i) {
        table[i].key = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"[i];
        table[i].file = L"f.exe";
        table[i].param = L"x";
    }
    std::vector<double> whole, direct;
    for (int i = 0; i < runs * 4; ++i) {
        writeFile(path, entries(kMaxEntries, "f.exe"));
        table[0].title = L"run " + std::to_wstring(i);
        LONGLONG start = now();
        saveEntries(widePath.c_str(), table);
        whole.push_back(seconds(now() - start) * 1000);

        writeFile(path, entries(kMaxEntries, "f.exe"));
        start = now();
        for (int n = 0; n < kMaxEntries; ++n) writeEntrySection(widePath.c_str(), n + 1, table[n]);
        writeTerminator(widePath.c_str(), kMaxEntries + 1);
        direct.push_back(seconds(now() - start) * 1000);
    }
    return {"Settings save, 30 entries, against the same profile writes straight into the file", median(whole),
            median(direct), "ms", "at most 2"};
}

// From SendInput of Windows+A to a visible window of class className, the
// first entry of a 30-entry table starting program (copied beside the
// launcher as Plugins\Shown.exe, where the assistant finds its table).
double keyToWindow(const std::string& program, const char* className, int runs) {
    Launcher launcher(entries(30, "Plugins\\Shown.exe"));
    CreateDirectoryA(launcher.folder.file("Plugins").c_str(), nullptr);
    copyFileOrFail(program, launcher.folder.file("Plugins\\Shown.exe"));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        ForegroundWindow front("bench");
        LONGLONG start = now();
        pressWinChord({}, 'A');
        HWND shown = nullptr;
        // A millisecond's sleep between looks: asked without a pause, the
        // look would keep a core and Wine's server busy, both of which the
        // program being waited for needs (this machine has two cores).
        for (DWORD begin = GetTickCount(); shown == nullptr && GetTickCount() - begin < 10000;) {
            HWND found = FindWindowA(className, nullptr);
            if (found != nullptr && IsWindowVisible(found)) shown = found;
            else Sleep(1);
        }
        if (shown == nullptr) continue;
        times.push_back(seconds(now() - start) * 1000);
        DWORD pid = 0;
        GetWindowThreadProcessId(shown, &pid);
        Process started = Process::attach(pid);
        PostMessageA(shown, WM_CLOSE, 0, 0);
        started.waitForExit();
    }
    return median(times);
}

Row assistantShown(int runs) {
    return {"Assistant: Windows+key to its window shown, 30 entries, against the same for a bare window program",
            keyToWindow(distFolder() + "\\Plugins\\Assistant.exe", "qzcwAssistant", runs),
            keyToWindow(testProgramsFolder() + "\\shownidle.exe", "OrvexIdleFloor", runs), "ms", "at most 1.10"};
}

// Milliseconds from SendInput of Windows+A until target is in front, with
// front brought forward before each press; medians over runs.
double keyToFront(HWND target, ForegroundWindow& front, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        front.bringToFront();
        pump(100);
        LONGLONG start = now();
        pressWinChord({}, 'A');
        bool shown = false;
        // A millisecond's sleep between looks, as in keyToWindow.
        for (DWORD begin = GetTickCount(); !shown && GetTickCount() - begin < 5000;) {
            shown = GetForegroundWindow() == target;
            if (!shown) Sleep(1);
        }
        if (shown) times.push_back(seconds(now() - start) * 1000);
    }
    return median(times);
}

// A window that is already open brought to the front by its key, with 100
// other top-level windows open and all 30 entries on "show its window":
// against a bare program that brings the same window forward on the key.
Row keyToShown(int runs) {
    TempFolder scratch{"shown"};
    std::string program = scratch.file("shown.exe");
    copyFileOrFail(testProgramsFolder() + "\\probe.exe", program);
    Process shownProgram = Process::start(program, "", "window");
    HWND target = nullptr;
    waitUntil([&] { return (target = FindWindowA("OrvexProbeWindow", "shown.exe 1")) != nullptr; });
    std::vector<std::unique_ptr<ForegroundWindow>> others;
    for (int i = 0; i < 100; ++i) others.emplace_back(new ForegroundWindow("another window"));
    ForegroundWindow front("bench");
    double measured;
    {
        const char keys[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
        std::string settings;
        for (int n = 1; n <= 30; ++n)
            settings += entry(n, std::string(1, keys[n - 1]), n == 1 ? program : "f" + std::to_string(n) + ".exe") +
                        "Running=1\r\n";
        Launcher launcher(settings + "[31]\r\nKey=\r\n");
        measured = keyToFront(target, front, runs);
    }
    double floor;
    {
        Process bare = Process::start(testProgramsFolder() + "\\showfloor.exe", "",
                                      std::to_string(reinterpret_cast<ULONG_PTR>(target)));
        waitForWindow(bare.id(), "OrvexIdleFloor");
        WaitForInputIdle(bare.handle(), 5000);
        floor = keyToFront(target, front, runs);
        bare.kill();
    }
    shownProgram.kill();
    return {"Key to shown: Windows+key to a window already open in front, 30 entries on \"show\", 100 other windows "
            "open, against a bare program that calls SetForegroundWindow on the key",
            measured, floor, "ms", "at most 1.10"};
}

double editorStart(int plugins, int runs) {
    TempFolder folder{"benched"};
    copyFileOrFail(distFolder() + "\\qzovxset.exe", folder.file("qzovxset.exe"));
    CreateDirectoryA(folder.file("Plugins").c_str(), nullptr);
    for (int i = 0; i < plugins; ++i) {
        char name[32];
        wsprintfA(name, "Plugins\\Plugin%03d.exe", i);
        copyFileOrFail(distFolder() + "\\Plugins\\Fade60.exe", folder.file(name));
    }
    // One entry, so no warning box stands between start and the dialog.
    writeFile(folder.file("qztamlo.ini"), entry(1, "N", "notepad.exe") + "[2]\r\nKey=\r\n");
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        LONGLONG start = now();
        Process editor = Process::start(folder.file("qzovxset.exe"));
        HWND dialog = waitForWindow(editor.id(), "#32770", 10000);
        WaitForInputIdle(editor.handle(), 10000);
        times.push_back(seconds(now() - start) * 1000);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        editor.waitForExit(10000);
    }
    return median(times);
}

Row editor(int runs) {
    return {"Editor start to main dialog idle, 200 plug-ins against none", editorStart(200, runs),
            editorStart(0, runs), "ms", "at most 1.25"};
}

}  // namespace

// Usage: bench.exe [runs] [word]: with a word, only the figures whose
// description holds it (say "Assistant"), each measured alone.
int main(int argc, char** argv) {
    int runs = argc > 1 ? atoi(argv[1]) : 15;
    std::string only = argc > 2 ? argv[2] : "";
    // Measured in this order; a figure's description is known before it runs.
    struct Figure {
        const char* what;
        std::function<std::vector<Row>()> measure;
    };
    const Figure figures[] = {
        {"Key to start", [&] {
             std::vector<Row> rows = keyToStart(runs, false);
             for (const Row& row : keyToStart(runs, true)) rows.push_back(row);
             return rows;
         }},
        {"Key to start with Window=2 and File and Param through %VAR%",
         [&] { return std::vector<Row>{keyToStartWithChoices(runs)}; }},
        {"Key to shown", [&] { return std::vector<Row>{keyToShown(runs)}; }},
        {"Typing cost", [&] { return std::vector<Row>{typingCost(runs)}; }},
        {"Reload", [&] { return std::vector<Row>{reload(runs)}; }},
        {"Settings save", [&] { return std::vector<Row>{save(runs)}; }},
        {"Assistant", [&] { return std::vector<Row>{assistantShown(runs)}; }},
        {"Launcher memory", [&] {
             std::vector<Row> rows = memory(false);
             for (const Row& row : memory(true)) rows.push_back(row);
             return rows;
         }},
        {"Launcher CPU time", [&] { return std::vector<Row>{idleCpu()}; }},
        {"Editor start", [&] { return std::vector<Row>{editor(std::max(3, runs / 2))}; }},
    };
    std::vector<Row> rows;
    for (const Figure& figure : figures) {
        if (!only.empty() && std::string(figure.what).find(only) == std::string::npos) continue;
        for (const Row& row : figure.measure()) rows.push_back(row);
    }
    printf("| Figure | Measured | Floor | Ratio | Goal |\n|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        // A floor of nothing (an idle program that used no CPU time) has no ratio.
        char ratio[32] = "-";
        if (row.floor > 0) snprintf(ratio, sizeof ratio, "%.2f", row.measured / row.floor);
        printf("| %s | %.2f %s | %.2f %s | %s | %s |\n", row.what.c_str(), row.measured, row.unit.c_str(), row.floor,
               row.unit.c_str(), ratio, row.goal.empty() ? "(none set)" : row.goal.c_str());
    }
    return 0;
}
