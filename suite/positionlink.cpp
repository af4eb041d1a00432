#include "suite/positionlink.h"

#include "comm/diagout.h"
#include "suite/linktable.h"

namespace {

// The position line: 9600 baud, no parity, 8 data bits, one stop bit, read by lines.
constexpr SerialFormat kWinfrogFormat{9600, 0, 8, 0, true};

// What one wake-up takes at most, in bytes and in reads of one line each: half a minute
// of a healthy line, and a bound on the work a flood of short lines can cause.
constexpr int kPollBytes = 4096;
constexpr int kReadsPerWake = 32;

}  // namespace

CPositionLink::CPositionLink(IReactor& reactor, NowFn now, std::function<void()> onReadable,
                             SentenceFn onSentence, RefusedFn onRefused)
    : m_now(std::move(now)),
      m_onSentence(std::move(onSentence)),
      m_onRefused(std::move(onRefused)),
      m_health(LinkFacts(ELink::Position).units, true),
      m_line("position line", kWinfrogFormat, m_health, reactor, std::move(onReadable)) {}

void CPositionLink::Open(int portNumber, const std::string& device) {
    const bool bOpened =
        device.empty() ? m_line.Open(portNumber, m_now()) : m_line.OpenDevice(device, m_now());
    if (bOpened) {
        m_bOpened = true;
        m_feed.Reset();
    } else {
        DiagOut("tarvel: Winfrog Port: %s\n", m_line.Port().OpenError().c_str());
    }
}

int CPositionLink::Serve() {
    // The line is read by whole lines: each read is one sentence (or a line of noise).
    char bytes[kPollBytes];
    int sentences = 0;
    for (int reads = 0, taken = 0; reads < kReadsPerWake && taken < kPollBytes; ++reads) {
        IoResult read;
        const int got = m_line.Port().Read(bytes, sizeof bytes, &read);
        if (got == 0) {
            if (read.status == EIo::Closed) {
                m_feed.Reset();
                m_line.Lost(m_now(), "the device has gone");
            }
            break;
        }
        taken += got;
        m_feed.Feed(
            bytes, static_cast<size_t>(got),
            [&](const char* sentence, int length, double lat, double lon) {
                m_refusals.Accept();
                ++sentences;
                m_onSentence(sentence, length, lat, lon);
            },
            [&](const char* sentence, int length, const char* why) {
                m_refusals.Refuse(sentence, static_cast<size_t>(length), why);
                m_onRefused(sentence, length);
            });
    }
    if (sentences > 0)
        m_health.Delivered(m_now(), sentences);
    return sentences;
}

void CPositionLink::OnTick(Clock::time_point now) {
    // A device that appears for the first time starts the link as a press would.
    if (m_line.OnTick(now) && !m_bOpened) {
        m_bOpened = true;
        m_feed.Reset();
    }
}
