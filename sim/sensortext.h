// The text the simulated sensors send: pressure depth lines, CTD records and position
// sentences.
#pragma once

#include <cstddef>
#include <string>

#include "sim/watercolumn.h"

// The depth sensor's reading (bar) at `depth` metres: the surface reading plus the sea
// pressure, so the console's depth formula gives back `depth` to within a millimetre.
double DepthSensorBar(double depth);
// "*0001 " + the reading as "%.4f" + "\r\n".
std::string FormatDepthLine(double depth);

// "%.4f, %.4f, %.3f, %.4f, %.2f, %.4f, %ld": temperature, conductivity, pressure,
// salinity, sound speed, sigma, counter; padded with spaces to a fixed kCtdRecordBytes
// including its "\r\n". The console takes one receive of at most that many bytes per
// record and scans it from its first byte, so fixed-size records keep every receive
// starting on a record even when two are queued at once.
constexpr size_t kCtdRecordBytes = 80;
std::string FormatCtdRecord(const CtdSample& c);

// One position sentence and the position it carries, which is the vehicle's rounded to
// a ten-thousandth of a minute.
struct PositionSentence {
    std::string text;
    double lat;  // degrees, as the sentence states them
    double lon;
};
// "$GPGGA,hhmmss.ss,ddmm.mmmm,N,dddmm.mmmm,E,q,n,h,a,g,s\r\n": UTC time of day, latitude
// with two-digit degrees, longitude with three, hemispheres N/S and E/W, then fix quality,
// satellites, dilution, altitude (the negative depth), geoid separation and the slant
// range from the ship (m). Sixteen comma-separated fields.
PositionSentence FormatPositionSentence(double secondsOfDay, double lat, double lon, double depth,
                                        double slantRange);
