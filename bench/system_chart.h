// A chart program as the system benchmarks play it against the console's chart output:
// a UDP socket on the NMEA port (10110) that notes the arrival of every datagram and, for
// those whose GGA sentence carries a position, the number of the navigation frame it
// came from (the benchmarks' frames carry their number as their latitude count, and the
// GGA's minutes to six decimals keep a count apart from the next).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/system_arrivals.h"
#include "bench/system_figures.h"
#include "nav/navpayload.h"

namespace sysbench {

// The port chart programs listen on for NMEA over UDP.
constexpr int kNmeaPort = 10110;

// The latitude count of the first GGA sentence in `text`; -1 when there is none or it
// carries no position (the navigator not navigating).
inline long long GgaLatitudeCount(const char* text, size_t length) {
    const std::string datagram(text, length);
    const size_t gga = datagram.find("GGA,");
    if (gga == std::string::npos)
        return -1;
    // GGA,hhmmss.ss,ddmm.mmmmmm,N,...
    const size_t time = gga + 4;
    const size_t lat = datagram.find(',', time);
    if (lat == std::string::npos || lat + 5 >= datagram.size() || datagram[lat + 1] == ',')
        return -1;
    const double degrees = std::atof(datagram.substr(lat + 1, 2).c_str()) +
                           std::atof(datagram.c_str() + lat + 3) / 60.0;
    const size_t hemisphere = datagram.find(',', lat + 1);
    const bool bSouth = hemisphere != std::string::npos && datagram[hemisphere + 1] == 'S';
    return std::llround((bSouth ? -degrees : degrees) / kNavLatLonScale);
}

// Listens on UDP `address`:10110 from construction to destruction.
class CChartListener : public CUdpArrivals {
public:
    explicit CChartListener(const char* address)
        : CUdpArrivals("chart listener", address, kNmeaPort,
                       [](const uint8_t* bytes, size_t length) {
                           return GgaLatitudeCount(reinterpret_cast<const char*>(bytes), length);
                       }) {}
};

}  // namespace sysbench
