// CTD records: arbitrary bytes arrive in chunks, are assembled into records, whatever the
// cuts the same ones, each ending at a line feed or at its 80th byte; each record is then
// scanned and, when all seven numbers scan, turned into a salinity.
#include <cstdint>

#include "feeds/ctdfeed.h"
#include "fuzz/linefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    for (const std::string& record : FuzzLines(kCtdRecordFormat, data, size)) {
        float ctd[kCtdValues];
        double salinity;
        ConvertCtdRecord(record.c_str(), ctd, salinity);
    }
    return 0;
}
