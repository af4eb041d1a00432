// CDepthCheckReport: says on standard error when pressure depths stop being plausible.
//
// A sensor that goes wrong usually stays wrong for many lines, a few a second, so one line
// is said per run of implausible depths: at its first depth, naming the value. A later
// run, after at least one plausible depth, is said again. Every implausible depth is
// counted, for the status. The lines read
//   tarvel: pressure depth -407.224 m is outside -50 to 12000 m; not used for aiding or relayed
//   tarvel: pressure depth nan is not a finite number; not used for aiding or relayed
//
// Runs on the dialog's thread only; no lock.
#pragma once

#include <functional>
#include <string>

#include "feeds/depthcheck.h"

class CDepthCheckReport {
public:
    // Receives each line to say, without its line end.
    using Say = std::function<void(const std::string& line)>;

    // By default the lines go to standard error through the diagnostic output.
    CDepthCheckReport();
    explicit CDepthCheckReport(Say say);

    // Checks the depth of one converted line and says so when it opens a run of
    // implausible depths. Returns the check; anything but Plausible means the depth must
    // be neither marked valid nor relayed.
    EDepthCheck Check(double metres);

    // Implausible depths since the object was made.
    long long ImplausibleCount() const { return m_implausible; }
    // True while the latest depth checked was implausible.
    bool InImplausibleRun() const { return m_bInRun; }

private:
    Say m_say;
    long long m_implausible = 0;
    bool m_bInRun = false;
};
