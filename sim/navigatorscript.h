// What the simulated navigator reports besides the motion: its mode as it aligns after
// power-up, and whether its DVL holds the bottom.
#pragma once

#include <cstdint>

#include "sim/vehiclestate.h"

// Navigation mode `t` seconds after power-up: Coarse Stat Align (1), Fine Stat Align
// Incomplete (2) and Complete (3), Dop Align Incomplete (7) and Complete (8), every
// 0.6 s, then Aided Navigation (9) from 3 s on.
uint8_t NavigatorModeAt(double t);

// Slant range (m) beyond which the DVL loses the bottom.
constexpr double kDvlMaxAltitude = 80.0;

// The DVL holds the bottom while the altitude is within its range, except during
// short acoustic drop-outs (1.5 s in every 20 s, the first at 4 s), so that runs of a
// few seconds see the lock both held and lost.
bool DvlLockedAt(const VehicleState& st);
