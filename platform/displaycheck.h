// Whether the window library can be expected to find a display, judged from the
// environment before it starts: the library ends the process with an abort when the
// platform it picks has no display, so the console asks first and says so in words.
//
// QT_QPA_PLATFORM names the platform, or a list of them separated by ';' (each perhaps
// with ':options'), tried in turn; unset or empty, the library picks a desktop one.
// Only the desktop platforms need a display named in the environment: xcb needs
// DISPLAY, a wayland one WAYLAND_DISPLAY. Any other platform (offscreen, vnc, eglfs,
// linuxfb, ...) is the operator's choice and is not judged here.
#pragma once

#include <string>

// Empty when a display may be there; else why there is none, e.g. "no display
// (neither DISPLAY nor WAYLAND_DISPLAY is set)". Null pointers stand for unset variables;
// an empty value counts as unset. Plain text work: nothing is opened.
std::string MissingDisplay(const char* qpaPlatform, const char* display,
                           const char* waylandDisplay);
