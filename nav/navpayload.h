// The navigation message (ID 1): its 46-byte little-endian payload and the scaling of its
// counts into the navigator record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nav/navdata.h"

constexpr uint8_t kNavMsgId = 1;
constexpr size_t kNavPayloadSize = 46;

// Offsets of the payload fields; the one description of the layout.
enum ENavPayloadOffset : size_t {
    kNavOffCntr = 0,     // unsigned 16
    kNavOffMode = 2,     // unsigned 8
    kNavOffMonitor = 3,  // unsigned 8
    kNavOffLat = 4,      // signed 32, 180/2^31 degree
    kNavOffLon = 8,      // signed 32, 180/2^31 degree
    kNavOffDepth = 12,   // signed 32, cm
    kNavOffHeight = 16,  // unsigned 16, cm
    kNavOffRoll = 18,    // signed 16, 0.0055 degree
    kNavOffPitch = 20,   // signed 16, 0.0055 degree
    kNavOffHdg = 22,     // unsigned 16, 0.0055 degree
    kNavOffVN = 24,      // signed 16, 1/1024 m/s
    kNavOffVE = 26,      // signed 16, 1/1024 m/s
    kNavOffVDOWN = 28,   // signed 16, 1/1024 m/s
    kNavOffAx = 30,      // signed 16, 1/1024 m/s^2
    kNavOffAy = 32,      // signed 16, 1/1024 m/s^2
    kNavOffAz = 34,      // signed 16, 1/1024 m/s^2
    kNavOffPr = 36,      // signed 16, 1/8192 rad/s
    kNavOffQr = 38,      // signed 16, 1/8192 rad/s, sign inverted
    kNavOffRr = 40,      // signed 16, 1/8192 rad/s, sign inverted
    kNavOffTime = 42,    // unsigned 32, 1/16384 s
};

// Degrees per latitude or longitude count, 180/2^31.
constexpr double kNavLatLonScale = 180.0 / 2147483648.0;
// Degrees per roll, pitch or heading count (not 360/65536: 65535 counts are 360.4425 degrees).
constexpr double kNavAngleScale = 0.0055;

// Decodes the first `len` bytes of `payload` into `raw` (the counts) and `nav` (scaled).
// A payload shorter than the layout is taken as if the missing bytes were 0, so a short
// message yields zeros rather than stale or foreign bytes; bytes past the layout are
// ignored. Every field of both records is overwritten.
void DecodeNavPayload(const uint8_t* payload, size_t len, RawNav& raw, NavData& nav);
// The counts alone, as DecodeNavPayload gives them in `raw`; ScaleNav gives the rest.
void DecodeNavCounts(const uint8_t* payload, size_t len, RawNav& raw);
// The counts in SI units: computed in double, stored rounded to float except lat and lon.
NavData ScaleNav(const RawNav& raw);
// Lays `raw` into `out` (kNavPayloadSize bytes); returns kNavPayloadSize. For senders of
// navigation frames (the simulator, tests).
size_t EncodeNavPayload(const RawNav& raw, uint8_t* out);
