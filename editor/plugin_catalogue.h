// The plug-ins installed in Plugins beside the editor, found once at start-up.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A plug-in's texts come from its UTF-16 string table and stay UTF-16.
struct PluginRecord {
    std::wstring path;  // "Plugins\" and the file name, relative to the editor's folder
    std::wstring name;
    std::wstring description;
    std::wstring version;
};

extern std::vector<PluginRecord> pluginCatalogue;

// True when the text after the path's last dot is "exe" or "dll", ASCII
// letters in any case.
bool hasPluginExtension(const wchar_t* path);

// True when text is the plug-in marker, ASCII letters in any case, whole.
bool isPluginMarker(const wchar_t* text);

// Opens a file whose string table is to be read, as data only: none of its
// code runs. A relative path is looked up in editorFolder (ending in a
// backslash) first. Null unless the extension is exe or dll and the file can
// be mapped.
HMODULE openPluginModule(const wchar_t* path, const wchar_t* editorFolder);

// Name of the plug-in that path names, or "" when it is none (or has no name).
std::wstring pluginNameOf(const wchar_t* path, const wchar_t* editorFolder);

// Fills pluginCatalogue from the Plugins folder in editorFolder.
void scanPlugins(const wchar_t* editorFolder);
