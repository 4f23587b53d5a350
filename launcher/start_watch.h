// After a start, the launcher watches for a few seconds for the window the
// start opens: it is remembered as the entry's (which finds the windows of
// programs that hand over to another process, of documents, shortcuts and
// folders), and brought to the front where Windows left it behind. Every
// start has a watch of its own, so that starts close together keep their
// windows apart.
#pragma once

#include <windows.h>

#include "entry_windows.h"

// What a watch knows of a new window it looks at, for the rule below.
struct WatchedWindow {
    bool wasThere;      // open before the start, or one the launcher showed
    bool ofStart;       // of the started process or of a process it started
    bool ofOtherStart;  // of a process another watched start made
    bool inFront;       // the foreground window
};

// And of the start itself.
struct WatchedStart {
    bool startRunning;  // the process the shell started has not ended
    bool userMovedOn;   // input came after the keys of the press were let go
};

// Whether the watch takes the window for the start's. Only a window the
// start could have opened: a new one, not another start's, and of another
// process only once the started one has ended (it handed over) or where
// the shell named none. A window the user may have gone to (in front after
// input of theirs) is not taken, unless the started program made it.
bool mayAdopt(const WatchedStart& start, const WatchedWindow& window);

// What the watch knows when the window it found is not in front.
struct LeftBehind {
    bool ofStart;          // the started process or a process it started made it
    bool showAsked;        // a second press of the entry asked to see it
    bool launcherShowed;   // the launcher showed a window since the start
    bool frontAsAtKey;     // the window in front is still the one at the key
    bool minimized;
    bool modifiersDown;    // Windows, Alt, Ctrl or Shift
    bool givenItsMoment;   // the program had kOwnFrontMs to take the front itself
    bool startedMinimized; // the entry asked for its window minimized, the keyboard left where it was
};
enum class ForwardStep { wait, bring, leave };

// Whether the watch brings the window forward now, later, or not at all.
// Only the start's own window, or one a second press asked for, and only
// while the user stays where the key found them. A start asked to come
// up minimized is left behind, whatever the program made of the request,
// unless a second press asked for it. Nothing is sent while a
// modifier is down: the launcher's mask key would fall into the user's
// next chord.
ForwardStep decideBringForward(const LeftBehind& facts);

// Watches for the window of the start of the entry with that identity
// (hotkeyTable's). keyCode: the entry's key; window: the entry's window
// choice; frontAtKey: the window in front at the key; process: the started process, or null where the shell gave
// none, which the watch takes over and closes.
void watchStart(HWND launcherWindow, DWORD identity, UINT keyCode, WindowChoice window, HWND frontAtKey,
                HANDLE process);
// For the start just watched, where the launcher's window took the front
// for Windows' question: once the start has settled with no window of its
// own while the launcher's window still has the front, the front goes back
// to window (the one the key found).
void giveFrontBackWhenSettled(HWND window);
// A press of the entry while its start is still under way: watched, no
// window of it come yet, and the started program not yet waiting for
// input with nothing shown (one that is keeps its windows hidden). The
// window is shown when it comes (frontAtKey: the window in front at this
// press). False when no such start is being watched.
bool showWhenStarted(DWORD identity, HWND frontAtKey);
// The launcher showed (or minimized) window on a press: no watch brings a
// window forward after this, nor takes that window for its start's.
void launcherShowed(HWND window);
// kStartWatchTimer: looks for the windows, brings them forward, and ends
// the watches whose time is up.
void lookForStartedWindows(HWND launcherWindow);
// Ends every watch: when the launcher ends.
void endStartWatches(HWND launcherWindow);
// The window the last start of the entry with that identity opened, while
// it is open; null otherwise. The entry's place in the table plays no part:
// a reload that moves the entry keeps it.
const WindowMark* startedWindow(DWORD identity);
