// CCtdFeed: CTD records from the CTD's stream, scanned as each record completes.
#pragma once

#include <cstddef>

#include "feeds/ctdrecord.h"
#include "feeds/lineassembler.h"

// A record ends at its line feed, or after kCtdRecordMax bytes without one.
constexpr LineFormat kCtdRecordFormat{'\0', kCtdRecordMax};

class CCtdFeed {
public:
    // For every record these bytes complete, in order, calls one of
    //   onRecord(const float ctd[7], double salinity): a record that passed its check
    //     (ConvertCtdRecord), with the salinity computed from its temperature, conductivity
    //     (S/m, taken as mS/cm times ten) and pressure;
    //   onRefused(const char* record, int length, const char* why): a record that failed
    //     it, `record` terminated and valid during the call only.
    // A record of blanks alone gives no call. Never waits; a record that is still arriving
    // is kept for the next call.
    template <class Fn, class RefusedFn>
    void Feed(const char* p, size_t n, Fn&& onRecord, RefusedFn&& onRefused) {
        m_records.Feed(p, n, [&](const char* record, int length) {
            float ctd[kCtdValues];
            double salinity;
            const char* why = nullptr;
            const int conversion = ConvertCtdRecord(record, ctd, salinity, &why);
            if (conversion > 0)
                onRecord(static_cast<const float*>(ctd), salinity);
            else if (conversion < 0)
                onRefused(record, length, why);
        });
    }
    void Reset() { m_records.Reset(); }

private:
    CLineAssembler m_records{kCtdRecordFormat};
};
