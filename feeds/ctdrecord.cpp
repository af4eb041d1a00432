#include "feeds/ctdrecord.h"

#include <algorithm>
#include <cstdio>

#include "feeds/clocalescope.h"
#include "feeds/salinity.h"

int ScanCtdRecord(const char* text, float ctd[kCtdValues]) {
    CClocaleScope cLocale;
    const int n = std::sscanf(text, "%f, %f, %f, %f, %f, %f, %f", &ctd[0], &ctd[1], &ctd[2],
                              &ctd[3], &ctd[4], &ctd[5], &ctd[6]);
    return n < 0 ? 0 : n;
}

int ConvertCtdRecord(const char* text, float ctd[kCtdValues], double& salinity) {
    float values[kCtdValues];
    if (ScanCtdRecord(text, values) < kCtdValues)
        return 0;
    std::copy(values, values + kCtdValues, ctd);
    salinity = ComputeSalinity(10.0 * static_cast<double>(values[1]),
                               static_cast<double>(values[0]), static_cast<double>(values[2]));
    return 1;
}
