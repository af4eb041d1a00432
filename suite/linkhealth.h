// CLinkHealth: what the console knows of one link's state, for the operator's window
// and for the status file.
//
// A link is closed until it is first opened; connecting while an open (a TCP connect) is
// under way; live while it works; silent when it accepted (an input) or sent (an output)
// nothing for longer than its silence limit; failed when its open failed, its peer or
// device went away, or (an output) its sends are failing. Plain data and arithmetic on a clock the
// caller passes in, so tests drive it without waiting. The loop's thread only; no lock.
#pragma once

#include <chrono>
#include <string>

enum class ELinkState { Closed, Connecting, Live, Silent, Failed };

// The state's name in the status file: "closed", "connecting", "live", "silent", "failed".
const char* LinkStateName(ELinkState state);

class CLinkHealth {
public:
    using Clock = std::chrono::steady_clock;

    // `units`: what the link counts, plural ("frames", "lines", "datagrams"). The link
    // counts as silent after `silence` without a delivery; a silence of zero (an output
    // given none) never comes.
    CLinkHealth(const char* units, bool bInput, Clock::duration silence = {});

    void SetSilence(Clock::duration silence) { m_silence = silence; }

    // An open (or a reconnect) is under way.
    void Connecting(Clock::time_point now);
    // The link is open; its silence is counted from now. The last error is over.
    void Opened(Clock::time_point now);
    // The open failed, or the link was lost, or its sends are failing; `why` is kept as
    // the last error.
    void Failed(Clock::time_point now, const std::string& why);
    // `count` frames, lines or records accepted (an input), or sends that went out (an
    // output). An output whose sends failed is working again.
    void Delivered(Clock::time_point now, long long count = 1);
    void ChecksumErrors(long long count) { m_checksumErrors += count; }
    // A link that was lost is open again.
    void Reconnected() { ++m_reconnects; }
    // Keeps `why` as the last error without changing the state (a press refused before
    // anything was opened).
    void NoteError(const std::string& why) { m_lastError = why; }

    ELinkState State(Clock::time_point now) const;
    // The instant after which an open link counts as silent if nothing more arrives;
    // time_point::max() for a link without a silence limit, or one that is not open.
    Clock::time_point SilentAfter() const;
    // True once the link has been open, whatever it is now: its button is never red again.
    bool WasEverOpen() const { return m_bEverOpen; }
    // Seconds since the link last delivered (or sent); negative when it never has.
    double SecondsSinceDelivery(Clock::time_point now) const;
    long long Count() const { return m_count; }
    long long ChecksumErrors() const { return m_checksumErrors; }
    long long Reconnects() const { return m_reconnects; }
    const std::string& LastError() const { return m_lastError; }
    const char* Units() const { return m_units; }

private:
    enum class EBase { Closed, Connecting, Open, Failed };

    const char* m_units;
    bool m_bInput;
    Clock::duration m_silence;
    EBase m_base = EBase::Closed;
    bool m_bEverOpen = false;
    Clock::time_point m_openedAt{};
    Clock::time_point m_lastDelivery{};
    bool m_bDelivered = false;
    long long m_count = 0;
    long long m_checksumErrors = 0;
    long long m_reconnects = 0;
    std::string m_lastError;
};
