// Payloads of the five record types sent to the sonar host, each built whole in a
// fixed-size array of exactly its record's payload length.
#pragma once

#include <array>
#include <cstdint>

#include "relays/resonrecord.h"

template <int RecordType>
using ResonPayload = std::array<uint8_t, ResonPayloadLength(RecordType)>;

// Datum WGS-84 (0), latency 0, latitude and longitude in radians, height 0, and the five
// position-type, zone, quality, method and satellite bytes all 0 (latitude/longitude).
ResonPayload<kResonPosition> PositionPayload(double latRad, double lonRad);
// Altitude above the bottom in metres.
ResonPayload<kResonAltitude> AltitudePayload(float height);
// Sensor depth (descriptor 0), uncorrected (flag 0), in metres narrowed to f32.
ResonPayload<kResonDepth> DepthPayload(double depth);
// Roll and pitch in radians; heave always 0.
ResonPayload<kResonRollPitchHeave> RollPitchHeavePayload(float roll, float pitch);
// Heading in radians.
ResonPayload<kResonHeading> HeadingPayload(float heading);
