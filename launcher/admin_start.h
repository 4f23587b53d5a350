// Starts as administrator go out on a thread of their own: the shell
// returns from such a start only once the user has answered Windows'
// question, which may sit for a long time, and the launcher's window must
// go on answering keys, the tray and the editor's reload meanwhile.
#pragma once

#include <windows.h>

#include "settings_format.h"

// One start as the press asked for it, its texts expanded and ready for
// the shell.
struct StartRequest {
    HWND window;   // the launcher's own
    HWND front;    // the window in front at the key
    DWORD identity;
    UINT keyCode;
    WindowChoice windowChoice;
    const wchar_t* file;
    const wchar_t* dir;
    const wchar_t* param;
    int show;
};

// Starts request's file as administrator, unless such a start is still
// waiting for its answer (Windows' question is up already: the press is
// ignored). The answer comes back as kAdministratorStartMessage.
void startAsAdministrator(const StartRequest& request);
// kAdministratorStartMessage: the start's error (0 when it started) and its
// process (or null).
void finishAdministratorStart(HWND window, DWORD error, HANDLE process);

// The start-failure box, with the system's reason for error on its own line.
void showStartFailure(HWND window, DWORD error);
