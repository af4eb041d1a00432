// Position sentences: arbitrary bytes arrive in chunks, are assembled into sentences and
// scanned for a position. Every sentence the assembler gives runs from '$' through a line
// feed and is at most 255 bytes; the fixes must not depend on how the stream was cut.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "feeds/winfrogfeed.h"
#include "fuzz/chunks.h"

namespace {

struct SFix {
    std::string sentence;
    double lat, lon;
};

std::vector<SFix> s_whole;
std::vector<SFix> s_chunked;

void Check(const char* line, int length) {
    if (length < 2 || length > kWinfrogSentenceFormat.maxLength || line[0] != '$' ||
        line[length - 1] != '\n' || line[length] != '\0')
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;

    CLineAssembler sentences(kWinfrogSentenceFormat);
    sentences.Feed(text, n, Check);

    s_whole.clear();
    s_chunked.clear();
    CWinfrogFeed whole;
    whole.Feed(text, n, [](const char* s, int length, double lat, double lon) {
        s_whole.push_back({std::string(s, length), lat, lon});
    });
    CWinfrogFeed chunked;
    FeedInChunks(data[0], data + 1, n, [&](const uint8_t* p, size_t k) {
        chunked.Feed(reinterpret_cast<const char*>(p), k,
                     [](const char* s, int length, double lat, double lon) {
                         s_chunked.push_back({std::string(s, length), lat, lon});
                     });
    });
    if (s_whole.size() != s_chunked.size())
        std::abort();
    for (size_t i = 0; i < s_whole.size(); ++i) {
        if (s_whole[i].sentence != s_chunked[i].sentence ||
            std::memcmp(&s_whole[i].lat, &s_chunked[i].lat, sizeof(double)) != 0 ||
            std::memcmp(&s_whole[i].lon, &s_chunked[i].lon, sizeof(double)) != 0)
            std::abort();
    }
    return 0;
}
