// The plug-ins installed in Plugins beside the editor, found once at start-up.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct PluginRecord {
    std::string path;  // "Plugins\" and the file name, relative to the editor's folder
    std::string name;
    std::string description;
    std::string version;
};

extern std::vector<PluginRecord> pluginCatalogue;

// True when the text after the path's last dot is "exe" or "dll", ASCII
// letters in any case.
bool hasPluginExtension(const char* path);

// True when text is the plug-in marker, ASCII letters in any case, whole.
bool isPluginMarker(const char* text);

// Opens a file whose string table is to be read, as data only: none of its
// code runs. A relative path is looked up in editorFolder (ending in a
// backslash) first. Null unless the extension is exe or dll and the file can
// be mapped.
HMODULE openPluginModule(const char* path, const char* editorFolder);

// Name of the plug-in that path names, or "" when it is none (or has no name).
std::string pluginNameOf(const char* path, const char* editorFolder);

// Fills pluginCatalogue from the Plugins folder in editorFolder.
void scanPlugins(const char* editorFolder);
