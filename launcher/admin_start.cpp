#include "admin_start.h"

#include <objbase.h>
#include <shellapi.h>

#include "hotkeys.h"
#include "launcher_constants.h"
#include "start_watch.h"
#include "system_function.h"
#include "system_reason.h"

namespace {

// The start under way, in storage of its own: a reload or another press
// reuses the texts the request points into while the question is up.
struct PendingStart {
    HWND window;
    HWND front;
    DWORD identity;
    UINT keyCode;
    WindowChoice windowChoice;
    int show;
    wchar_t file[kPathSize];
    wchar_t dir[kPathSize];
    wchar_t param[kExpandedParamSize];
};
PendingStart pending;
// Touched on the window thread only: set as the start goes out, cleared
// when its answer comes.
bool underWay;

typedef HRESULT(WINAPI* ComStartExFunction)(LPVOID, DWORD);
typedef void(WINAPI* ComEndFunction)();

// The shell's documentation asks for an apartment on the thread that calls
// it, and the thread ends as soon as the shell returns (SEE_MASK_NOASYNC).
DWORD WINAPI startOnItsOwnThread(LPVOID) {
    HMODULE com = LoadLibraryW(kComLibrary);
    auto comStart = systemFunction<ComStartExFunction>(com, kComStartExFunction);
    auto comEnd = systemFunction<ComEndFunction>(com, kComEndFunction);
    bool comStarted =
        comStart != nullptr && SUCCEEDED(comStart(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    SHELLEXECUTEINFOW start = {};
    start.cbSize = sizeof start;
    start.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
    start.hwnd = pending.window;
    start.lpVerb = kRunAsVerb;
    start.lpFile = pending.file;
    start.lpParameters = pending.param;
    start.lpDirectory = pending.dir;
    start.nShow = pending.show;
    DWORD error = 0;
    if (!ShellExecuteExW(&start)) {
        error = GetLastError();
        // 0 tells a start that succeeded.
        if (error == 0) error = ERROR_UNIDENTIFIED_ERROR;
    }
    if (comStarted && comEnd != nullptr) comEnd();
    if (!PostMessageW(pending.window, kAdministratorStartMessage, error, reinterpret_cast<LPARAM>(start.hProcess)) &&
        start.hProcess != nullptr)
        CloseHandle(start.hProcess);
    return 0;
}

// After a "no", a failure or a minimized start the keyboard goes back where
// the key found it, unless the user has gone elsewhere meanwhile: the
// launcher's window took the front only for the question.
void giveFrontBack(HWND window, HWND front) {
    if (front != nullptr && IsWindow(front) && GetForegroundWindow() == window) SetForegroundWindow(front);
}

}  // namespace

void showStartFailure(HWND window, DWORD error) {
    static wchar_t text[kStartFailedSize];
    lstrcpynW(text, kStartFailedText, kStartFailedSize);
    int length = lstrlenW(text);
    lstrcpynW(text + length, L"\r\n", kStartFailedSize - length);
    systemReason(error, text + length + 2, kStartFailedSize - length - 2);
    MessageBoxW(window, text, kErrorCaption, MB_OK | MB_ICONHAND);
}

void startAsAdministrator(const StartRequest& request) {
    if (underWay) return;
    pending.window = request.window;
    pending.front = request.front;
    pending.identity = request.identity;
    pending.keyCode = request.keyCode;
    pending.windowChoice = request.windowChoice;
    pending.show = request.show;
    // The request's texts come from buffers of these sizes.
    lstrcpynW(pending.file, request.file, kPathSize);
    lstrcpynW(pending.dir, request.dir, kPathSize);
    lstrcpynW(pending.param, request.param, kExpandedParamSize);
    // Windows puts its question in front only for the window in front; for
    // any other it only flashes a taskbar button. The key gave the launcher
    // the right to the front, which its hidden window takes, as for the
    // tray menu.
    SetForegroundWindow(request.window);
    if (request.windowChoice != kWindowMinimized) AllowSetForegroundWindow(ASFW_ANY);
    HANDLE thread = CreateThread(nullptr, 0, startOnItsOwnThread, nullptr, 0, nullptr);
    if (thread == nullptr) {
        showStartFailure(request.window, GetLastError());
        giveFrontBack(request.window, request.front);
        return;
    }
    CloseHandle(thread);
    underWay = true;
}

void finishAdministratorStart(HWND window, DWORD error, HANDLE process) {
    // The box below runs a message loop, in which another press may start
    // anew and fill the record: this start's facts are taken first.
    HWND front = pending.front;
    DWORD identity = pending.identity;
    UINT keyCode = pending.keyCode;
    WindowChoice windowChoice = pending.windowChoice;
    underWay = false;
    if (error != 0) {
        if (startFailureShowsBox(error)) showStartFailure(window, error);
        giveFrontBack(window, front);
        return;
    }
    // A minimized start leaves the keyboard where it was. Otherwise the
    // launcher's own window stands where the key found the user: the watch
    // brings the program forward from there, or, where the start comes to
    // no window of its own, gives the front back.
    if (windowChoice == kWindowMinimized) giveFrontBack(window, front);
    bool launcherInFront = GetForegroundWindow() == window;
    watchStart(window, identity, keyCode, windowChoice, launcherInFront ? window : front, process);
    if (launcherInFront) giveFrontBackWhenSettled(front);
}
