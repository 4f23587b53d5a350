// The delivered plug-ins as the tests find them in the build's own layout
// (dist/win32 or dist/win64), and
// what the transparency plug-ins leave on a window.
#pragma once

#include <windows.h>

#include <string>

#include "harness.h"

inline std::string pluginPath(const std::string& name) {
    return harness::distFolder() + "\\Plugins\\" + name + ".exe";
}

// The delivered plug-ins that act once on the window in front (or the
// display) and end.
inline const char* const kActingPluginNames[] = {"Fade40", "Fade60", "Fade80", "Fade100", "Pinfront", "Dimwell"};
// Every delivered plug-in: those, then the editor's opener and the list of keys.
inline const char* const kPluginNames[] = {"Fade40", "Fade60", "Fade80", "Fade100",
                                           "Pinfront", "Dimwell", "Settings", "Assistant"};

// Alpha as the system keeps it for a layered window, -1 for any other
// window; -2 when it cannot be read, -3 when it is not set as alpha only.
inline int alphaOf(HWND window) {
    if (!(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED)) return -1;
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window, &key, &alpha, &flags)) return -2;
    if (flags != LWA_ALPHA) return -3;
    return alpha;
}
