// CTD records: arbitrary bytes arrive in chunks, are assembled into records, scanned and,
// when all seven numbers scan, turned into a salinity. Every record is at most 80 bytes
// and ends at a line feed or at its 80th byte; the records must not depend on how the
// stream was cut.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "feeds/ctdfeed.h"
#include "fuzz/chunks.h"

namespace {

struct SRecord {
    float ctd[kCtdValues];
    double salinity;
};

std::vector<SRecord> s_whole;
std::vector<SRecord> s_chunked;

void Check(const char* record, int length) {
    if (length < 1 || length > kCtdRecordFormat.maxLength || record[length] != '\0' ||
        (record[length - 1] != '\n' && length != kCtdRecordFormat.maxLength))
        std::abort();
}

void Keep(std::vector<SRecord>& out, const float* ctd, double salinity) {
    SRecord r;
    std::memcpy(r.ctd, ctd, sizeof r.ctd);
    r.salinity = salinity;
    out.push_back(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;

    CLineAssembler records(kCtdRecordFormat);
    records.Feed(text, n, Check);

    s_whole.clear();
    s_chunked.clear();
    CCtdFeed whole;
    whole.Feed(text, n, [](const float* c, double s) { Keep(s_whole, c, s); });
    CCtdFeed chunked;
    FeedInChunks(data[0], data + 1, n, [&](const uint8_t* p, size_t k) {
        chunked.Feed(reinterpret_cast<const char*>(p), k,
                     [](const float* c, double s) { Keep(s_chunked, c, s); });
    });
    if (s_whole.size() != s_chunked.size() ||
        (!s_whole.empty() &&
         std::memcmp(s_whole.data(), s_chunked.data(), s_whole.size() * sizeof(SRecord)) != 0))
        std::abort();
    return 0;
}
