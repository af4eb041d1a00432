#include "feeds/ctdrecord.h"

#include <cstdio>

#include "feeds/clocalescope.h"

int ScanCtdRecord(const char* text, float ctd[kCtdValues]) {
    CClocaleScope cLocale;
    const int n = std::sscanf(text, "%f, %f, %f, %f, %f, %f, %f", &ctd[0], &ctd[1], &ctd[2],
                              &ctd[3], &ctd[4], &ctd[5], &ctd[6]);
    return n < 0 ? 0 : n;
}
