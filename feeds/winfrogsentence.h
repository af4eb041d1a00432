// Winfrog position sentences: sixteen comma-separated fields from '$' to a line feed,
// read as "%6s,%2d%2d%f,%2d%f,%c,%3d%f,%c,%f,%f,%f,%f,%f,%f" reads them: a six-character
// sentence type starting with '$', the time hhmmss.ss, the latitude ddmm.mmmm and its
// hemisphere, the longitude dddmm.mmmm and its hemisphere, five numbers and the slant range.
//
// The sentences carry no checksum, so a position is checked before it can be a fix: its
// degrees and minutes are digits and one decimal point only (no blank, sign, exponent,
// "nan" or "inf", which the scan would take), the minutes are below 60, the latitude is 0
// to 90 degrees and the longitude 0 to 180, and the hemispheres are exactly 'N' or 'S' and
// 'E' or 'W'. One changed digit ("43" read as "93") must not reach the navigator as a fix.
#pragma once

// A sentence that reaches this many bytes, counted from its '$', is dropped: 255 is the
// longest that is read.
constexpr int kWinfrogLineCap = 256;

// Reads the position of one terminated sentence into signed decimal degrees, north and east
// positive. Each value is worked out in single precision (degrees plus minutes / 60, as
// floats) and then widened; 'S' and 'W' negate. Returns
//    1 with lat and lon set: all sixteen fields were read and the position passed its check;
//    0 when not all sixteen fields were read: no position sentence;
//   -1 when they were but the position failed its check: a refused sentence, and `*pWhy`,
//      when pWhy is not null, says why.
// lat and lon are untouched unless 1 is returned. When the text holds several sentences,
// the position is the first one's. The numbers convert whatever the process's locale.
int ScanWinfrogSentence(const char* sentence, double& lat, double& lon,
                        const char** pWhy = nullptr);
