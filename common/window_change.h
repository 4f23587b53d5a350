// What Fade40 to Fade100 and Pinfront share: changing the window in front
// with every refusal seen, and the one box that says why.
#pragma once

#include <windows.h>

// The box's button and icon, as the plug-ins' other warning has them; in
// the topmost band, so that a topmost window in front cannot hide it.
constexpr UINT kRefusedChangeStyle = MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND;
// How long a window may take to answer before it counts as not answering:
// every change sends it a message and waits for it.
constexpr UINT kAnswerTimeoutMs = 2000;
// Room, in characters, for its sentence, a line break and the system's reason.
constexpr int kRefusalTextSize = 640;

// True when the window answers a message within kAnswerTimeoutMs. False,
// with error ERROR_TIMEOUT for a window that is there but does not answer
// (or the system's reason, for no window or one closed meanwhile).
bool windowAnswers(HWND window, DWORD& error);

// Sets the bits add and clears the bits remove of the window's extended
// style, leaving every other bit. False when the system refused; error is
// then its reason (0 where it gave none).
bool changeExtendedStyle(HWND window, LONG add, LONG remove, DWORD& error);

// The box's sentence for such a refusal: no window, a window closed
// meanwhile, an administrator's window, one that does not answer
// (ERROR_TIMEOUT), or any other reason with the system's text for it.
void refusalText(HWND window, DWORD error, wchar_t text[kRefusalTextSize]);

// Shows the one box for a change of window (NULL: none was in front) that
// the system refused with error (0: no reason given) and returns once the
// user has closed it.
void showRefusedChange(HWND window, DWORD error);
