// Reading and writing the editor's whole entry table.
#pragma once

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

// Writes entry number n (section n) with its six keys, in file order.
void writeEntrySection(const char* path, int n, const StoredEntry& entry);

// Writes the empty "Key" that ends the table into section n.
void writeTerminator(const char* path, int n);

// Reads entry number n; false when its "Key" is empty or reads as code 0.
bool readEntrySection(const char* path, int n, StoredEntry& entry);

// Writes the run of occupied places from place 0 (at most kMaxEntries),
// then the terminator behind it. E is any record derived from StoredEntry.
template <class E>
void saveEntries(const char* path, const E* table) {
    int i = 0;
    while (i < kMaxEntries && table[i].key != 0) {
        writeEntrySection(path, i + 1, table[i]);
        ++i;
    }
    writeTerminator(path, i + 1);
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
