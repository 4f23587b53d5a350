// Writes the performance counter at the moment it starts into the file named
// by its command line tail, then ends. The benchmark compares that moment
// with the moment it asked for the start.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandTail, int) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    HANDLE file = CreateFileA(commandTail, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written;
    WriteFile(file, &now, sizeof now, &written, nullptr);
    CloseHandle(file);
    return 0;
}
