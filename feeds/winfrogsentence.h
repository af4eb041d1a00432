// Winfrog position sentences: sixteen comma-separated fields from '$' to a line feed,
// read as "%6s,%2d%2d%f,%2d%f,%c,%3d%f,%c,%f,%f,%f,%f,%f,%f" reads them: a six-character
// sentence type starting with '$', the time hhmmss.ss, the latitude ddmm.mmmm and its
// hemisphere, the longitude dddmm.mmmm and its hemisphere, five numbers and the slant range.
#pragma once

// A sentence that reaches this many bytes, counted from its '$', is dropped: 255 is the
// longest that is read.
constexpr int kWinfrogLineCap = 256;

// Reads the position of one terminated sentence into signed decimal degrees, north and east
// positive. Each value is worked out in single precision (degrees plus minutes / 60, as
// floats) and then widened; only an upper-case 'S' or 'W' negates. Returns 1 with lat and
// lon set when all sixteen fields were read; 0 otherwise, leaving both untouched. When the
// text holds several sentences, the position is the first one's.
int ScanWinfrogSentence(const char* sentence, double& lat, double& lon);
