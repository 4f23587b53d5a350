// Fixed numbers of the display sleep plug-in Dimwell.
#pragma once

#include <windows.h>

// Pause before the request, in milliseconds: the keys that started the
// plug-in are let go meanwhile, and would otherwise wake the display at once.
constexpr DWORD kPauseMs = 200;
// The monitor-power system command and its argument: 1 asks for the
// low-power state (2 would be power off, -1 power on).
constexpr WPARAM kMonitorPowerCommand = SC_MONITORPOWER;
constexpr LPARAM kLowPower = 1;
// What the export answers.
constexpr int kInformationAnswer = 1;
