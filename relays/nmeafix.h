// The navigator's solution as NMEA 0183 sentences for chart plotters and survey software.
// Each builder writes one whole sentence, checksum and "\r\n" included:
//   GGA  time, latitude and longitude (minutes to six decimals), fix quality, altitude
//        (minus the navigator's depth, metres; geoid separation left empty);
//   RMC  time, status A (navigating) or V, position, speed over ground (knots), course
//        over ground (degrees true), date (ddmmyy), mode indicator;
//   VTG  the same course and speed (knots and km/h), mode indicator;
//   HDT  the navigator's true heading;
//   ZDA  time, day, month, four-digit year, local zone 00,00.
// Satellite count, HDOP, magnetic values and differential fields are left empty: the
// navigator has none of them.
//
// Which navigator modes count as navigating is the caller's decision, given as
// NmeaContext::navigating (by its mode name, e.g. "Aided Navigation"). While it is false
// the sentences carry only the time, the date and the no-fix markers (GGA quality 0,
// RMC status V, mode indicator N), every value field empty, so no chart plots a position
// the navigator does not stand behind; the record's values are then not even read.
//
// Choices every listener sees:
// - Minutes to six decimals: 1e-6 minute is 1.85 mm of latitude (less of longitude),
//   below the navigator's own 180/2^31 degree step (9 mm), so the written position is
//   within 1e-8 degree of the record. Rounding that reaches 60 minutes carries into the
//   degrees: 47 59.9999996 is written 4800.000000, and 89 59.9999996 9000.000000.
// - A latitude or longitude that rounds to zero is N or E, negative zero included.
//   Latitudes beyond 90 and longitudes beyond 180 degrees are refused; -180 is 18000.., W.
// - Course from atan2(VE, VN), 0 to 359.99 degrees. When the speed written is 0.000 knots
//   the course fields are empty: a direction of no movement is noise.
// - Heading taken modulo 360 degrees (the navigator's heading count reaches 360.44).
// - Time hhmmss.ss rounded to the hundredth; a time that rounds to 24:00:00.00 is
//   written as 00:00:00.00 of the next day.
// - Every number is written with a full stop, whatever the process's locale.
//
// Refusal: a builder returns 0 and leaves `out` empty when the talker is not two
// upper-case letters, the quality is outside 1 to 8, a value it would write is not a
// finite number or is out of its range (time of day outside [0, 86400), a date that does
// not exist, latitude or longitude out of range), or the sentence would pass 82
// characters. Nothing is ever cut or clamped; the caller counts the refusals. A builder
// refuses only for what it carries: a NaN heading stops HDT alone.
// Pure functions: no state, no allocation, safe on any thread.
#pragma once

#include <cstddef>

#include "nav/navdata.h"
#include "relays/nmeadate.h"
#include "relays/nmeasentence.h"

// GGA quality 6, "estimated (dead reckoning)": the position is the navigator's own
// solution, not a satellite fix.
inline constexpr int kNmeaQualityEstimated = 6;

// When and how one navigation record is said.
struct NmeaContext {
    double secondsOfDay;  // UTC time of the fix, [0, 86400): the navigator's `time`, or
                          // the console's own clock
    NmeaDate date;        // UTC date of the fix (NmeaFixDate picks it)
    bool navigating;      // the caller's verdict on the navigator's mode, see above
    int quality = kNmeaQualityEstimated;  // GGA quality while navigating, 1 to 8
    char talker[3] = "GP";                // two upper-case letters
};

// Each returns the sentence's length, or 0 (and `out` empty) when refused.
// The record's lat, lon (radians) and depth (metres, down positive).
size_t BuildGga(const NavData& nav, const NmeaContext& ctx, char (&out)[kNmeaSentenceSize]);
// The record's lat, lon (radians), VN and VE (m/s).
size_t BuildRmc(const NavData& nav, const NmeaContext& ctx, char (&out)[kNmeaSentenceSize]);
// The record's VN and VE (m/s).
size_t BuildVtg(const NavData& nav, const NmeaContext& ctx, char (&out)[kNmeaSentenceSize]);
// The record's hdg (radians, true).
size_t BuildHdt(const NavData& nav, const NmeaContext& ctx, char (&out)[kNmeaSentenceSize]);
// Only the context: time and date.
size_t BuildZda(const NavData& nav, const NmeaContext& ctx, char (&out)[kNmeaSentenceSize]);

inline constexpr int kNmeaSentencesPerFix = 5;

// The sentences of one navigation record, GGA, RMC, VTG, HDT, ZDA in that order,
// back to back: what one datagram carries.
struct NmeaBatch {
    char text[kNmeaSentencesPerFix * kNmeaSentenceMax + 1];
    size_t length;  // bytes in `text`, without the terminating zero
    int refused;    // sentences left out because their builder refused, 0 to 5
};

// Runs every builder on `nav` and `ctx` and keeps the sentences that were built.
void BuildNmeaBatch(const NavData& nav, const NmeaContext& ctx, NmeaBatch& out);
