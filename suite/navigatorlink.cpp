#include "suite/navigatorlink.h"

#include "comm/diagout.h"
#include "nav/navpayload.h"
#include "suite/linktable.h"

namespace {

// The navigator's line: 115200 baud, odd parity, 8 data bits, one stop bit (code 0).
constexpr SerialFormat kKearfottFormat{115200, 1, 8, 0};

}  // namespace

CNavigatorLink::CNavigatorLink(IReactor& reactor, NowFn now, std::function<void()> onReadable,
                               MessageFn onMessage)
    : m_now(std::move(now)),
      m_onMessage(std::move(onMessage)),
      m_health(LinkFacts(ELink::Navigator).units, true),
      m_line("navigator", kKearfottFormat, m_health, reactor, std::move(onReadable)) {}

CNavigatorLink::~CNavigatorLink() = default;

void CNavigatorLink::Open(int portNumber, const std::string& device) {
    // The replaced link goes first: it holds the raw log, which the new link opens.
    m_pKearfott.reset();
    const bool bOpened = device.empty() ? m_line.Open(portNumber, m_now())
                                        : m_line.OpenDevice(device, m_now());
    if (!bOpened)
        DiagOut("tarvel: Kearfott Port: %s\n", m_line.Port().OpenError().c_str());
    m_pKearfott = std::make_unique<CKearfottLink>(bOpened);
}

int CNavigatorLink::Serve() {
    const long long checksumErrors = m_pKearfott->ChecksumErrors();
    int frames = 0;
    int navMessages = 0;
    const int got = m_pKearfott->Poll(m_line.Port(), [&](const KearfottMsg& msg) {
        ++frames;
        if (msg.id == kNavMsgId)
            ++navMessages;
        m_onMessage(msg);
    });
    const auto now = m_now();
    m_health.ChecksumErrors(m_pKearfott->ChecksumErrors() - checksumErrors);
    if (frames > 0)
        m_health.Delivered(now, frames);
    // The link keeps its raw log and its record: when the device comes back the same
    // link resumes logging and relaying.
    if (got < 0)
        m_line.Lost(now, "the device has gone");
    return navMessages;
}

void CNavigatorLink::OnTick(Clock::time_point now) {
    // A device that appears for the first time opens the raw log.
    if (m_line.OnTick(now) && m_pKearfott)
        m_pKearfott->StartRawLog();
}

void CNavigatorLink::OnSecond() {
    if (m_pKearfott)
        m_pKearfott->RawLog().Retry(CRawLog::Clock::now());
}

void CNavigatorLink::Close() {
    m_pKearfott.reset();
}

const char* CNavigatorLink::TakeText() {
    if (!m_pKearfott || !m_pKearfott->m_bMsg7Pending)
        return nullptr;
    m_pKearfott->m_bMsg7Pending = 0;
    return m_pKearfott->m_msg7Text;
}

void CNavigatorLink::SendOperationalInput(int bPosValid, double lat, double lon, int bDepthValid,
                                          double depth, int bSalinityValid, double salinity,
                                          int bGpsAid, int bDopAid, int bDopPing) {
    m_pKearfott->SendOperationalInput(m_line.Port(), bPosValid, lat, lon, bDepthValid, depth,
                                      bSalinityValid, salinity, bGpsAid, bDopAid, bDopPing);
}
