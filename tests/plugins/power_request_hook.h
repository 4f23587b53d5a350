// What the monitor-power hook and the test that installs it agree on.
#pragma once

#include <windows.h>

// Class of the test's window that is told of each request.
constexpr char kPowerWatcherClass[] = "OrvexPowerWatcher";
// Posted to it with the command's wParam and lParam.
constexpr UINT kPowerRequestSeen = WM_APP + 1;
