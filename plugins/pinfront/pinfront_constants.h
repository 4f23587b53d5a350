// Fixed numbers of the always-on-top toggle plug-in Pinfront.
#pragma once

#include <windows.h>

// Extended-style bit of a window in the topmost band (WS_EX_TOPMOST).
constexpr LONG kTopmostStyle = 0x8;
// Where SetWindowPos puts a window that is not topmost: into the topmost band.
const HWND kIntoTopmost = HWND_TOPMOST;
// Where it puts a topmost window: back among the others.
const HWND kOutOfTopmost = HWND_NOTOPMOST;
// Only the z-order changes: position and size stay (SWP_NOMOVE | SWP_NOSIZE).
constexpr UINT kZOrderOnly = SWP_NOMOVE | SWP_NOSIZE;
