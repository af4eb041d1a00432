// Depth lines: arbitrary bytes arrive in chunks, are assembled into lines, whatever the
// cuts the same ones, each from '*' through a line feed and at most 39 bytes; each line
// is then scanned and its pressure converted. A line that is read holds a plain decimal
// and blanks only behind its prefix and skipped byte, and never reads as NaN; a refused
// one says why; a depth that passes the check is finite and within its bounds.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "feeds/depthcheck.h"
#include "feeds/depthfeed.h"
#include "fuzz/linefuzz.h"

namespace {

// The bytes a plain decimal and the blanks around it are made of.
bool PlainNumberText(const char* from, const char* to) {
    for (const char* p = from; p < to; ++p) {
        if (std::strchr("0123456789+-.eE \t\r\v\f", *p) == nullptr)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    FuzzLines(kDepthLineFormat, data, size, [](const char* line) {
        double bar = 0.0;
        const char* why = nullptr;
        const int scan = ScanDepthLine(line, bar, &why);
        if (scan == -1 && why == nullptr)
            std::abort();
        if (scan != 1)
            return;
        const char* const end = std::strchr(line, '\n');
        if (end == nullptr || !PlainNumberText(line + 6, end) || std::isnan(bar))
            std::abort();
        const double metres = DepthFromPressure(bar);
        if (CheckDepth(metres) == EDepthCheck::Plausible &&
            !(std::isfinite(metres) && metres >= kDepthPlausibleMin &&
              metres <= kDepthPlausibleMax))
            std::abort();
    });
    return 0;
}
