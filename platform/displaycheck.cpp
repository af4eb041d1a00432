/*
 * Works out from the platform list and the two display variables whether a Qt start must fail for
 * lack of a display, and words the reason. An empty result means no objection; one usable entry in
 * the list is enough.
 */
#include "platform/displaycheck.h"

#include <string_view>

namespace {

bool IsSet(const char* value) {
    return value != nullptr && *value != '\0';
}

// The flags say which variables to name; at least one must be true, as both false would blame
// WAYLAND_DISPLAY.
std::string Unset(bool bX11, bool bWayland) {
    if (bX11 && bWayland)
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return bX11 ? "DISPLAY is not set" : "WAYLAND_DISPLAY is not set";
}

}  // namespace

std::string MissingDisplay(const char* qpaPlatform, const char* display,
                           const char* waylandDisplay) {
    const bool bX11 = IsSet(display);
    const bool bWayland = IsSet(waylandDisplay);
    if (!IsSet(qpaPlatform))
        return bX11 || bWayland ? "" : "no display (" + Unset(true, true) + ")";

    // The platforms listed, all of which must lack their display for the start to fail.
    bool bWantsX11 = false;
    bool bWantsWayland = false;
    std::string_view rest(qpaPlatform);
    while (!rest.empty()) {
        const size_t end = rest.find(';');
        // For "wayland;xcb:a" this takes "wayland", then "xcb:a", whose options are cut at the
        // colon below.
        const std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::string_view name = entry.substr(0, entry.find(':'));
        if (name.empty())
            continue;
        if (name == "xcb") {
            if (bX11)
                return {};
            bWantsX11 = true;
        } else if (name.substr(0, 7) == "wayland") {
            // The prefix match also covers "wayland-egl".
            if (bWayland)
                return {};
            bWantsWayland = true;
        } else {
            // Any other name, such as "offscreen", counts as needing neither variable.
            return {};
        }
    }
    // Only a list without names, such as ";", gets here; it is treated as unset.
    if (!bWantsX11 && !bWantsWayland)
        return bX11 || bWayland ? "" : "no display (" + Unset(true, true) + ")";
    return "no display for QT_QPA_PLATFORM '" + std::string(qpaPlatform) + "' (" +
           Unset(bWantsX11, bWantsWayland) + ")";
}
