/*
 * Finds the date a fix's time of day belongs to from the console's clock, stepping dates through a
 * day count so that month and year ends need no special case.
 */
#include "relays/nmeadate.h"

#include "relays/civildate.h"

namespace {

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool NmeaDateValid(const NmeaDate& date) {
    // The month is tested before DaysInMonth uses it as a table index.
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

NmeaDate NmeaAddDays(const NmeaDate& date, int days) {
    const CivilDate moved = CivilFromDays(DaysFromCivil({date.year, date.month, date.day}) + days);
    return NmeaDate{moved.year, moved.month, moved.day};
}

NmeaDate NmeaDateOf(const UtcTime& clock) {
    return NmeaAddDays(NmeaDate{clock.year, 1, 1}, clock.dayOfYear - 1);
}

NmeaDate NmeaFixDate(double fixSecondsOfDay, const UtcTime& console) {
    const NmeaDate today = NmeaDateOf(console);
    // Negated so that NaN, too, falls back to the console's date.
    if (!(fixSecondsOfDay >= 0.0 && fixSecondsOfDay < kSecondsPerDay))
        return today;
    const double consoleSeconds = console.hour * 3600.0 + console.minute * 60.0 + console.second +
                                  console.millisecond / 1000.0;
    const double ahead = fixSecondsOfDay - consoleSeconds;
    // A fix at 23:59:58 against a console at 00:00:01 is 86397 s ahead, over half a day, so it is
    // yesterday's.
    if (ahead > kSecondsPerDay / 2)
        return NmeaAddDays(today, -1);
    if (ahead < -kSecondsPerDay / 2)
        return NmeaAddDays(today, 1);
    return today;
}
