// How an entry shows to the user: the icon of its file and the text of its
// key. The editor's list and the assistant plug-in draw entries alike.
#pragma once

#include <windows.h>

// The icon drawn for an entry. A plain value: copying it copies the handle,
// and only release destroys the icon.
struct EntryIcon {
    HICON handle = nullptr;

    // Takes the icon of path (its association, or the stock icon) without
    // releasing the one held before. 1 when the file or its association gave one.
    int extract(const wchar_t* path, int index, int large);
    void release();
    // Drawn size pixels square, the size of the list's icon place.
    void draw(HDC dc, int x, int y, int size) const;
};

// An entry's number n as the lists show it.
constexpr wchar_t kEntryNumberFormat[] = L"No. %d";

// Put before the title of an entry whose key shows a window already open
// (by RunningChoice), in the editor's list and the assistant's alike.
constexpr const wchar_t* const kRunningMarks[] = {L"", L"[表示] ", L"[表示/最小化] "};

// Put before everything else of the title of an entry that is off, in the
// editor's list and the assistant's alike; such a row is also drawn in the
// system's grey text colour.
constexpr wchar_t kDisabledMark[] = L"[無効] ";

// Room, in characters, for a key's text.
constexpr int kKeyTextSize = 256;

// Which modifiers a key text names.
enum class KeyTextStyle {
    // The editor's list: "Ctrl + " when the Ctrl flag is set, then the
    // key's name as its plain scan code names it.
    editorList,
    // Every key the user presses: "Win + ", then Ctrl and Alt as flagged,
    // then the key's name with its extended-key flag (the arrows, not the
    // number pad's keys).
    wholeChord,
};

// The text of a stored key code and modifier byte into out (kKeyTextSize).
void formatKeyText(int key, int shift, KeyTextStyle style, wchar_t out[kKeyTextSize]);
