#include "relays/poseline.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kExponentDigits = 3;
constexpr size_t kValueMax = 13;  // "-1.23457e+308"
}  // namespace

int FormatG(double value, char* out, size_t size) {
    char raw[kValueMax + 8];
    std::snprintf(raw, sizeof raw, "%g", value);
    const char* exponent = std::strchr(raw, 'e');
    if (exponent == nullptr)
        return std::snprintf(out, size, "%s", raw);

    // raw is <mantissa>e<sign><digits>; glibc writes at least two digits.
    const int head = static_cast<int>(exponent - raw) + 2;
    const char* digits = exponent + 2;
    const size_t count = std::strlen(digits);
    const int zeros = count < kExponentDigits ? static_cast<int>(kExponentDigits - count) : 0;
    return std::snprintf(out, size, "%.*s%.*s%s", head, raw, zeros, "000", digits);
}

int FormatPoseLine(const double (&values)[kPoseValues], char* out, size_t size) {
    char text[kPoseLineMax + 1];
    size_t length = 0;
    text[length++] = '[';
    for (int i = 0; i < kPoseValues; ++i) {
        if (i > 0) {
            text[length++] = ',';
            text[length++] = ' ';
        }
        const int n = FormatG(values[i], text + length, kValueMax + 1);
        length += static_cast<size_t>(n) < kValueMax ? n : kValueMax;
    }
    text[length++] = ']';
    text[length] = '\0';
    return std::snprintf(out, size, "%s", text);
}
