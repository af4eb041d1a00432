#include "relays/nmeadate.h"

namespace {

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to `d`, and back: the era arithmetic of the civil calendar
// (400-year eras of 146097 days, years counted from 1 March so that the leap day falls
// last), exact for every date of the proleptic Gregorian calendar.
long DaysFromCivil(const NmeaDate& d) {
    const int y = d.month <= 2 ? d.year - 1 : d.year;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (d.month > 2 ? d.month - 3 : d.month + 9) + 2) / 5 + d.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

NmeaDate CivilFromDays(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return NmeaDate{year, month, day};
}

}  // namespace

bool NmeaDateValid(const NmeaDate& date) {
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

NmeaDate NmeaAddDays(const NmeaDate& date, int days) {
    return CivilFromDays(DaysFromCivil(date) + days);
}

NmeaDate NmeaDateOf(const UtcTime& clock) {
    return NmeaAddDays(NmeaDate{clock.year, 1, 1}, clock.dayOfYear - 1);
}

NmeaDate NmeaFixDate(double fixSecondsOfDay, const UtcTime& console) {
    const NmeaDate today = NmeaDateOf(console);
    if (!(fixSecondsOfDay >= 0.0 && fixSecondsOfDay < kSecondsPerDay))
        return today;
    const double consoleSeconds = console.hour * 3600.0 + console.minute * 60.0 + console.second +
                                  console.millisecond / 1000.0;
    const double ahead = fixSecondsOfDay - consoleSeconds;
    if (ahead > kSecondsPerDay / 2)
        return NmeaAddDays(today, -1);
    if (ahead < -kSecondsPerDay / 2)
        return NmeaAddDays(today, 1);
    return today;
}
