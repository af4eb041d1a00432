// Position sentences: arbitrary bytes arrive in chunks, are assembled into sentences,
// whatever the cuts the same ones, each from '$' through a line feed and at most 255
// bytes; each sentence is then scanned for a position.
#include <cstdint>

#include "feeds/winfrogfeed.h"
#include "fuzz/linefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    FuzzLines(kWinfrogSentenceFormat, data, size, [](const char* sentence) {
        double lat;
        double lon;
        ScanWinfrogSentence(sentence, lat, lon);
    });
    return 0;
}
