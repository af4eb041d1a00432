// Whether a window can be shown, judged from the environment before the window library
// starts (and would abort): the desktop platforms need their display named, any other
// platform is left to the library.
#include "platform/displaycheck.h"

#include <gtest/gtest.h>

namespace {

TEST(MissingDisplay, JudgedFromThePlatformAndItsVariables) {
    struct Row {
        const char* name;
        const char* platform;
        const char* display;
        const char* wayland;
        const char* expected;  // "" for a display that may be there
    };
    const Row rows[] = {
        {"nothing_set", nullptr, nullptr, nullptr,
         "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {"all_empty", "", "", "", "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {"x11_display", nullptr, ":0", nullptr, ""},
        {"wayland_display", nullptr, nullptr, "wayland-0", ""},
        {"offscreen_needs_none", "offscreen", nullptr, nullptr, ""},
        {"vnc_is_left_to_the_library", "vnc:size=800x600", nullptr, nullptr, ""},
        {"xcb_without_display", "xcb", nullptr, "wayland-0",
         "no display for QT_QPA_PLATFORM 'xcb' (DISPLAY is not set)"},
        {"xcb_with_options", "xcb:nomitshm", ":1", nullptr, ""},
        {"wayland_without_its_display", "wayland-egl", ":0", nullptr,
         "no display for QT_QPA_PLATFORM 'wayland-egl' (WAYLAND_DISPLAY is not set)"},
        {"list_falls_back_to_xcb", "wayland;xcb", ":0", nullptr, ""},
        {"list_with_neither", "wayland;xcb", nullptr, "",
         "no display for QT_QPA_PLATFORM 'wayland;xcb' (neither DISPLAY nor WAYLAND_DISPLAY "
         "is set)"},
        {"list_ending_in_offscreen", "xcb;offscreen", nullptr, nullptr, ""},
        {"only_separators", ";", nullptr, nullptr,
         "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MissingDisplay(row.platform, row.display, row.wayland), row.expected) << row.name;
    }
}

}  // namespace
