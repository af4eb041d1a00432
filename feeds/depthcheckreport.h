// CDepthCheckReport: says on standard error when pressure depths stop being plausible.
//
// A sensor that goes wrong usually stays wrong for many lines, a few a second, so one line
// is said per run of implausible depths: at its first depth, naming the value. A later
// run, after at least one plausible depth, is said again. A line whose number is not a
// plain decimal (depthline.h) is refused with them: it is counted with the implausible
// depths and continues or opens the same run. Every refusal is counted, for the status.
// The lines read
//   tarvel: pressure depth -407.224 m is outside -50 to 12000 m; not used for aiding or relayed
//   tarvel: pressure depth nan is not a finite number; not used for aiding or relayed
//   tarvel: pressure depth line refused (no number): "*0001 "; not used for aiding or relayed
//
// Runs on the dialog's thread only; no lock.
#pragma once

#include <cstddef>
#include <string>

#include "feeds/depthcheck.h"
#include "feeds/refusalreport.h"

class CDepthCheckReport {
public:
    // Receives each line to say, without its line end.
    using Say = CRefusalReport::Say;

    // By default the lines go to standard error through the diagnostic output.
    CDepthCheckReport();
    explicit CDepthCheckReport(Say say);

    // Checks the depth of one converted line and says so when it opens a run of
    // implausible depths. Returns the check; anything but Plausible means the depth must
    // be neither marked valid nor relayed.
    EDepthCheck Check(double metres);
    // Refuses a "*0001" line of `length` bytes whose number failed its check (`why`),
    // counting it with the implausible depths and saying so when it opens a run.
    void RefuseLine(const char* line, size_t length, const char* why);

    // Implausible depths and refused lines since the object was made.
    long long ImplausibleCount() const { return m_report.Count(); }
    // True while the latest depth checked was implausible or the latest line refused.
    bool InImplausibleRun() const { return m_report.InRun(); }

private:
    CRefusalReport m_report;
};
