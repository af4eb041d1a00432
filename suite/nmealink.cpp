#include "suite/nmealink.h"

#include <cmath>
#include <cstring>

#include "comm/diagout.h"
#include "suite/linktable.h"

namespace {

// Bytes a serial line may hold unsent before a batch is dropped rather than written in
// part: a few batches, so a line slower than the rate asked for falls behind by no more.
constexpr int kSerialBacklogBytes = 1024;
constexpr int kDrainBytes = 256;

// A rate at its highest sends after every navigation message; below it, a send is due a
// period after the last, less this much, so that messages a little early are not skipped
// for a whole period.
constexpr auto kRateSlack = std::chrono::milliseconds(20);

}  // namespace

CNmeaLink::CNmeaLink(const CoreSettings& settings, IReactor& reactor, NowFn now, UtcClock utc)
    : m_settings(settings),
      m_now(std::move(now)),
      m_utc(utc),
      m_health(LinkFacts(ELink::Nmea).units, false),
      m_line("chart output line", SerialFormat{settings.nmeaBaud, 0, 8, 0}, m_health, reactor,
             [this] { ServeLine(); }) {}

CNmeaLink::~CNmeaLink() = default;

bool CNmeaLink::IsWanted() const {
    return !m_settings.nmeaOut.empty() || m_settings.nmeaSerial > 0;
}

void CNmeaLink::Open() {
    const auto now = m_now();
    m_sockets.clear();
    m_bFailureSaid = false;
    m_bOpened = true;
    std::string why;
    for (const NmeaDestination& to : m_settings.nmeaOut) {
        auto pSock = std::make_unique<CNetSocket>();
        IoResult opened;
        pSock->OpenDatagramClient(to.port, to.address.c_str(), AF_INET, &opened);
        if (!pSock->IsReady()) {
            why = to.address + ":" + std::to_string(to.port) +
                  ": cannot open a datagram socket: " + std::strerror(opened.error);
            DiagErr("tarvel: chart output %s\n", why.c_str());
        }
        m_sockets.push_back(std::move(pSock));
    }
    // The serial line's open says how it went in the health itself (open, failed, or
    // looked for once a second).
    if (m_settings.nmeaSerial > 0) {
        m_line.Open(m_settings.nmeaSerial, now);
    } else {
        m_health.Opened(now);
    }
    if (!why.empty())
        m_health.Failed(now, why);
}

void CNmeaLink::ServeLine() {
    char bytes[kDrainBytes];
    IoResult read;
    m_line.Port().Read(bytes, sizeof bytes, &read);
    if (read.status == EIo::Closed)
        m_line.Lost(m_now(), "the device has gone");
}

void CNmeaLink::OnNav(const NavData& nav, const RawNav& raw) {
    if (!m_bOpened)
        return;
    const auto now = m_now();
    if (m_settings.nmeaHz < kMaxNmeaHz) {
        if (now < m_nextSend)
            return;
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / m_settings.nmeaHz));
        m_nextSend = now + period - kRateSlack;
    }
    const UtcTime console = m_utc();
    NmeaContext context;
    if (m_settings.bNmeaConsoleTime) {
        context.secondsOfDay = console.hour * 3600.0 + console.minute * 60.0 + console.second +
                               console.millisecond / 1000.0;
    } else {
        // The navigator's count, in 1/16384 s: the float of the record would round away
        // the hundredths late in the day.
        context.secondsOfDay = raw.time / 16384.0;
    }
    context.date = NmeaFixDate(context.secondsOfDay, console);
    context.navigating = nav.mode == kNavigatingMode;
    context.quality = m_settings.nmeaQuality;
    std::memcpy(context.talker, m_settings.nmeaTalker.c_str(), 2);
    context.talker[2] = '\0';
    NmeaBatch batch;
    BuildNmeaBatch(nav, context, batch);
    m_refused += batch.refused;
    if (batch.length > 0)
        Send(batch);
}

void CNmeaLink::Send(const NmeaBatch& batch) {
    const auto now = m_now();
    const int length = static_cast<int>(batch.length);
    int sent = 0;
    int failed = 0;
    std::string why;
    for (const auto& pSock : m_sockets) {
        if (!pSock->IsReady())
            continue;
        IoResult result;
        if (pSock->SendTo(batch.text, length, 0, &result) == length) {
            ++sent;
        } else {
            ++failed;
            why = pSock->Peer() + ": " + std::strerror(result.error);
        }
    }
    CSerialPort& port = m_line.Port();
    if (port.IsOpen() && !port.IsGone()) {
        if (port.BytesQueuedOut() + length > kSerialBacklogBytes) {
            ++m_dropped;
        } else if (port.Write(batch.text, length) == length) {
            ++sent;
        } else {
            ++failed;
            why = "the serial line took only part of the sentences";
        }
    }
    if (failed > 0) {
        m_health.Failed(now, "sentences are refused: " + why);
        if (!m_bFailureSaid)
            DiagErr("tarvel: chart output: sentences are refused: %s\n", why.c_str());
        m_bFailureSaid = true;
    } else if (sent > 0) {
        m_health.Delivered(now);
        m_bFailureSaid = false;
    }
}
