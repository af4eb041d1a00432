#include "feeds/winfrogsentence.h"

#include <cstdio>

#include "feeds/clocalescope.h"

namespace {

double DegreesFromParts(int wholeDegrees, float minutes, bool bNegative) {
    const float degrees = static_cast<float>(wholeDegrees) + minutes / 60.0f;
    return bNegative ? 0.0 - degrees : static_cast<double>(degrees);
}

// One coordinate as the sentence gives it: the text of its degrees and minutes, what the
// scan made of them, and its hemisphere.
struct Coordinate {
    const char* from;  // the degrees' first byte
    const char* to;    // just after the minutes' last
    int wholeDegrees;
    float minutes;
    char hemisphere;
};

// What a coordinate may be, and what is said when it is not.
struct CoordinateRule {
    int maxDegrees;
    char positive;
    char negative;
    const char* notPlain;
    const char* beyond;
    const char* minutes;
    const char* hemisphere;
};

constexpr CoordinateRule kLatitude{90,
                                   'N',
                                   'S',
                                   "latitude not digits and a decimal point",
                                   "latitude beyond 90 degrees",
                                   "latitude minutes not below 60",
                                   "latitude hemisphere not N or S"};
constexpr CoordinateRule kLongitude{180,
                                    'E',
                                    'W',
                                    "longitude not digits and a decimal point",
                                    "longitude beyond 180 degrees",
                                    "longitude minutes not below 60",
                                    "longitude hemisphere not E or W"};

bool DigitsAndAPoint(const char* from, const char* to) {
    int points = 0;
    for (const char* p = from; p < to; ++p) {
        if (*p == '.')
            ++points;
        else if (*p < '0' || *p > '9')
            return false;
    }
    return points <= 1;
}

// Why the coordinate is no part of a fix; null when it is one. With digits alone the
// degrees and minutes are not negative.
const char* CoordinateRefusal(const Coordinate& c, const CoordinateRule& rule) {
    if (!DigitsAndAPoint(c.from, c.to))
        return rule.notPlain;
    if (!(c.minutes < 60.0f))
        return rule.minutes;
    if (c.wholeDegrees > rule.maxDegrees || (c.wholeDegrees == rule.maxDegrees && c.minutes > 0.0f))
        return rule.beyond;
    if (c.hemisphere != rule.positive && c.hemisphere != rule.negative)
        return rule.hemisphere;
    return nullptr;
}

}  // namespace

int ScanWinfrogSentence(const char* sentence, double& lat, double& lon, const char** pWhy) {
    char msgType[7];  // six characters and the terminator
    int hours, minutes;
    float seconds, slant;
    float dum[5];
    Coordinate la{};
    Coordinate lo{};
    int laFrom = 0, laTo = 0, loFrom = 0, loTo = 0;
    int fields;
    {
        CClocaleScope cLocale;
        // %n stores how far the scan got and is not counted among the fields.
        fields =
            std::sscanf(sentence, "%6s,%2d%2d%f,%n%2d%f%n,%c,%n%3d%f%n,%c,%f,%f,%f,%f,%f,%f",
                        msgType, &hours, &minutes, &seconds, &laFrom, &la.wholeDegrees, &la.minutes,
                        &laTo, &la.hemisphere, &loFrom, &lo.wholeDegrees, &lo.minutes, &loTo,
                        &lo.hemisphere, &dum[0], &dum[1], &dum[2], &dum[3], &dum[4], &slant);
    }
    if (fields != 16)
        return 0;
    la.from = sentence + laFrom;
    la.to = sentence + laTo;
    lo.from = sentence + loFrom;
    lo.to = sentence + loTo;
    const char* why = CoordinateRefusal(la, kLatitude);
    if (why == nullptr)
        why = CoordinateRefusal(lo, kLongitude);
    if (why != nullptr) {
        if (pWhy != nullptr)
            *pWhy = why;
        return -1;
    }
    lat = DegreesFromParts(la.wholeDegrees, la.minutes, la.hemisphere == 'S');
    lon = DegreesFromParts(lo.wholeDegrees, lo.minutes, lo.hemisphere == 'W');
    return 1;
}
