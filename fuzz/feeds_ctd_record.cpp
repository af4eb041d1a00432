// CTD records: arbitrary bytes arrive in chunks, are assembled into records, whatever the
// cuts the same ones, each ending at a line feed or at its 80th byte; each record is then
// checked and, when it passes, turned into a salinity. A record taken ends at its line
// feed, holds only the bytes of plain decimals, commas and blanks before it, has seven
// finite numbers within the instrument's limits and gives a finite salinity; a refused
// one says why.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "feeds/ctdfeed.h"
#include "fuzz/linefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    FuzzLines(kCtdRecordFormat, data, size, [](const char* record) {
        float ctd[kCtdValues];
        double salinity = 0.0;
        const char* why = nullptr;
        const int conversion = ConvertCtdRecord(record, ctd, salinity, &why);
        if (conversion == -1 && why == nullptr)
            std::abort();
        if (conversion != 1)
            return;
        const char* const end = std::strchr(record, '\n');
        if (end == nullptr || end[1] != '\0' || !std::isfinite(salinity))
            std::abort();
        for (const char* p = record; p < end; ++p) {
            if (std::strchr("0123456789+-.eE, \t\r\v\f", *p) == nullptr)
                std::abort();
        }
        for (int i = 0; i < kCtdValues; ++i) {
            if (!std::isfinite(ctd[i]) || ctd[i] < kCtdLimits[i].min || ctd[i] > kCtdLimits[i].max)
                std::abort();
        }
    });
    return 0;
}
