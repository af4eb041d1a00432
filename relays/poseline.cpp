#include "relays/poseline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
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

using Wide = unsigned __int128;

// 10^k for k from 0 to 38 (the largest power of ten below 2^128).
constexpr Wide PowerOfTen(int k) {
    Wide p = 1;
    for (int i = 0; i < k; ++i) p *= 10;
    return p;
}

// The quotient of num / den rounded as printf rounds: to nearest, a tie to the even one.
uint64_t RoundDiv(Wide num, Wide den) {
    const Wide q = num / den;
    const Wide twice = (num - q * den) * 2;
    const bool bUp = twice > den || (twice == den && (q & 1) != 0);
    return static_cast<uint64_t>(q) + (bUp ? 1 : 0);
}

// round(m * 2^e2 * 10^p), exact: every quantity fits 128 bits over the magnitudes that
// SixDigits takes (p from -24 to 21, e2 from -103 to 48).
uint64_t ScaledRound(uint64_t m, int e2, int p) {
    if (p >= 0) {
        const Wide num = Wide(m) * PowerOfTen(p);
        return e2 >= 0 ? static_cast<uint64_t>(num << e2) : RoundDiv(num, Wide(1) << -e2);
    }
    if (e2 >= 0)
        return RoundDiv(Wide(m) << e2, PowerOfTen(-p));
    return RoundDiv(m, PowerOfTen(-p) << -e2);
}

// The six significant digits of |value| as %g rounds them, and the decimal exponent of
// the first: |value| is about digits * 10^(exponent - 5). False outside the magnitudes
// where the exact sums above fit (1e-15 to 1e30), and for zero, infinities and
// NaNs: WriteG writes zero itself and leaves the rest to to_chars. It spares the pose line
// to_chars' tables of powers, which a fix otherwise drags through the caches nine times.
bool SixDigits(double value, uint32_t& digits, int& exponent) {
    const double magnitude = value < 0 ? -value : value;
    if (!(magnitude >= 1e-15 && magnitude < 1e30))
        return false;
    uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    const int e2 = biased - 1075;
    // floor(log10(2^(e2 + 52))): the exponent, or one below it.
    int d = ((e2 + 52) * 78913) >> 18;
    uint64_t q = ScaledRound(m, e2, 5 - d);
    if (q >= 1000000) {  // the exponent is the one above
        ++d;
        q = ScaledRound(m, e2, 5 - d);
    }
    if (q == 1000000) {  // rounded up into the next decade
        q = 100000;
        ++d;
    }
    digits = static_cast<uint32_t>(q);
    exponent = d;
    return true;
}

// %g's text of six digits and their exponent, the exponent written with three digits.
size_t WriteSixDigits(bool bNegative, uint32_t digits, int exponent, char* text) {
    char d[6];
    for (int i = 5; i >= 0; --i, digits /= 10) d[i] = static_cast<char>('0' + digits % 10);
    int used = 6;  // the digits left once the trailing zeros go
    while (used > 1 && d[used - 1] == '0') --used;
    char* out = text;
    if (bNegative)
        *out++ = '-';
    if (exponent < -4 || exponent >= 6) {
        *out++ = d[0];
        if (used > 1) {
            *out++ = '.';
            for (int i = 1; i < used; ++i) *out++ = d[i];
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int e = exponent < 0 ? -exponent : exponent;
        *out++ = static_cast<char>('0' + e / 100);
        *out++ = static_cast<char>('0' + e / 10 % 10);
        *out++ = static_cast<char>('0' + e % 10);
    } else if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i) *out++ = d[i];
        if (used > exponent + 1) {
            *out++ = '.';
            for (int i = exponent + 1; i < used; ++i) *out++ = d[i];
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i) *out++ = '0';
        for (int i = 0; i < used; ++i) *out++ = d[i];
    }
    return static_cast<size_t>(out - text);
}

// The value's text into text (room for kValueMax + 1), returning its length.
size_t WriteG(double value, char* text) {
    uint32_t digits;
    int exponent;
    if (SixDigits(value, digits, exponent))
        return WriteSixDigits(value < 0, digits, exponent, text);
    if (value == 0.0) {  // a still vehicle's rates and its first offsets: common
        const char* const zero = std::signbit(value) ? "-0" : "0";
        const size_t length = std::strlen(zero);
        std::memcpy(text, zero, length);
        return length;
    }
    // to_chars is %g of the "C" locale whatever locale the process runs in (the window
    // toolkit adopts the user's), so the decimal point stays a full stop.
    char raw[kValueMax + 8];
    const std::to_chars_result r =
        std::to_chars(raw, raw + sizeof raw, value, std::chars_format::general, 6);
    const size_t rawLength = static_cast<size_t>(r.ptr - raw);
    const char* exponentAt = static_cast<const char*>(std::memchr(raw, 'e', rawLength));
    if (exponentAt == nullptr) {
        std::memcpy(text, raw, rawLength);
        return rawLength;
    }
    // raw is <mantissa>e<sign><digits>, with at least two digits.
    const size_t head = static_cast<size_t>(exponentAt - raw) + 2;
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
