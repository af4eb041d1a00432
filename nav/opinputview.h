// The texts of the six fields of the "Operational Input Message" group: what the message
// just sent to the navigator carried, in the operator's units. Building them needs no
// window; the dialog puts each item's text into the control with the item's ID.
#pragma once

#include "nav/navdata.h"

struct OpInputViewItem {
    int id;         // dialog control ID
    char text[24];  // terminated; "" where the message marks the value not valid
};

// Items per update: Latitude, Longitude, Pres Depth (m), Salinity (ppt), Pos Qual (m) and
// DVL Track Mode.
constexpr int kOpInputViewItems = 6;

// Fills `out` (room for kOpInputViewItems) from the record of a sent message and returns
// kOpInputViewItems.
// - Latitude and longitude in degrees, seven decimals (about a centimetre; a count is
//   8.4e-8 degree), and the position quality: only while the position is valid (0x80).
//   The record keeps the last fix's values in messages that mark it not valid; those
//   are not shown.
// - Depth in metres with two decimals, exactly the centimetres sent: only while the
//   depth is valid (0x40).
// - Salinity in parts per thousand with two decimals: while a salinity is supplied
//   (0x10, set in every message the console sends); 34.22 when no measured one was valid.
// - DVL track mode: always.
int BuildOpInputView(const OpInput& sent, OpInputViewItem* out);
