// The UTC date that goes with a fix. The navigator gives only a time of day, so the date
// comes from the console's clock; near midnight the two may sit on either side of it,
// and NmeaFixDate decides which day the fix belongs to.
// Pure arithmetic on the proleptic Gregorian calendar: no state, safe on any thread.
#pragma once

#include "relays/utcclock.h"

inline constexpr double kSecondsPerDay = 86400.0;

struct NmeaDate {
    int year;   // 1 to 9999
    int month;  // 1 to 12
    int day;    // 1 to the month's length
};

// True for a date that exists, years 1 to 9999 (what ZDA's four digits can carry).
bool NmeaDateValid(const NmeaDate& date);

// `date` moved by `days` (either sign) across months, years and 29 February.
// `date` must be valid.
NmeaDate NmeaAddDays(const NmeaDate& date, int days);

// The calendar date of one console clock reading (its year and day of the year).
NmeaDate NmeaDateOf(const UtcTime& clock);

// The date of a fix whose UTC time of day is `fixSecondsOfDay`, read against the
// console's clock `console`. The fix is put on the day (the console's, the one before
// or the one after) that brings it nearest the console's reading: a fix at 23:59:59.9
// seen at 00:00:00.3 is yesterday's, a fix at 00:00:00.1 seen at 23:59:59.8 (the
// console's clock a little slow) is tomorrow's. Right as long as the navigator's time
// and the console's clock differ by less than 12 hours. A time of day that is not a
// number in [0, 86400) gets the console's date; the sentence builders refuse that
// time anyway.
NmeaDate NmeaFixDate(double fixSecondsOfDay, const UtcTime& console);
