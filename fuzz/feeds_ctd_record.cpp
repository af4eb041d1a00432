// CTD records: arbitrary bytes arrive in chunks, are assembled into records, whatever the
// cuts the same ones, each ending at a line feed or at its 80th byte; each record is then
// scanned and, when all seven numbers scan, turned into a salinity.
#include <cstdint>

#include "feeds/ctdfeed.h"
#include "fuzz/linefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    FuzzLines(kCtdRecordFormat, data, size, [](const char* record) {
        float ctd[kCtdValues];
        double salinity;
        ConvertCtdRecord(record, ctd, salinity);
    });
    return 0;
}
