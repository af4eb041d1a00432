/*
 * Reads a number in two steps that must run in order: PlainDecimalEnd walks the text and finds
 * where the number stops, then ConvertPlainDecimal hands exactly that span to std::from_chars.
 * Both overloads share one template, and no state is kept.
 */
#include "feeds/plaindecimal.h"

#include <charconv>
#include <system_error>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* SkipDigits(const char* p) {
    while (IsDigit(*p)) ++p;
    return p;
}

template <class Real>
bool Convert(const char* from, const char* to, Real& value) {
    if (from != to && *from == '+')
        ++from;  // from_chars takes no plus sign
    Real converted;
    const std::from_chars_result result = std::from_chars(from, to, converted);
    // A span converted only in part is refused too; the result stays in a local until both checks
    // pass, so a failure leaves the caller's value alone.
    if (result.ec != std::errc() || result.ptr != to)
        return false;
    value = converted;
    return true;
}

}  // namespace

const char* PlainDecimalEnd(const char* p) {
    if (*p == '+' || *p == '-')
        ++p;
    const char* const intEnd = SkipDigits(p);
    bool bDigits = intEnd != p;
    p = intEnd;
    if (*p == '.') {
        const char* const fracEnd = SkipDigits(p + 1);
        // Digits on either side of the point are enough: "5." and ".5" pass, "." does not.
        bDigits = bDigits || fracEnd != p + 1;
        p = fracEnd;
    }
    if (!bDigits)
        return nullptr;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        const char* const expEnd = SkipDigits(q);
        if (expEnd == q)
            return nullptr;
        p = expEnd;
    }
    return p;
}

bool ConvertPlainDecimal(const char* from, const char* to, float& value) {
    return Convert(from, to, value);
}

bool ConvertPlainDecimal(const char* from, const char* to, double& value) {
    return Convert(from, to, value);
}
