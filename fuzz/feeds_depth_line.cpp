// Depth lines: arbitrary bytes arrive in chunks, are assembled into lines, whatever the
// cuts the same ones, each from '*' through a line feed and at most 39 bytes; each line
// is then scanned and its pressure converted.
#include <cstdint>

#include "feeds/depthfeed.h"
#include "fuzz/linefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    FuzzLines(kDepthLineFormat, data, size, [](const char* line) {
        double bar;
        if (ScanDepthLine(line, bar) == 1)
            DepthFromPressure(bar);
    });
    return 0;
}
