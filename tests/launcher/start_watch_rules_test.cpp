// The rules of the watch after a start: which new window it takes for the
// start's, and when it brings that window forward.
#include <gtest/gtest.h>

#include "harness.h"

#include "settings_format.h"
#include "start_watch.h"

namespace {

TEST(StartWatchRule, TakesOnlyANewWindowTheStartCouldHaveOpened) {
    const struct {
        const char* what;
        WatchedStart start;
        WatchedWindow window;
        bool adopted;
    } cases[] = {
        // The program's own new window, wherever it is and whatever the user did.
        {"the started program's new window", {true, false}, {false, true, false, false}, true},
        {"the started program's window in front after the user's input", {true, true}, {false, true, false, true}, true},
        // Open before the start (the user switched to it), or shown by the launcher.
        {"a window open before, in front", {false, false}, {true, false, false, true}, false},
        {"a window of the started program open before", {true, false}, {true, true, false, false}, false},
        // Another program's new window, while the started one still runs:
        // a chat window that opened meanwhile, not a hand-over.
        {"another program's window while the start runs", {true, false}, {false, false, false, false}, false},
        // Once the started program has ended (or the shell named none), the
        // window of the program it handed over to.
        {"a handed-over window", {false, false}, {false, false, false, false}, true},
        {"a handed-over window in front", {false, false}, {false, false, false, true}, true},
        {"a handed-over window behind after the user's input", {false, true}, {false, false, false, false}, true},
        // In front after the user's input: the user may have gone there.
        {"another program's window in front after the user's input", {false, true}, {false, false, false, true}, false},
        // Another start's window, while both are watched.
        {"a window of another start", {false, false}, {false, false, true, false}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mayAdopt(c.start, c.window), c.adopted) << c.what;
    }
}

TEST(StartWatchRule, BringsForwardOnlyTheStartsWindowWhileTheUserStaysAndNoModifierIsDown) {
    // ofStart, showAsked, launcherShowed, frontAsAtKey, minimized, modifiersDown, givenItsMoment,
    // startedMinimized (false where not given)
    const struct {
        const char* what;
        LeftBehind facts;
        ForwardStep step;
    } cases[] = {
        {"the started program's window left behind", {true, false, false, true, false, false, true}, ForwardStep::bring},
        {"before the program had its moment", {true, false, false, true, false, false, false}, ForwardStep::wait},
        {"while a modifier is down", {true, false, false, true, false, true, true}, ForwardStep::wait},
        {"another program's window", {false, false, false, true, false, false, true}, ForwardStep::leave},
        {"the user went to another window", {true, false, false, false, false, false, true}, ForwardStep::leave},
        {"after the launcher's own show", {true, false, true, true, false, false, true}, ForwardStep::leave},
        {"opened minimized", {true, false, false, true, true, false, true}, ForwardStep::leave},
        // A second press asked to see the window: shown whoever made it,
        // restored, still not while a modifier is down.
        {"asked for, another program's", {false, true, false, true, false, false, true}, ForwardStep::bring},
        {"asked for, minimized", {true, true, false, true, true, false, true}, ForwardStep::bring},
        {"asked for, a modifier down", {false, true, false, true, false, true, true}, ForwardStep::wait},
        {"asked for, the user went elsewhere since", {false, true, false, false, false, false, true},
         ForwardStep::leave},
        // Asked to come up minimized: a program that showed itself normally
        // all the same stays behind, unless a second press asked for it.
        {"asked minimized, shown normally", {true, false, false, true, false, false, true, true}, ForwardStep::leave},
        {"asked minimized, asked for since", {true, true, false, true, false, false, true, true}, ForwardStep::bring},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decideBringForward(c.facts), c.step) << c.what;
    }
}

TEST(PluginFile, IsAFileInThePluginsFolderInAnyCase) {
    const struct {
        const wchar_t* file;
        bool plugin;
    } cases[] = {
        {L"Plugins\\Fade40.exe", true}, {L"plugins\\Fade40.exe", true}, {L"PLUGINS\\x", true},
        {L"Plugins", false},           {L"Plugins.exe", false},        {L"C:\\Plugins\\Fade40.exe", false},
        {L"notepad.exe", false},       {L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPluginFile(c.file), c.plugin) << harness::utf8Of(c.file);
    }
}

}  // namespace
