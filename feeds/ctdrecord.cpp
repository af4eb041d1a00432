#include "feeds/ctdrecord.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "feeds/clocalescope.h"
#include "feeds/plaindecimal.h"
#include "feeds/salinity.h"

const CtdLimit kCtdLimits[kCtdValues] = {
    {"temperature outside -5 to 45 degC", -5.0f, 45.0f},
    {"conductivity outside 0 to 10 S/m", 0.0f, 10.0f},
    {"pressure outside -10 to 12000 dbar", -10.0f, 12000.0f},
    {"fourth number not finite", -FLT_MAX, FLT_MAX},
    {"fifth number not finite", -FLT_MAX, FLT_MAX},
    {"sixth number not finite", -FLT_MAX, FLT_MAX},
    {"seventh number not finite", -FLT_MAX, FLT_MAX},
};

namespace {

// Why the text is not one record of seven plain numbers ending at its line feed; null when
// it is.
const char* ShapeRefusal(const char* text) {
    if (std::strchr(text, '\n') == nullptr)
        return "no line end within 80 bytes";
    constexpr const char* kNotSeven = "not seven comma-separated plain numbers";
    const char* p = text;
    for (int i = 0; i < kCtdValues; ++i) {
        if (i > 0 && *p++ != ',')
            return kNotSeven;
        p = PlainDecimalEnd(SkipBlanks(p));
        if (p == nullptr)
            return kNotSeven;
    }
    p = SkipBlanks(p);
    return *p == '\n' ? nullptr : kNotSeven;
}

// The byte after a plain decimal ends the number for the scanner too.
bool EndsNumber(char c) {
    return c == ',' || c == '\0' || IsSpace(c);
}

// The scan as the C library makes it.
int ScanWithTheLibrary(const char* text, float ctd[kCtdValues]) {
    CClocaleScope cLocale;
    const int n = std::sscanf(text, "%f, %f, %f, %f, %f, %f, %f", &ctd[0], &ctd[1], &ctd[2],
                              &ctd[3], &ctd[4], &ctd[5], &ctd[6]);
    return n < 0 ? 0 : n;
}

}  // namespace

int ScanCtdRecord(const char* text, float ctd[kCtdValues]) {
    // Plain numbers, as a record nearly always is, convert here. At anything else (a
    // record cut short, a word such as "nan", a number beyond a float) the library scans
    // the text again from its start, storing the same values before it.
    const char* p = text;
    for (int i = 0; i < kCtdValues; ++i) {
        if (i > 0) {
            if (*p != ',')
                return i;  // the format's comma is not matched: the scan stops
            ++p;
        }
        while (IsSpace(*p)) ++p;
        const char* const end = PlainDecimalEnd(p);
        if (end == nullptr || !EndsNumber(*end) || !ConvertPlainDecimal(p, end, ctd[i]))
            return ScanWithTheLibrary(text, ctd);
        p = end;
    }
    return kCtdValues;
}

int ConvertCtdRecord(const char* text, float ctd[kCtdValues], double& salinity, const char** pWhy) {
    const char* const blanksEnd = SkipBlanks(text);
    if (*blanksEnd == '\0' || *blanksEnd == '\n')
        return 0;
    float values[kCtdValues];
    const char* why = ShapeRefusal(text);
    if (why == nullptr && ScanCtdRecord(text, values) < kCtdValues)
        why = "not seven numbers";
    for (int i = 0; why == nullptr && i < kCtdValues; ++i) {
        // Written so that NaN fails too.
        if (!(values[i] >= kCtdLimits[i].min && values[i] <= kCtdLimits[i].max))
            why = kCtdLimits[i].name;
    }
    if (why != nullptr) {
        if (pWhy != nullptr)
            *pWhy = why;
        return -1;
    }
    std::copy(values, values + kCtdValues, ctd);
    salinity = ComputeSalinity(10.0 * static_cast<double>(values[1]),
                               static_cast<double>(values[0]), static_cast<double>(values[2]));
    return 1;
}
