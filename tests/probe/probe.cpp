// A stand-in program for the tests: it appends what it was started with
// (its parameters and its current folder) to "<its own path>.log" and ends.
#include <windows.h>

static const char* skipProgramName(const char* line) {
    if (*line == '"') {
        ++line;
        while (*line != '\0' && *line != '"') ++line;
        if (*line == '"') ++line;
    } else {
        while (*line != '\0' && *line != ' ' && *line != '\t') ++line;
    }
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char own[MAX_PATH];
    GetModuleFileNameA(nullptr, own, MAX_PATH);
    char logPath[MAX_PATH + 8];
    wsprintfA(logPath, "%s.log", own);
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    const char* arguments = skipProgramName(GetCommandLineA());
    // One record per start: "args=...\r\ncwd=...\r\n".
    HANDLE log = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0,
                             nullptr);
    if (log == INVALID_HANDLE_VALUE) return 1;
    DWORD written;
    WriteFile(log, "args=", 5, &written, nullptr);
    WriteFile(log, arguments, lstrlenA(arguments), &written, nullptr);
    WriteFile(log, "\r\ncwd=", 6, &written, nullptr);
    WriteFile(log, folder, lstrlenA(folder), &written, nullptr);
    WriteFile(log, "\r\n", 2, &written, nullptr);
    CloseHandle(log);
    return 0;
}
