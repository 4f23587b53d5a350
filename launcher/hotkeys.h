// The launcher's hotkey table: loaded from the settings file, registered on
// the hidden window, and started through the shell when a hotkey fires.
#pragma once

#include <windows.h>

#include "settings_format.h"

// One place of the table.
struct HotkeyEntry {
    UINT keyCode;     // virtual-key code; 0 ends the table
    UINT modifiers;   // RegisterHotKey flags; MOD_WIN always set
    const char* file;   // in stringPool
    const char* dir;    // in stringPool
    const char* param;  // in stringPool
};

extern HotkeyEntry hotkeyTable[kMaxEntries];
extern char stringPool[];

// Handed over by the process part before any call below.
void setLauncherContext(HWND window, const char* settingsPath, const char* editorPath);
void setLauncherWindow(HWND window);

// Reads the settings file into the table and returns the number of entries.
int readHotkeyTable(const char* settingsPath);

// readHotkeyTable on the launcher's settings file; an empty table starts the editor.
void loadHotkeyTable();
void registerHotkeys();
void unregisterHotkeys();
void launchEntry(WPARAM identifier);
void startEditor();
