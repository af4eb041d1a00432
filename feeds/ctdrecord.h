// CTD records: seven comma-separated numbers (temperature in degrees C, conductivity in S/m,
// pressure in decibars, then four the console only keeps), each of the first six followed
// directly by its comma. Whatever follows the seventh number is ignored.
#pragma once

constexpr int kCtdValues = 7;
// Bytes taken by one receive, and so the longest record; the scan buffer has one more byte
// for the terminator.
constexpr int kCtdRecordMax = 80;

// Scans a whole record: the seven numbers into ctd[0..6] and the salinity computed from
// them (conductivity ctd[1] in S/m, so times ten in mS/cm; temperature ctd[0]; pressure
// ctd[2]). Returns 1 when all seven scanned; 0 otherwise, leaving ctd and salinity
// untouched.
int ConvertCtdRecord(const char* text, float ctd[kCtdValues], double& salinity);

// Scans the start of a terminated text into ctd[0..6] as "%f, %f, %f, %f, %f, %f, %f" does,
// each number stored as soon as it is read. Returns how many were stored (0 to 7); the
// elements after them keep their values. Only 7 makes a record.
int ScanCtdRecord(const char* text, float ctd[kCtdValues]);
