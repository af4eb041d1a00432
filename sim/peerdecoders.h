// Decoders of what the console sends: the operational input message (navigator line),
// the sonar host's datagrams, the pose peer's lines and the lidar unit's messages.
// Each checks every fixed field it knows and rejects the input whole when one is off,
// so a layout slip in the console shows up as a rejected message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nav/navdata.h"
#include "relays/utcclock.h"

// The 21-byte operational input payload; false for any other length.
bool DecodeOpInputPayload(const uint8_t* payload, size_t n, OpInput& out);

// One sonar record: its type, its time fields and its values in payload order
// (1003: latitude, longitude in radians, then height; 1006: altitude; 1008: depth;
// 1012: roll, pitch; 1013: heading).
struct SonarRecord {
    int type;
    UtcTime time;  // millisecond from the f32 seconds, rounded
    double values[3];
    int count;  // values used
};
// Decodes one datagram. Returns 0, or a negative code naming the first fault:
// -1 length not P + 104 for its record type (or the type unknown), -2 network frame,
// -3 record header, -4 constant payload fields (datum, latency, height, flags, heave)
// or checksum not 0.
int DecodeSonarDatagram(const uint8_t* d, size_t n, SonarRecord& out);

// The pose line "[v1, v2, ..., v9]": nine numbers separated by a comma and one space,
// in square brackets, nothing before or after. False for anything else.
constexpr int kPoseLineValues = 9;
bool ParsePoseLine(std::string_view line, double (&values)[kPoseLineValues]);

// One 27-byte lidar message: 03 3D 01, then temperature, salinity and depth as
// little-endian f64. False when the header bytes differ.
struct LidarMsg {
    double temperature;
    double salinity;
    double depth;
};
constexpr size_t kLidarMsgBytes = 27;
bool DecodeLidarMsg(const uint8_t* p, LidarMsg& out);
