/*
 * Reads the pressure from a depth line and turns bar into metres. ScanDepthLine tests the prefix,
 * has NumberRefusal check the rest as text, and only then converts, falling back to sscanf when
 * ConvertPlainDecimal declines the number.
 */
#include "feeds/depthline.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "feeds/clocalescope.h"
#include "feeds/plaindecimal.h"

namespace {

// Why the text from a depth line's number on is no reading; null when it is one, with
// `end` just after the number.
const char* NumberRefusal(const char* number, const char*& end) {
    end = PlainDecimalEnd(number);
    if (end == nullptr)
        return *number == '\n' || *number == '\0' ? "no number" : "not a plain number";
    const char* const rest = SkipBlanks(end);
    if (*rest == '\0')
        return "no line end after the number";  // a zero byte in the line, or no line feed
    return *rest == '\n' ? nullptr : "more than a number on its line";
}

}  // namespace

int ScanDepthLine(const char* line, double& bar, const char** pWhy) {
    if (std::strncmp(line, "*0001", 5) != 0)
        return 0;
    // A line that ends right after the prefix has no byte to skip; starting at line + 6 would read
    // past its terminator.
    const char* const number = line[5] == '\0' ? line + 5 : SkipBlanks(line + 6);
    const char* end = nullptr;
    const char* why = NumberRefusal(number, end);
    double value = 0.0;
    if (why == nullptr && !ConvertPlainDecimal(number, end, value)) {
        CClocaleScope cLocale;
        if (std::sscanf(number, "%lf", &value) != 1)
            why = "not a plain number";
    }
    if (why != nullptr) {
        if (pWhy != nullptr)
            *pWhy = why;
        return -1;
    }
    bar = value;
    return 1;
}

double DepthFromPressure(double bar) {
    static const double s_sin2Lat = [] {
        const double s = std::sin(37.0 * 3.141592653589793 / 180.0);
        return s * s;
    }();
    // A reading of 10.97 bar is a sea pressure of 100 decibars and gives about 99.2 m.
    return DepthFromSeaPressure((bar - 0.97) * 10.0, s_sin2Lat);
}

double DepthFromSeaPressure(double dbar, double sin2Lat) {
    const double p = dbar;
    const double x = sin2Lat;
    const double g = 9.780318 * (1.0 + (5.2788e-3 + 2.36e-5 * x) * x) + 1.092e-6 * p;
    // The polynomial has no constant term, so zero pressure gives zero depth and a negative
    // pressure a negative one.
    const double d = (((-1.82e-15 * p + 2.279e-10) * p - 2.2512e-5) * p + 9.72659) * p;
    return d / g;
}
