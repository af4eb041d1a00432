// The texts of the "Navigation Data" and "DVL Data" groups: what the dialog writes into
// each edit control on a command cycle. Building them needs no window; the dialog puts
// each item's text into the control with the item's ID.
#pragma once

#include "nav/navdata.h"

// Mode names by navigator mode 0 to 10; every other mode is "Unknown" (ModeName).
extern const char* const modeStrings[11];
const char* ModeName(unsigned mode);

struct NavDisplayItem {
    int id;         // dialog control ID
    char text[40];  // terminated; longer texts are cut (no decoded value comes near)
};

// Items written per display update: 28 navigation and 12 DVL controls, the DVL ones last.
constexpr int kNavDisplayItems = 40;
constexpr int kDvlDisplayItems = 12;

// Fills `out` (room for kNavDisplayItems) in the order the controls are written and
// returns the number of items, kNavDisplayItems. Control 1023 ("Time Source") is never
// written and has no item.
int BuildNavDisplay(const NavData& nav, const DvlData& dvl, NavDisplayItem* out);
