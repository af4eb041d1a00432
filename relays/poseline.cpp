#include "relays/poseline.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {
constexpr size_t kExponentDigits = 3;
constexpr size_t kValueMax = 13;  // "-1.23457e+308"

// snprintf's contract for a text already made: at most size - 1 characters and a zero.
int CopyOut(const char* text, size_t length, char* out, size_t size) {
    if (size > 0) {
        const size_t kept = std::min(length, size - 1);
        std::memcpy(out, text, kept);
        out[kept] = '\0';
    }
    return static_cast<int>(length);
}

// The value's text into text (room for kValueMax + 1), returning its length.
size_t WriteG(double value, char* text) {
    // to_chars is %g of the "C" locale whatever locale the process runs in (the window
    // toolkit adopts the user's), so the decimal point stays a full stop.
    char raw[kValueMax + 8];
    const std::to_chars_result r =
        std::to_chars(raw, raw + sizeof raw, value, std::chars_format::general, 6);
    const size_t rawLength = static_cast<size_t>(r.ptr - raw);
    const char* exponent = static_cast<const char*>(std::memchr(raw, 'e', rawLength));
    if (exponent == nullptr) {
        std::memcpy(text, raw, rawLength);
        return rawLength;
    }
    // raw is <mantissa>e<sign><digits>, with at least two digits.
    const size_t head = static_cast<size_t>(exponent - raw) + 2;
    const size_t count = rawLength - head;
    const size_t zeros = count < kExponentDigits ? kExponentDigits - count : 0;
    std::memcpy(text, raw, head);
    std::memset(text + head, '0', zeros);
    std::memcpy(text + head + zeros, raw + head, count);
    return head + zeros + count;
}

}  // namespace

int FormatG(double value, char* out, size_t size) {
    char text[kValueMax + 1];
    return CopyOut(text, WriteG(value, text), out, size);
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
        length += WriteG(values[i], text + length);
    }
    text[length++] = ']';
    return CopyOut(text, length, out, size);
}
