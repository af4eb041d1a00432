// --track, and where --screenshot writes the Track window.
#include <gtest/gtest.h>

#include "console/screenshotpath.h"
#include "console/settings.h"

namespace {

TEST(TrackOption, Parsing) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        ESettingsOutcome outcome;
        bool bTrack;
    };
    const Row rows[] = {
        {"absent", {}, ESettingsOutcome::Run, false},
        {"given", {"--track"}, ESettingsOutcome::Run, true},
        {"with_a_screenshot", {"--track", "--screenshot", "x.png"}, ESettingsOutcome::Run, true},
        {"takes_no_value", {"--track=yes"}, ESettingsOutcome::Error, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row holds only the options; the program name goes in front, as in argv, so "absent"
        // still passes one element.
        std::vector<std::string> args{"tarvel"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        ConsoleSettings s;
        std::string message;
        ASSERT_EQ(LoadSettings(args, nullptr, nullptr, s, message), row.outcome) << message;
        EXPECT_EQ(s.bTrack, row.bTrack);
    }
    // The spaces on both sides make this match the option's own help entry, not a longer name that
    // starts with --track.
    EXPECT_NE(SettingsHelp().find("  --track  "), std::string::npos);
}

TEST(TrackOption, ScreenshotPath) {
    struct Row {
        const char* path;
        const char* trackPath;
    };
    // The suffix goes before the last dot of the file name: "shot.tar.png" splits ahead of ".png".
    // A dot in a directory, as in "dir.d/shot", does not count, and a name that starts with its
    // only dot has no extension, so ".png" gets the suffix at its end.
    const Row rows[] = {
        {"shot.png", "shot-track.png"},
        {"/tmp/run.1/shot.png", "/tmp/run.1/shot-track.png"},
        {"shot", "shot-track"},
        {"dir.d/shot", "dir.d/shot-track"},
        {"shot.tar.png", "shot.tar-track.png"},
        {".png", ".png-track"},
        {"dir/.png", "dir/.png-track"},
    };
    for (const Row& row : rows) EXPECT_EQ(TrackScreenshotPath(row.path), row.trackPath) << row.path;
}

}  // namespace
