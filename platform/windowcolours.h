// The colours a window is drawn in, as plain data: what the console chooses (a day and a
// night palette) and the window layer applies. Colours are 0xRRGGBB. Nothing here depends
// on the window library.
#pragma once

#include <cstdint>

using RgbColour = uint32_t;

struct WindowColours {
    RgbColour window;      // the window's and its groups' background
    RgbColour windowText;  // labels, group titles, check boxes
    RgbColour base;        // fields and lists
    RgbColour text;        // their text
    RgbColour button;
    RgbColour buttonText;
    // A greyed control's text, on the window (a check box the console never reads) and in a
    // field (a value that no longer changes): still to be read, not merely hinted at.
    RgbColour disabledText;
    RgbColour disabledFieldText;
    RgbColour highlight;  // a selected row
    RgbColour highlightedText;
    RgbColour toolTipBase;
    RgbColour toolTipText;
};

// The WCAG contrast ratio of two colours, from 1 (the same) to 21 (black on white): the
// lighter's relative luminance plus 0.05 over the darker's plus 0.05.
double ContrastRatio(RgbColour a, RgbColour b);
