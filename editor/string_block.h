// A program file's string table, read straight from the file. Mapping each
// candidate of Plugins as a data module costs the system several times what
// reading its resource section does (measured under Wine: 0.7 ms against
// 0.2 ms a file), and the catalogue does it for every file at every start.
#pragma once

#include <windows.h>

#include <vector>

// What read found.
enum class StringBlockRead {
    found,       // the block is there, in one language
    absent,      // a program file without that block: none of its strings exist
    unreadable,  // not taken apart here (not a program file, damaged, or a
                 // block in several languages): ask the system instead
};

class StringBlockFile {
public:
    // Reads the block of 16 strings that holds string id from the file at
    // path (as the file functions take it).
    StringBlockRead read(const wchar_t* path, UINT id);
    // As LoadStringW on the block that was found: string id, UTF-16 as
    // stored, into out, cut to whole characters (never half a surrogate
    // pair) that fit size with the terminator; the number of UTF-16 units
    // copied, 0 for a missing or empty string.
    int load(UINT id, wchar_t* out, int size) const;

private:
    UINT block_ = 0;             // the block read: (id / 16) + 1
    std::vector<char> section_;  // the resource section's bytes
    size_t blockStart_ = 0;      // where the block lies in section_
    size_t blockSize_ = 0;
};
