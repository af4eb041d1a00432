// One reading of the calendar clock in UTC, split into the fields that records carry.
#pragma once

struct UtcTime {
    int year;         // four digits
    int dayOfYear;    // 1 for 1 January, up to 366
    int hour;         // 0 to 23
    int minute;       // 0 to 59
    int second;       // 0 to 59
    int millisecond;  // 0 to 999
};

// A source of UTC readings. Senders take one so that tests can fix the time.
using UtcClock = UtcTime (*)();

// The calendar fields of `seconds` since 1970-01-01 00:00:00 UTC, with `millisecond`
// (0 to 999) carried over as it is.
UtcTime UtcTimeAt(long long seconds, int millisecond);

// The system's real-time clock, read once.
UtcTime ReadUtcClock();
