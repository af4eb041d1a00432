// The console's two palettes: day, dark text on light grey as the desktop draws it, and
// night, for a darkened bridge: dark fields, dimmed text and dim state colours that do not
// dazzle eyes used to the dark. Every text colour stands at least 4.5:1 against the
// background it is drawn on (ContrastRatio), the greyed ones included.
#pragma once

#include "platform/windowcolours.h"

enum class EPalette { Day, Night };

struct ConsolePalette {
    WindowColours window;
    // Link buttons: the background of each state's colour, and the caption on it.
    RgbColour linkClosed;
    RgbColour linkOpen;
    RgbColour linkAmber;
    RgbColour linkText;
};

const ConsolePalette& PaletteOf(EPalette which);
