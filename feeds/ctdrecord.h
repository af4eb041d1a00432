// CTD records: one line of seven comma-separated numbers (temperature in degrees C,
// conductivity in S/m, pressure in decibars, then four the console only keeps), each of
// the first six followed directly by its comma, blanks allowed before each number and
// after the seventh, then the line feed.
//
// A record is checked whole before any of it is believed: a stream cut at arbitrary
// places (no line feed within 80 bytes), shifted columns or a number the instrument cannot
// report would otherwise be taken as a record, relayed to the lidar unit and turned into a
// salinity for the navigator.
#pragma once

constexpr int kCtdValues = 7;
// Bytes taken by one receive, and so the longest record; the scan buffer has one more byte
// for the terminator.
constexpr int kCtdRecordMax = 80;

// What the instrument can report, both ends included; a record with a number outside is
// refused. Temperature, conductivity and pressure are the ranges of an oceanographic CTD
// with margin: colder than seawater freezes to warmer than any sea; fresh water to well
// past the most saline brine (10 S/m in the record is 100 mS/cm at the salinity formula);
// a little above the surface to the deepest ocean. The last four numbers are the
// instrument's own (salinity, sound speed, density and a counter in its usual set-up, other
// quantities in others); the console never reads them and keeps them only, so any finite
// single-precision number is taken.
struct CtdLimit {
    const char* name;  // said when a record is refused for it
    float min;
    float max;
};
extern const CtdLimit kCtdLimits[kCtdValues];

// Checks and converts one record: the seven numbers into ctd[0..6] and the salinity
// computed from them (conductivity ctd[1] in S/m, so times ten in mS/cm; temperature
// ctd[0]; pressure ctd[2]). Returns
//    1 with ctd and salinity set: the text is one record as above, ending at its line feed
//      (anything after the line feed is not looked at), each number within kCtdLimits;
//    0 when the text is blanks alone (with or without its line feed): nothing to read;
//   -1 otherwise: refused, and `*pWhy`, when pWhy is not null, says why.
// ctd and salinity are untouched unless 1 is returned. The numbers convert as
// ScanCtdRecord converts them, whatever the process's locale.
int ConvertCtdRecord(const char* text, float ctd[kCtdValues], double& salinity,
                     const char** pWhy = nullptr);

// Scans the start of a terminated text into ctd[0..6] as "%f, %f, %f, %f, %f, %f, %f" does,
// each number stored as soon as it is read. Returns how many were stored (0 to 7); the
// elements after them keep their values. Only 7 makes a record.
int ScanCtdRecord(const char* text, float ctd[kCtdValues]);
