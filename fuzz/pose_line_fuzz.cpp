// Arbitrary latitude, longitude and pose values (every bit pattern, NaNs and infinities
// included) must convert and format without undefined behaviour, keep the zone text
// inside its 5-byte buffer and the line inside its bound.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "relays/poseline.h"
#include "relays/utm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double values[kPoseValues] = {};
    std::memcpy(values, data, size < sizeof values ? size : sizeof values);

    double northing = 0.0;
    double easting = 0.0;
    char zone[5];
    LatLonToUtm(values[0], values[1], &northing, &easting, zone);
    if (strnlen(zone, sizeof zone) == sizeof zone)
        std::abort();

    values[0] = northing;
    values[1] = easting;
    char line[1024];
    if (static_cast<size_t>(FormatPoseLine(values, line, sizeof line)) > kPoseLineMax) {
        std::abort();
    }
    return 0;
}
