#include "feeds/plaindecimal.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* SkipDigits(const char* p) {
    while (IsDigit(*p)) ++p;
    return p;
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
