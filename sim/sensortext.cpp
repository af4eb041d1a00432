/*
 * Formats sensor values as the text the devices send, keeping no state between calls. Times and
 * angles are first rounded to whole numbers of the smallest printed unit and then divided up, so a
 * carry reaches the larger units. The returned position is rebuilt from those whole numbers, so it
 * matches the text and not the unrounded input.
 */
#include "sim/sensortext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sim/seawater.h"

double DepthSensorBar(double depth) {
    // Ten decibars make one bar. Depth 0 gives 0.97, printed as 0.9700.
    return kSurfacePressureBar + DepthToSeaPressure(depth) / 10.0;
}

std::string FormatDepthLine(double depth) {
    char line[64];
    std::snprintf(line, sizeof line, "*0001 %.4f\r\n", DepthSensorBar(depth));
    return line;
}

std::string FormatCtdRecord(const CtdSample& c) {
    char line[128];
    const int n =
        std::snprintf(line, sizeof line, "%.4f, %.4f, %.3f, %.4f, %.2f, %.4f, %ld", c.temperature,
                      c.conductivity, c.pressure, c.salinity, c.soundSpeed, c.sigma, c.counter);
    // snprintf returns the untruncated length, hence the limit. 78 bytes plus the line ending make
    // 80.
    std::string record(line, std::min<size_t>(n, kCtdRecordBytes - 2));
    record.resize(kCtdRecordBytes - 2, ' ');
    return record + "\r\n";
}

namespace {

// Whole degrees and ten-thousandths of a minute of |deg|, carried so that the minutes
// never print as 60.
void SplitDegrees(double deg, long& whole, long& tenThousandths) {
    // 43.5 degrees gives 26100000, split into 43 and 300000, which prints as 30.0000 minutes.
    const long long total = std::llround(std::fabs(deg) * 60.0 * 10000.0);
    whole = static_cast<long>(total / 600000);
    tenThousandths = static_cast<long>(total % 600000);
}

}  // namespace

PositionSentence FormatPositionSentence(double secondsOfDay, double lat, double lon, double depth,
                                        double slantRange) {
    const long long day = 24LL * 3600 * 100;
    // 86399.999 s rounds to 8640000 hundredths and wraps to 0. Adding a day before the second
    // remainder brings negative times into range.
    const long long hsec = ((std::llround(secondsOfDay * 100.0) % day) + day) % day;
    long latDeg, latMin, lonDeg, lonMin;
    SplitDegrees(lat, latDeg, latMin);
    SplitDegrees(lon, lonDeg, lonMin);

    char line[160];
    std::snprintf(line, sizeof line,
                  "$GPGGA,%02lld%02lld%02lld.%02lld,%02ld%02ld.%04ld,%c,%03ld%02ld.%04ld,%c,"
                  "1,8,0.9,%.1f,0.0,%.1f\r\n",
                  hsec / 360000, hsec / 6000 % 60, hsec / 100 % 60, hsec % 100, latDeg,
                  latMin / 10000, latMin % 10000, lat < 0 ? 'S' : 'N', lonDeg, lonMin / 10000,
                  lonMin % 10000, lon < 0 ? 'W' : 'E', -depth, slantRange);

    PositionSentence s;
    s.text = line;
    // SplitDegrees dropped the sign, so it comes back from the input.
    s.lat = (latDeg + latMin / 600000.0) * (lat < 0 ? -1 : 1);
    s.lon = (lonDeg + lonMin / 600000.0) * (lon < 0 ? -1 : 1);
    return s;
}
