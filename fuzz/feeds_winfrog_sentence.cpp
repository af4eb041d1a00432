// Winfrog sentences: arbitrary bytes arrive in chunks, are assembled into a sentence and
// scanned for a position.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "feeds/linecollector.h"
#include "feeds/winfrogsentence.h"
#include "fuzz/chunkedinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string bytes;
    CScriptedSource src = ChunkedInput(data, size, bytes);

    char line[kWinfrogLineCap];
    const int n = CollectLine(src, line, kWinfrogLineCap, '$', 0);
    if (n < 0 || n >= kWinfrogLineCap || (n > 0 && (line[0] != '$' || line[n - 1] != '\n')))
        std::abort();
    double lat, lon;
    if (n > 0)
        ScanWinfrogSentence(line, lat, lon);
    ScanWinfrogSentence(bytes.c_str(), lat, lon);
    return 0;
}
