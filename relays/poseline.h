// The text of one pose line: "[%g, %g, %g, %g, %g, %g, %g, %g, %g]", as the pose peer
// has always read it, with exponents of at least three digits ("1.23457e+006",
// "1e-005") and a full stop as the decimal point. Infinities and NaNs print as the C
// library spells them ("inf", "-inf", "nan"), whatever the process's locale.
#pragma once

#include <cstddef>

inline constexpr int kPoseValues = 9;
// Longest line: nine 13-character values ("-1.23457e+308"), eight separators, brackets.
inline constexpr size_t kPoseLineMax = 9 * 13 + 8 * 2 + 2;

// `value` as %g, its exponent widened to three digits. Like snprintf: writes at most
// size - 1 characters and a terminating zero, and returns the length of the whole text.
int FormatG(double value, char* out, size_t size);

// The whole line, without a line end. Like snprintf in what it writes and returns.
int FormatPoseLine(const double (&values)[kPoseValues], char* out, size_t size);
