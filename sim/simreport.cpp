/*
 * Builds both texts from the counters and the time passed in, changing neither. Pieces are
 * collected in a local string through Append, so one line may come from several calls and ends
 * only where a format holds a newline. Last received values are printed only once something has
 * arrived.
 */
#include "sim/simreport.h"

#include <cstdarg>
#include <cstdio>

#include "nav/opinput.h"

namespace {

// Formats into a fixed buffer, so one call adds at most 511 characters and vsnprintf cuts the
// rest. The limit is per call, not per line. The arguments must match the conversions in the
// format.
void Append(std::string& out, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

// A type has no entry until its first record arrives, so a missing key means 0. The map is const
// here, which rules out operator[].
long Sonar(const SimCounters& c, int type) {
    const auto it = c.sonarByType.find(type);
    return it == c.sonarByType.end() ? 0 : it->second;
}

// Degrees per count when the signed 32-bit range spans -180 to 180: 1073741824 counts give 90
// degrees.
constexpr double kCountDeg = 180.0 / 2147483648.0;

}  // namespace

std::string ShortReport(const SimCounters& c, double t) {
    std::string out;
    long sonar = 0;
    // Adds up every type in the map, including any that the fixed list in FullReport does not
    // name. Rejected datagrams are not in it.
    for (const auto& [type, n] : c.sonarByType) sonar += n;
    Append(out,
           "t=%6.1f nav %ld dvl %ld | opinput %ld | gga %ld depth %ld ctd %ld | sonar %ld pose %ld "
           "lidar %ld\n",
           t, c.navFrames, c.dvlFrames, c.opInputs, c.sentences, c.depthLines, c.ctdRecords, sonar,
           c.poses, c.lidarMsgs);
    return out;
}

std::string FullReport(const SimCounters& c, double t) {
    std::string out;
    Append(out, "tarvel-sim report after %.1f s\n", t);
    Append(out, "navigator line: sent %ld navigation, %ld DVL, %ld text frames", c.navFrames,
           c.dvlFrames, c.textFrames);
    Append(out, "; faults: %ld corrupt frames, %ld garbage bursts; console connected %ld time(s)\n",
           c.corruptFrames, c.garbageBursts, c.navConnects);
    Append(out,
           "  operational input received: %ld (position valid %ld, depth valid %ld, salinity %ld)",
           c.opInputs, c.opPosValid, c.opDepthValid, c.opSalinityValid);
    Append(out, "; other frames %ld, bad frames %ld\n", c.otherFramesIn, c.badFramesIn);
    // Without this test the zeroed initial message would print as if it had been received.
    if (c.bHaveOpInput) {
        const OpInput& o = c.lastOpInput;
        // Comparing with 0 prints each flag as 0 or 1 whatever its bit position. Depth and
        // salinity are in hundredths: 3422 prints as 34.22.
        Append(out,
               "  last: valid 0x%02X (pos %d depth %d) cmd 0x%02X (gps aid %d dop aid %d ping %d) "
               "lat %.7f lon %.7f depth %.2f m salinity %.2f posQual %u\n",
               o.validFlags, (o.validFlags & kOpValidPosition) != 0,
               (o.validFlags & kOpValidDepth) != 0, o.cmdFlags, (o.cmdFlags & kOpCmdGpsAid) != 0,
               (o.cmdFlags & kOpCmdDopAid) != 0, (o.cmdFlags & kOpCmdDopPing) != 0,
               o.lat * kCountDeg, o.lon * kCountDeg, o.depth / 100.0, o.salinity / 100.0,
               o.posQual);
    }
    Append(out, "position line: %ld sentences (%ld cut)\n", c.sentences, c.cutSentences);
    Append(
        out,
        "depth server: %ld lines, %ld connection(s); CTD server: %ld records, %ld connection(s)\n",
        c.depthLines, c.depthClients, c.ctdRecords, c.ctdClients);
    Append(out, "sonar host: 1003 %ld, 1006 %ld, 1008 %ld, 1012 %ld, 1013 %ld, rejected %ld\n",
           Sonar(c, 1003), Sonar(c, 1006), Sonar(c, 1008), Sonar(c, 1012), Sonar(c, 1013),
           c.sonarBad);
    // The map yields the types in ascending order, one line for each type received so far.
    for (const auto& [type, r] : c.lastSonar) {
        Append(out, "  last %d:", type);
        for (int i = 0; i < r.count; ++i) Append(out, " %.9g", r.values[i]);
        Append(out, "\n");
    }
    Append(out, "robotics peer: %ld pose lines, rejected %ld", c.poses, c.posesBad);
    if (c.poses > 0) {
        const double* p = c.lastPose;
        Append(out, "; last [%g, %g, %g, %g, %g, %g, %g, %g, %g]", p[0], p[1], p[2], p[3], p[4],
               p[5], p[6], p[7], p[8]);
    }
    // The leading newline ends the robotics line, whether or not the last pose was added to it.
    Append(out, "\nlidar unit: %ld messages, %ld connection(s), %ld bytes skipped", c.lidarMsgs,
           c.lidarClients, c.lidarBadBytes);
    if (c.lidarMsgs > 0) {
        Append(out, "; last temperature %.4f salinity %.4f depth %.3f", c.lastLidar.temperature,
               c.lastLidar.salinity, c.lastLidar.depth);
    }
    Append(out, "\n");
    return out;
}
