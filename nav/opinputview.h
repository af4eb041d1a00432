// The texts of the six fields of the "Operational Input Message" group: what the message
// just sent to the navigator carried, in the operator's units. Building them needs no
// window; the dialog puts each item's text into the control with the item's ID.
#pragma once

#include "nav/navdata.h"

struct OpInputViewItem {
    int id;         // dialog control ID
    char text[40];  // terminated
};

// Items per update: Latitude, Longitude, Pres Depth (m), Salinity (ppt), Pos Qual (m) and
// DVL Track Mode.
constexpr int kOpInputViewItems = 6;

// What follows a value the message flags not valid, and the default salinity.
constexpr const char* kOpNotValidMark = " (not valid)";
constexpr const char* kOpDefaultMark = " (default)";

// Fills `out` (room for kOpInputViewItems) from the record of a sent message and returns
// kOpInputViewItems. Every field shows the value the message carried, valid or not, so
// that no field blinks between blank and filled from one message to the next; a value
// the message flags not valid is followed by kOpNotValidMark.
// - Latitude and longitude in degrees, seven decimals (about a centimetre; a count is
//   8.4e-8 degree), and the position quality: valid with the position (0x80). A message
//   that flags it not valid still carries the last fix's values.
// - Depth in metres with two decimals, exactly the centimetres sent: valid with 0x40.
// - Salinity in parts per thousand with two decimals, flagged valid in every message;
//   followed by kOpDefaultMark when `bSalinityMeasured` is false (the default 34.22 went
//   out in place of a measured one, see OpSalinityMeasured).
// - DVL track mode: always.
int BuildOpInputView(const OpInput& sent, bool bSalinityMeasured, OpInputViewItem* out);
