/*
 * Takes one receive as one CTD record, scans it and computes its salinity. A short record returns
 * 0 with the numbers read so far already in `ctd`.
 */
#include "feeds/ctdfeed.h"

#include "comm/netsocket.h"
#include "feeds/ctdrecord.h"
#include "feeds/salinity.h"

int ReadCtdFeed(CNetSocket& sock, float ctd[7], double& salinity) {
    char buf[kCtdRecordMax + 1];
    const int n = sock.Receive(buf, kCtdRecordMax);
    if (n <= 0)
        return 0;
    buf[n] = '\0';
    if (ScanCtdRecord(buf, ctd) < kCtdValues)
        return 0;
    // Element 1 is in S/m; the scale takes mS/cm.
    salinity = ComputeSalinity(10.0 * static_cast<double>(ctd[1]), static_cast<double>(ctd[0]),
                               static_cast<double>(ctd[2]));
    return 1;
}
