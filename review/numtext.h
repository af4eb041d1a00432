// Numbers and times as text for the files tarvel-log writes: a point as the decimal
// separator and no exponent, whatever the process's locale, so that a CSV, GPX or KML
// file reads the same everywhere. Plain integer arithmetic, fast enough for millions
// of values a second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Appends `value` rounded to `decimals` places (0 to 9, halves away from 0), e.g.
// -12.3400 for -12.34 with 4; a minus sign only when the rounded value is below 0
// (-0.00001 with 4 places is 0.0000). A value that is not a finite number appends
// nothing (an empty field).
void AppendFixed(std::string& out, double value, int decimals);
void AppendInt(std::string& out, int64_t value);

// Days from 1970-01-01 to the date "YYYY-MM-DD" (a real date of the years 1970 to 9999);
// nothing for any other text.
std::optional<int64_t> ParseIsoDate(std::string_view text);

// Appends the UTC time `millis` milliseconds after 1970-01-01 00:00 (at least 0, before
// the year 10000) as ISO 8601 with milliseconds: 2026-12-16T06:00:01.250Z.
void AppendIsoUtc(std::string& out, int64_t millis);

// Appends a time of day `millis` milliseconds after midnight as hh:mm:ss.sss; times of
// a day or more carry the days after it: 01:02:03.004 (+1 d).
void AppendClock(std::string& out, int64_t millis);

// AppendFixed, AppendInt, AppendIsoUtc and AppendClock writing into `p`, which has room
// for kNumberRoom bytes; each returns the end of what it wrote. PutFixed writes nothing
// for a value that is not a finite number or whose magnitude times 10^decimals reaches
// 9e18. For rows built in a buffer of their own and copied out once.
constexpr size_t kNumberRoom = 32;
char* PutFixed(char* p, double value, int decimals);
char* PutInt(char* p, int64_t value);
char* PutIsoUtc(char* p, int64_t millis);
char* PutClock(char* p, int64_t millis);

// Appends `bytes` with every byte outside the printable ASCII range, and the backslash,
// written as \xNN: a text from a file can carry no control sequence to a terminal.
void AppendPrintable(std::string& out, std::string_view bytes);
