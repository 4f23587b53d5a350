// Fixed numbers of the display sleep plug-in Dimwell.
#pragma once

#include <windows.h>

// Pause before the request, in milliseconds: the keys that started the
// plug-in are let go meanwhile, and would otherwise wake the display at once.
constexpr DWORD kPauseMs = 200;
// The argument of SC_MONITORPOWER, sent to the desktop: 1 asks for the
// low-power state (2 would be off, -1 on).
constexpr LPARAM kLowPower = 1;
// What the export answers.
constexpr int kInformationAnswer = 1;
