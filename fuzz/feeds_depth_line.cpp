// Depth lines: arbitrary bytes arrive in chunks, are assembled into a line and converted.
// The first input byte sets the chunk size (1 to 64) and, in its top bit, whether the peer
// leaves after the last chunk.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "feeds/depthline.h"
#include "feeds/linecollector.h"
#include "tests/feeds/scriptedsource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t chunk = data[0] % 64 + 1;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> chunks;
    for (size_t i = 0; i < bytes.size(); i += chunk) chunks.push_back(bytes.substr(i, chunk));
    CScriptedSource src(chunks, (data[0] & 0x80) != 0);

    char line[kDepthLineCap];
    const int n = CollectLine(src, line, kDepthLineCap, '*', 0);
    if (n < 0 || n >= kDepthLineCap || (n > 0 && (line[0] != '*' || line[n - 1] != '\n')))
        std::abort();
    double bar;
    if (n > 0 && ScanDepthLine(line, bar) == 1)
        DepthFromPressure(bar);
    if (ScanDepthLine(bytes.c_str(), bar) == 1)
        DepthFromPressure(bar);
    return 0;
}
