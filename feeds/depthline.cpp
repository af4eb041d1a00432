#include "feeds/depthline.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "feeds/clocalescope.h"

int ScanDepthLine(const char* line, double& bar) {
    if (std::strncmp(line, "*0001", 5) != 0 || line[5] == '\0')
        return 0;
    CClocaleScope cLocale;
    double value;
    if (std::sscanf(line + 6, "%lf", &value) != 1)
        return 0;
    bar = value;
    return 1;
}

double DepthFromPressure(double bar) {
    static const double s_sin2Lat = [] {
        const double s = std::sin(37.0 * 3.141592653589793 / 180.0);
        return s * s;
    }();
    return DepthFromSeaPressure((bar - 0.97) * 10.0, s_sin2Lat);
}

double DepthFromSeaPressure(double dbar, double sin2Lat) {
    const double p = dbar;
    const double x = sin2Lat;
    const double g = 9.780318 * (1.0 + (5.2788e-3 + 2.36e-5 * x) * x) + 1.092e-6 * p;
    const double d = (((-1.82e-15 * p + 2.279e-10) * p - 2.2512e-5) * p + 9.72659) * p;
    return d / g;
}
