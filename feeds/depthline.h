// Pressure depth lines and the depth they give.
//
// A line is "*0001", one character that is skipped, the pressure in bar as a plain decimal
// (optional leading blanks, sign, digits with a decimal point, optional exponent), then
// nothing but blanks up to its line feed. The number is checked as text before it is read:
// a scanner alone would take "0x10" as 16, "nan" and "inf" as numbers and "2.5junk" as 2.5,
// and such a line would aid the navigator and reach the peers as a depth.
#pragma once

// A line that reaches this many bytes, counted from its '*', is dropped: 39 is the longest
// that is read.
constexpr int kDepthLineCap = 40;

// Reads the pressure of one terminated line. Returns
//    1 with `bar` set: the line is "*0001", a skipped byte and a plain decimal followed by
//      nothing but blanks up to its line feed;
//    0 when the first five bytes are not "*0001": no depth line (`bar` untouched);
//   -1 when they are, but no plain decimal alone on its line follows the skipped byte: a
//      refused line (`bar` untouched), and `*pWhy`, when pWhy is not null, says why.
// When the text holds several lines, the number is the first line's; the number converts
// as "%lf" converts it, whatever the process's locale.
int ScanDepthLine(const char* line, double& bar, const char** pWhy = nullptr);

// Depth in metres below the surface for a reading in bar: the UNESCO 1983 depth at latitude
// 37 degrees for the sea pressure (bar - 0.97) * 10 decibars, 0.97 bar being the reading at
// the surface. Readings below it give a negative depth; nothing is clamped.
double DepthFromPressure(double bar);

// UNESCO 1983 (Fofonoff and Millard) depth in metres for a sea pressure in decibars at the
// latitude whose squared sine is sin2Lat.
double DepthFromSeaPressure(double dbar, double sin2Lat);
