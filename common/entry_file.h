// Reading and writing the editor's whole entry table.
#pragma once

#include <windows.h>

#include <string>

#include "settings_format.h"

// The six values an entry keeps in the settings file.
struct StoredEntry {
    int key = 0;    // virtual-key code; 0 marks a free slot
    int shift = 0;  // modifier byte of the hotkey control
    std::string file;
    std::string dir;
    std::string param;
    std::string title;
};

// The editor reads every value through a buffer of this size.
constexpr int kEntryValueBufferSize = 1024;

// The copy a save writes into, beside the settings file. As long as the
// settings file's own name, so it fits wherever that path fits.
constexpr char kSaveCopyFileName[] = "qztamlo.tmp";

// Writes entry number n (section n) with its six keys, in file order.
// Returns 0, or the system's error code of the first write that failed.
DWORD writeEntrySection(const char* path, int n, const StoredEntry& entry);

// Writes the empty "Key" that ends the table into section n; 0 or the error.
DWORD writeTerminator(const char* path, int n);

// Reads entry number n; false when its "Key" is empty or reads as code 0.
bool readEntrySection(const char* path, int n, StoredEntry& entry);

// A save never writes the settings file in place: the profile functions
// rewrite the whole file on every key, so a save cut short would leave it
// empty or half written. beginSave makes a copy of the current file
// (an empty one when there is none) beside it; finishSave flushes the copy
// and puts it in the file's place in one step, or removes it.
// Both return 0 or the system's error code.
DWORD beginSave(const char* settingsPath, char copyPath[MAX_PATH]);
DWORD finishSave(const char* settingsPath, const char* copyPath, DWORD error);

// Writes the run of occupied places from place 0 (at most kMaxEntries),
// then the terminator behind it, all or nothing: returns 0 when the file
// holds the table, else the system's error code with the file unchanged.
// E is any record derived from StoredEntry.
template <class E>
DWORD saveEntries(const char* path, const E* table) {
    char copyPath[MAX_PATH];
    DWORD error = beginSave(path, copyPath);
    if (error != 0) return error;
    int i = 0;
    while (error == 0 && i < kMaxEntries && table[i].key != 0) {
        error = writeEntrySection(copyPath, i + 1, table[i]);
        ++i;
    }
    if (error == 0) error = writeTerminator(copyPath, i + 1);
    return finishSave(path, copyPath, error);
}

// Fills places 0, 1, ... from sections 1, 2, ... until a section has no key
// or kMaxEntries are read; returns how many were read. Later places are
// left as they are.
template <class E>
int loadEntries(const char* path, E* table) {
    int count = 0;
    while (count < kMaxEntries && readEntrySection(path, count + 1, table[count])) ++count;
    return count;
}
