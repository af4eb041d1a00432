// The framing of one NMEA 0183 sentence: "$", the body, "*", the two upper-case hex
// digits of the XOR of every body byte, and "\r\n". NMEA 0183 caps a sentence at 82
// characters, "$" and "\r\n" included, because listeners size their line buffers for it;
// a body that would go past the cap is refused whole, never cut, since a cut sentence
// with a fresh checksum would pass as a good one with a field missing.
// Pure functions: no state, no allocation, safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Longest sentence, "$" to "\r\n" inclusive.
inline constexpr size_t kNmeaSentenceMax = 82;
// "$", "*", two hex digits, "\r\n" around the body.
inline constexpr size_t kNmeaFramingLength = 6;
inline constexpr size_t kNmeaBodyMax = kNmeaSentenceMax - kNmeaFramingLength;
// A buffer for one sentence and its terminating zero.
inline constexpr size_t kNmeaSentenceSize = kNmeaSentenceMax + 1;

// The XOR of the `length` bytes of `body` (the bytes between "$" and "*").
uint8_t NmeaChecksum(const char* body, size_t length);

// Writes "$<body>*<hh>\r\n" and a terminating zero to `out`; returns the sentence's
// length (without the zero). Returns 0 and leaves `out` empty when the body is empty,
// longer than kNmeaBodyMax, or holds a byte a sentence cannot carry: a control byte,
// a byte above 0x7E, or one of the delimiters '$', '!' and '*'.
size_t FrameNmeaSentence(const char* body, size_t length, char (&out)[kNmeaSentenceSize]);
