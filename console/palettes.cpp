#include "console/palettes.h"

namespace {

// The day palette's link colours are the buttons' red, green and amber of old.
constexpr ConsolePalette kDay{
    {
        0xEFEFEF,  // window
        0x000000,  // windowText
        0xFFFFFF,  // base
        0x000000,  // text
        0xE0E0E0,  // button
        0x000000,  // buttonText
        0x595959,  // disabledText
        0x595959,  // disabledFieldText
        0x2B5797,  // highlight
        0xFFFFFF,  // highlightedText
        0xFFFFE1,  // toolTipBase
        0x000000,  // toolTipText
    },
    0xFF4141,
    0x14FF14,
    0xFFAA00,
    0x000000,
};

constexpr ConsolePalette kNight{
    {
        0x14171B,  // window
        0xA8ADB3,  // windowText
        0x0C0E11,  // base
        0xB4B9BF,  // text
        0x262B32,  // button
        0xB4B9BF,  // buttonText
        0x9499A0,  // disabledText
        0x8F949A,  // disabledFieldText
        0x34445E,  // highlight
        0xC8CCD0,  // highlightedText
        0x262B32,  // toolTipBase
        0xB4B9BF,  // toolTipText
    },
    0x6B2020,
    0x1D4D26,
    0x5E4300,
    0xC8C8C8,
};

}  // namespace

const ConsolePalette& PaletteOf(EPalette which) {
    return which == EPalette::Night ? kNight : kDay;
}
