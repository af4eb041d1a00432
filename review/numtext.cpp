/*
 * Turns numbers, dates and times into text by integer arithmetic, and reads a date back into a day
 * count. The Put functions write into the caller's buffer without a terminating zero and return
 * the new end; the Append functions mostly give them a local buffer and copy the result onto a
 * string. Only a finite value too large for the integer path goes through std::to_chars. Dates are
 * held as days from 1970-01-01, with one calendar conversion for writing and its inverse for
 * parsing.
 */
#include "review/numtext.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Indexed by the number of decimals. Each power is exact in a double, so PutFixed can also cast it
// to an integer unit.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// Rounded magnitudes up to here are exact in the integer path.
constexpr double kIntegerLimit = 9e18;
constexpr int64_t kMillisPerDay = 86400000;

// "00" to "99", two characters each.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The remainder keeps the index inside the table, so a value above 99 loses its upper digits
// instead of reading past the end.
char* PutTwo(char* p, uint64_t value) {
    std::memcpy(p, kPairs + 2 * (value % 100), 2);
    return p + 2;
}

// Zero counts as one digit. The bound of 20 ends the loop before `limit` is used again after
// overflowing: 10^19 fits in 64 bits, 10^20 does not.
int DigitCount(uint64_t value) {
    int n = 1;
    for (uint64_t limit = 10; n < 20 && value >= limit; limit *= 10) ++n;
    return n;
}

// Exactly `n` digits of `value` (its lowest), zeros in front.
char* PutDigits(char* p, uint64_t value, int n) {
    // Fills from the right, two digits a step; an odd count leaves one for the end. 7 with n = 3
    // writes "07", then "0" in front: 007.
    char* q = p + n;
    while (q - p >= 2) {
        q -= 2;
        std::memcpy(q, kPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (q > p)
        *--q = static_cast<char>('0' + value % 10);
    return p + n;
}

// Days since 1970-01-01 of a date, for any year, and back (H. Hinnant's civil calendar
// algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the year before, which puts the leap day last.
    // 1970-01-01 becomes year 1969, era 4, day 135080 of the era, and 584388 + 135080 - 719468 =
    // 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    // Division cuts towards 0, so a negative day is first moved down to make the era round down.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last term matters on the era's last day:
    // 146096 - 100 + 4 - 1 gives year 399, where without it the result would be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Needs 0 <= millis < one day: the hours are not reduced, and a negative value would turn huge in
// the casts.
char* PutTimeOfDay(char* p, int64_t millis) {
    p = PutTwo(p, static_cast<uint64_t>(millis / 3600000));
    *p++ = ':';
    p = PutTwo(p, static_cast<uint64_t>(millis / 60000 % 60));
    *p++ = ':';
    p = PutTwo(p, static_cast<uint64_t>(millis / 1000 % 60));
    *p++ = '.';
    return PutDigits(p, static_cast<uint64_t>(millis % 1000), 3);
}

}  // namespace

char* PutFixed(char* p, double value, int decimals) {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 9)
        decimals = 9;
    const double scaled = value * kPowersOfTen[decimals];
    // Written as a negated comparison so that NaN fails it too; whatever passes fits the cast to
    // uint64_t below.
    if (!(std::fabs(scaled) < kIntegerLimit))
        return p;
    // Halves away from 0; below 2^53 adding a half and cutting the fraction is exact.
    const bool bNegative = scaled < 0.0;
    // 0.25 with 1 place is 2.5 scaled, 3 after rounding, then 0 whole and 3 tenths: 0.3.
    const auto magnitude = static_cast<uint64_t>((bNegative ? -scaled : scaled) + 0.5);
    if (bNegative && magnitude != 0)
        *p++ = '-';
    const auto unit = static_cast<uint64_t>(kPowersOfTen[decimals]);
    const uint64_t whole = magnitude / unit;
    p = PutDigits(p, whole, DigitCount(whole));
    if (decimals > 0) {
        *p++ = '.';
        // Padded to the full number of places: 1.05 with 2 gives 105, so 1 and "05", not "5".
        p = PutDigits(p, magnitude % unit, decimals);
    }
    return p;
}

char* PutInt(char* p, int64_t value) {
    uint64_t magnitude = static_cast<uint64_t>(value);
    if (value < 0) {
        *p++ = '-';
        // Negated as unsigned, so the lowest int64_t, which has no positive counterpart, still
        // gives 2^63.
        magnitude = 0 - magnitude;
    }
    return PutDigits(p, magnitude, DigitCount(magnitude));
}

char* PutIsoUtc(char* p, int64_t millis) {
    // A negative time would leave a negative remainder for PutTimeOfDay, so it is written as the
    // first moment of 1970.
    if (millis < 0)
        millis = 0;
    int64_t year;
    unsigned month;
    unsigned day;
    CivilFromDays(millis / kMillisPerDay, year, month, day);
    p = PutDigits(p, static_cast<uint64_t>(year), 4);
    *p++ = '-';
    p = PutTwo(p, month);
    *p++ = '-';
    p = PutTwo(p, day);
    *p++ = 'T';
    p = PutTimeOfDay(p, millis % kMillisPerDay);
    *p++ = 'Z';
    return p;
}

char* PutClock(char* p, int64_t millis) {
    if (millis < 0)
        millis = 0;
    p = PutTimeOfDay(p, millis % kMillisPerDay);
    // 90061004 ms is one day and 3661004 ms: 01:01:01.004 (+1 d).
    if (millis >= kMillisPerDay) {
        std::memcpy(p, " (+", 3);
        p = PutInt(p + 3, millis / kMillisPerDay);
        std::memcpy(p, " d)", 3);
        p += 3;
    }
    return p;
}

void AppendFixed(std::string& out, double value, int decimals) {
    if (!std::isfinite(value))
        return;
    // The largest double has 309 digits before the point; a sign, the point and 9 places still
    // fit.
    char text[400];
    char* end = PutFixed(text, value, decimals);
    // Non-finite values have already returned, so an empty result means the magnitude was too
    // large for PutFixed.
    if (end == text) {
        const int places = decimals < 0 ? 0 : decimals > 9 ? 9 : decimals;
        end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places).ptr;
    }
    out.append(text, static_cast<size_t>(end - text));
}

void AppendInt(std::string& out, int64_t value) {
    char text[kNumberRoom];
    out.append(text, static_cast<size_t>(PutInt(text, value) - text));
}

std::optional<int64_t> ParseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int fields[3] = {};
    const size_t starts[3] = {0, 5, 8};
    const size_t lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i) {
        for (size_t k = 0; k < lengths[i]; ++k) {
            const char c = text[starts[i] + k];
            if (c < '0' || c > '9')
                return std::nullopt;
            fields[i] = fields[i] * 10 + (c - '0');
        }
    }
    const int year = fields[0];
    const int month = fields[1];
    const int day = fields[2];
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes the table; four digits already limit the year to
    // 9999.
    if (year < 1970 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    const int days = kDaysInMonth[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    if (day > days)
        return std::nullopt;
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

void AppendIsoUtc(std::string& out, int64_t millis) {
    char text[kNumberRoom];
    out.append(text, static_cast<size_t>(PutIsoUtc(text, millis) - text));
}

void AppendClock(std::string& out, int64_t millis) {
    char text[kNumberRoom];
    out.append(text, static_cast<size_t>(PutClock(text, millis) - text));
}

void AppendPrintable(std::string& out, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : bytes) {
        // Unsigned, or a byte from 0x80 up could be negative and index kHex out of range. A
        // newline becomes \x0a.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
}
