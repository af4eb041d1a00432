// Plain decimal numbers in the text of the feeds' peers.
//
// The C library's number scanners take far more than a sensor writes: hexadecimal
// ("0x10"), "nan", "inf" and "infinity" in any case, and they stop quietly where the
// number ends ("2.5junk" reads as 2.5). A reading garbled on its way in can so become a
// number nobody sent. The feeds therefore check the text first and hand only a plain
// decimal to the scanner, which then converts it as it always did.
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

// A plain decimal at `p`: an optional sign, digits with at most one decimal point and at
// least one digit, then optionally 'e' or 'E', an optional sign and at least one digit.
// Nothing is skipped before it. Returns the byte just after the number, or null when `p`
// does not begin with one. Reads no further than the first byte that cannot belong to a
// number, so a terminated text is never overrun. The text is bytes, never the locale's:
// the decimal separator is always a point.
const char* PlainDecimalEnd(const char* p);
