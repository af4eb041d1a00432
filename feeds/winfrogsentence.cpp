#include "feeds/winfrogsentence.h"

#include <cstdio>

#include "feeds/clocalescope.h"

namespace {

double DegreesFromParts(int wholeDegrees, float minutes, bool bNegative) {
    const float degrees = static_cast<float>(wholeDegrees) + minutes / 60.0f;
    return bNegative ? 0.0 - degrees : static_cast<double>(degrees);
}

}  // namespace

int ScanWinfrogSentence(const char* sentence, double& lat, double& lon) {
    char msgType[7];  // six characters and the terminator
    int hours, minutes, latdd, longdd;
    float seconds, latmm, longmm, slant;
    float dum[5];
    char n, w;
    CClocaleScope cLocale;
    const int fields =
        std::sscanf(sentence, "%6s,%2d%2d%f,%2d%f,%c,%3d%f,%c,%f,%f,%f,%f,%f,%f", msgType, &hours,
                    &minutes, &seconds, &latdd, &latmm, &n, &longdd, &longmm, &w, &dum[0], &dum[1],
                    &dum[2], &dum[3], &dum[4], &slant);
    if (fields != 16)
        return 0;
    lat = DegreesFromParts(latdd, latmm, n == 'S');
    lon = DegreesFromParts(longdd, longmm, w == 'W');
    return 1;
}
