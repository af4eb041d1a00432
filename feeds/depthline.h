// Pressure depth lines and the depth they give.
//
// A line is "*0001", one character that is skipped, the pressure in bar in the form "%lf"
// reads (leading white space, sign, fraction, exponent), then anything up to its line feed.
#pragma once

// A line that reaches this many bytes, counted from its '*', is dropped: 39 is the longest
// that is read.
constexpr int kDepthLineCap = 40;

// Reads the pressure of one terminated line. Returns 1 with `bar` set; 0 when the first five
// bytes are not "*0001" or no number follows the skipped sixth byte (`bar` untouched). When
// the text holds several lines, the number is the first line's.
int ScanDepthLine(const char* line, double& bar);

// Depth in metres below the surface for a reading in bar: the UNESCO 1983 depth at latitude
// 37 degrees for the sea pressure (bar - 0.97) * 10 decibars, 0.97 bar being the reading at
// the surface. Readings below it give a negative depth; nothing is clamped.
double DepthFromPressure(double bar);

// UNESCO 1983 (Fofonoff and Millard) depth in metres for a sea pressure in decibars at the
// latitude whose squared sine is sin2Lat.
double DepthFromSeaPressure(double dbar, double sin2Lat);
