// CTD records: what one receive delivers (at most 80 bytes) is scanned and, when it holds
// seven numbers, turned into a salinity.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "feeds/ctdrecord.h"
#include "feeds/salinity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char buf[kCtdRecordMax + 1];
    const size_t n = size < kCtdRecordMax ? size : kCtdRecordMax;
    std::memcpy(buf, data, n);
    buf[n] = '\0';
    float ctd[kCtdValues] = {};
    const int count = ScanCtdRecord(buf, ctd);
    if (count < 0 || count > kCtdValues)
        std::abort();
    if (count == kCtdValues)
        ComputeSalinity(10.0 * static_cast<double>(ctd[1]), static_cast<double>(ctd[0]),
                        static_cast<double>(ctd[2]));
    return 0;
}
