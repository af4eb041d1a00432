// CRefusalReport: counts the lines or records a feed refuses, and says why on standard
// error once per run of them.
//
// Input garbled on its way in seldom comes alone: noise on a serial line, a peer out of
// step with its own records. So one line is said per run of refusals, at its first, naming
// the check that failed and showing the input (quoted, escaped and cut, see
// quotedinput.h); an accepted input ends the run, and the next refusal opens a new one.
// Every refusal is counted, for the status file. A line reads
//   tarvel: position sentence refused (latitude beyond 90 degrees): "$GPGGA,1,9100.0,N"; not a fix
//
// Runs on the dialog's thread only; no lock.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class CRefusalReport {
public:
    // Receives each line to say, without its line end.
    using Say = std::function<void(const std::string& line)>;

    // `what` names the input ("position sentence"), `outcome` what its refusal means ("not
    // a fix"); both are kept as pointers, so literals. By default the lines go to standard
    // error through the diagnostic output.
    CRefusalReport(const char* what, const char* outcome);
    CRefusalReport(const char* what, const char* outcome, Say say);

    // Counts one refused input, `length` bytes at `text`, and says why (`why`, a text
    // without a line end) when it opens a run.
    void Refuse(const char* text, size_t length, const char* why);
    // Counts one refusal that a caller words itself: line() is called, and its text said,
    // only when the refusal opens a run.
    template <class Fn>
    void RefuseSaying(Fn&& line) {
        ++m_count;
        if (!m_bInRun)
            m_say(line());
        m_bInRun = true;
    }
    // An input that passed: ends the run.
    void Accept() { m_bInRun = false; }

    // Refusals since the object was made.
    long long Count() const { return m_count; }
    // True while the latest input was refused.
    bool InRun() const { return m_bInRun; }

private:
    const char* m_what;
    const char* m_outcome;
    Say m_say;
    long long m_count = 0;
    bool m_bInRun = false;
};
