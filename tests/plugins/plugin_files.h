// The delivered plug-ins as the tests find them in dist/win64/Plugins.
#pragma once

#include <windows.h>

#include <string>

#include "harness.h"

inline std::string pluginPath(const std::string& name) {
    return harness::distFolder() + "\\Plugins\\" + name + ".exe";
}

// The six, in the order of the catalogue the editor shows.
inline const char* const kPluginNames[] = {"Fade40", "Fade60", "Fade80", "Fade100", "Pinfront", "Dimwell"};
