#include "suite/ctdlink.h"

CCtdLink::CCtdLink(IReactor& reactor, NowFn now, std::function<void()> onReadable,
                   RecordFn onRecord)
    : CSensorLink(
          ELink::Ctd, "CTD feed", reactor, std::move(now), [this] { m_feed.Reset(); },
          std::move(onReadable)),
      m_onRecord(std::move(onRecord)) {}

int CCtdLink::Serve() {
    return Receive([this](const char* bytes, size_t n) {
        int fresh = 0;
        m_feed.Feed(
            bytes, n,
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
        return fresh;
    });
}
