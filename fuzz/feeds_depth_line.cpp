// Depth lines: arbitrary bytes arrive in chunks, are assembled into a line and converted.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "feeds/depthline.h"
#include "feeds/linecollector.h"
#include "fuzz/chunkedinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string bytes;
    CScriptedSource src = ChunkedInput(data, size, bytes);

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
