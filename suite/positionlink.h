// CPositionLink: the serial line of position sentences: its port, read by whole lines,
// the sentences' assembly and scan, its reopen when the device goes and comes back, and
// its health. The loop's thread only; no lock.
#pragma once

#include <functional>
#include <string>

#include "feeds/refusalreport.h"
#include "feeds/winfrogfeed.h"
#include "suite/linkhealth.h"
#include "suite/reactor.h"
#include "suite/seriallink.h"

class CPositionLink {
public:
    using Clock = CLinkHealth::Clock;
    using NowFn = std::function<Clock::time_point()>;
    // Each sentence that scanned: the sentence (terminated, its line feed included, valid
    // during the call only), its length, and its position in degrees, north and east
    // positive.
    using SentenceFn = std::function<void(const char* sentence, int length, double lat, double lon)>;
    // Each sentence whose position failed its check (winfrogsentence.h): no fix, but shown
    // as it came (terminated, valid during the call only).
    using RefusedFn = std::function<void(const char* sentence, int length)>;

    // `onReadable` wraps the wake-up (for timing); it must call Serve.
    CPositionLink(IReactor& reactor, NowFn now, std::function<void()> onReadable,
                  SentenceFn onSentence, RefusedFn onRefused);

    // A press: opens port `portNumber`, closing one held before; a port that does not
    // open is said on standard output with the reason.
    void Open(int portNumber, const std::string& device);
    // One wake-up: the lines that have arrived, a bounded number of them. The number of
    // sentences that scanned.
    int Serve();
    void OnTick(Clock::time_point now);
    bool WantsTicks() const { return m_line.WantsTicks(); }

    void SetSilence(Clock::duration silence) { m_health.SetSilence(silence); }
    void SetReconnect(bool bReconnect) { m_line.SetReconnect(bReconnect); }

    // True once a press opened the port (the console's m_bWinfrogOpen); stays true.
    bool WasOpened() const { return m_bOpened; }
    const CLinkHealth& Health() const { return m_health; }
    // The open port's descriptor; -1 while the port is closed.
    int Descriptor() const { return m_line.Port().Fd(); }
    // Sentences refused by their position's check.
    long long RefusedCount() const { return m_refusals.Count(); }

private:
    NowFn m_now;
    SentenceFn m_onSentence;
    RefusedFn m_onRefused;
    CLinkHealth m_health;
    CSerialLink m_line;
    CWinfrogFeed m_feed;
    CRefusalReport m_refusals{"position sentence", "not a fix"};
    bool m_bOpened = false;
};
