#include "relays/poseline.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kExponentDigits = 3;
constexpr size_t kValueMax = 13;  // "-1.23457e+308"
}  // namespace

int FormatG(double value, char* out, size_t size) {
    // to_chars is %g of the "C" locale whatever locale the process runs in (the window
    // toolkit adopts the user's), so the decimal point stays a full stop.
    char raw[kValueMax + 8];
    const std::to_chars_result r =
        std::to_chars(raw, raw + sizeof raw - 1, value, std::chars_format::general, 6);
    *r.ptr = '\0';
    const char* exponent = std::strchr(raw, 'e');
    if (exponent == nullptr)
        return std::snprintf(out, size, "%s", raw);

    // raw is <mantissa>e<sign><digits>, with at least two digits.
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
