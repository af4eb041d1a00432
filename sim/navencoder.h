// The navigator's side of its serial line: vehicle values scaled into the counts of the
// navigation (ID 1) and DVL (ID 21) payloads, the inverse of the console's decoders,
// and whole frames around any payload.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nav/navdata.h"
#include "sim/vehiclestate.h"

// The navigator's status word while the DVL holds the bottom: "Valid DVL" and
// "DVL Process".
constexpr uint8_t kMonitorDvlLocked = 0x11;

// Counts of one navigation message. Every value is rounded to the nearest count and
// clamped to its field (heading wrapped into 0 to 360 degrees first); the pitch and yaw
// rates go out sign-inverted, as the navigator's axes point. `timeOfDay` is the
// navigator's system time in seconds, wrapped at 2^32 counts.
RawNav NavCounts(const VehicleState& st, uint16_t cntr, uint8_t mode, uint8_t monitor,
                 double timeOfDay);

// Fields of one DVL message: body-frame velocities in mm/s, the four beam ranges in
// whole metres (0 while the bottom is not held), the bottom status (0 locked, 0x0F no
// beam on the bottom), the time of ping and the transducer temperature in hundredths
// of a degree.
DvlData DvlFields(const VehicleState& st, uint16_t cntr, bool bLocked, double timeOfDay,
                  double waterTemp);

// Frames `n` payload bytes (at most 255) as message `id` into `out`, which holds at least
// n + 4 bytes; the checksum is correct unless bCorrupt, which flips its bits so the
// console must reject the frame. Returns the frame length, n + 4.
size_t BuildFrame(uint8_t id, const uint8_t* payload, size_t n, uint8_t* out,
                  bool bCorrupt = false);
