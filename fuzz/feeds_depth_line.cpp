// Depth lines: arbitrary bytes arrive in chunks, are assembled into lines and converted.
// Every line the assembler gives runs from '*' through a line feed and is at most 39
// bytes; the depths must not depend on how the stream was cut.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "feeds/depthfeed.h"
#include "fuzz/chunks.h"

namespace {

struct SLine {
    bool bConverted;
    double depth;
};

std::vector<SLine> s_whole;
std::vector<SLine> s_chunked;

void Check(const char* line, int length) {
    if (length < 2 || length > kDepthLineFormat.maxLength || line[0] != '*' ||
        line[length - 1] != '\n' || line[length] != '\0')
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;

    CLineAssembler lines(kDepthLineFormat);
    lines.Feed(text, n, Check);

    s_whole.clear();
    s_chunked.clear();
    CDepthFeed whole;
    whole.Feed(text, n, [](bool b, double d) { s_whole.push_back({b, d}); });
    CDepthFeed chunked;
    FeedInChunks(data[0], data + 1, n, [&](const uint8_t* p, size_t k) {
        chunked.Feed(reinterpret_cast<const char*>(p), k, [](bool b, double d) {
            s_chunked.push_back({b, d});
        });
    });
    if (s_whole.size() != s_chunked.size())
        std::abort();
    for (size_t i = 0; i < s_whole.size(); ++i) {
        if (s_whole[i].bConverted != s_chunked[i].bConverted ||
            std::memcmp(&s_whole[i].depth, &s_chunked[i].depth, sizeof(double)) != 0)
            std::abort();
    }
    return 0;
}
