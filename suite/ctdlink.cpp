#include "suite/ctdlink.h"

#include "suite/linktable.h"

namespace {

// What one wake-up takes at most; the rest stays queued for the next. A record is at
// most 80 bytes, so this is many seconds of a healthy feed.
constexpr int kPollBytes = 4096;

}  // namespace

CCtdLink::CCtdLink(IReactor& reactor, NowFn now, std::function<void()> onReadable,
                   RecordFn onRecord)
    : m_now(std::move(now)),
      m_onRecord(std::move(onRecord)),
      m_health(LinkFacts(ELink::Ctd).units, true),
      m_link(
          "CTD feed", m_health, reactor, m_now,
          [this] {
              m_bOpened = true;
              m_feed.Reset();
          },
          std::move(onReadable)) {}

int CCtdLink::Serve() {
    char bytes[kPollBytes];
    std::string why;
    const int got = m_link.Receive(bytes, sizeof bytes, why);
    if (got < 0) {
        m_link.Lost(m_now(), why);
        return 0;
    }
    int fresh = 0;
    m_feed.Feed(
        bytes, static_cast<size_t>(got),
        [&](const float* ctd, double salinity) {
            m_refusals.Accept();
            ++fresh;
            m_onRecord(ctd, salinity);
        },
        [&](const char* record, int length, const char* why) {
            // Changes nothing, as a record that never came: the lidar unit and the
            // navigator keep being given the last good record's values.
            m_refusals.Refuse(record, static_cast<size_t>(length), why);
        });
    if (fresh > 0)
        m_health.Delivered(m_now(), fresh);
    return fresh;
}
