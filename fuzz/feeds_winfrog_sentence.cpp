// Position sentences: arbitrary bytes arrive in chunks, are assembled into sentences,
// whatever the cuts the same ones, each from '$' through a line feed and at most 255
// bytes; each sentence is then scanned for a position. A position taken is finite, its
// latitude within 90 and its longitude within 180 degrees; a refused sentence says why.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "feeds/winfrogfeed.h"
#include "fuzz/linefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    FuzzLines(kWinfrogSentenceFormat, data, size, [](const char* sentence) {
        double lat = 0.0;
        double lon = 0.0;
        const char* why = nullptr;
        const int scan = ScanWinfrogSentence(sentence, lat, lon, &why);
        if (scan == -1 && why == nullptr)
            std::abort();
        if (scan == 1 && !(std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0))
            std::abort();
    });
    return 0;
}
