// How the editor reaches a running launcher: it finds the launcher's hidden
// window by class and sends it the reload message, which makes the launcher
// read the settings file again.
#pragma once

#include <windows.h>

// Class of the launcher's hidden window.
constexpr wchar_t kLauncherWindowClass[] = L"qzcwTamlo";
// The reload message; both parameters are 0 and not looked at.
constexpr UINT kReloadMessage = WM_USER + 102;
