// Winfrog sentences: arbitrary bytes arrive in chunks, are assembled into a sentence and
// scanned for a position. The first input byte sets the chunk size (1 to 64) and, in its top
// bit, whether the sender leaves after the last chunk.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "feeds/linecollector.h"
#include "feeds/winfrogsentence.h"
#include "tests/feeds/scriptedsource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t chunk = data[0] % 64 + 1;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> chunks;
    for (size_t i = 0; i < bytes.size(); i += chunk) chunks.push_back(bytes.substr(i, chunk));
    CScriptedSource src(chunks, (data[0] & 0x80) != 0);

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
