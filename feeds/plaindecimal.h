// Plain decimal numbers in the text of the feeds' peers.
//
// The C library's number scanners take far more than a sensor writes: hexadecimal
// ("0x10"), "nan", "inf" and "infinity" in any case, and they stop quietly where the
// number ends ("2.5junk" reads as 2.5). A reading garbled on its way in can so become a
// number nobody sent. The feeds therefore check the text first and convert only a plain
// decimal, to the value the scanner always gave it.
#pragma once

// Blanks: the white space the scanners skip, apart from the line feed, which ends a line.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The first byte at or after `p` that is not a blank.
inline const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

// Blanks and the line feed: all the white space the scanners skip.
inline bool IsSpace(char c) {
    return IsBlank(c) || c == '\n';
}

// A plain decimal at `p`: an optional sign, digits with at most one decimal point and at
// least one digit, then optionally 'e' or 'E', an optional sign and at least one digit.
// Nothing is skipped before it. Returns the byte just after the number, or null when `p`
// does not begin with one. Reads no further than the first byte that cannot belong to a
// number, so a terminated text is never overrun. The text is bytes, never the locale's:
// the decimal separator is always a point.
const char* PlainDecimalEnd(const char* p);

// The plain decimal [from, to), as PlainDecimalEnd found it, to the nearest float or
// double, ties to even: the value the C library's scanners give it in the C locale,
// converted without them. Their code is large and comes back cold into the caches for
// every line. False, with `value` untouched, when the number is beyond the type's range
// (too large, or too small to be told from zero): the scanners, which give it as infinity
// or as zero or a subnormal, are left to convert that one.
bool ConvertPlainDecimal(const char* from, const char* to, float& value);
bool ConvertPlainDecimal(const char* from, const char* to, double& value);
