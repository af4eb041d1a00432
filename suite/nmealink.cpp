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

}  // namespace

CNmeaLink::CNmeaLink(const CoreSettings& settings, IReactor& reactor, NowFn now, UtcClock utc)
    : m_settings(settings),
      m_now(std::move(now)),
      m_utc(utc),
      m_health(LinkFacts(ELink::Nmea).units, false),
      m_line("chart output line", SerialFormat{settings.nmeaBaud, 0, 8, 0}, m_health, reactor,
             [this] { ServeLine(); }) {
    m_line.SetReconnect(settings.bReconnect);
}

CNmeaLink::~CNmeaLink() = default;

bool CNmeaLink::IsWanted() const {
    return !m_settings.nmeaOut.empty() || m_settings.nmeaSerial > 0;
}

void CNmeaLink::Open() {
    const auto now = m_now();
    m_senders.clear();
    m_bFailureSaid = false;
    m_bOpened = true;
    std::string why;
    for (const NmeaDestination& to : m_settings.nmeaOut) {
        Sender sender;
        sender.pSock = std::make_unique<CNetSocket>();
        IoResult opened;
        sender.pSock->OpenDatagramClient(to.port, to.address.c_str(), AF_INET, &opened);
        if (!sender.pSock->IsReady()) {
            sender.openError = opened.error;
            why = to.address + ":" + std::to_string(to.port) +
                  ": cannot open a datagram socket: " + std::strerror(opened.error);
            DiagErr("tarvel: chart output %s\n", why.c_str());
        }
        m_senders.push_back(std::move(sender));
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
        // Sends fall on a grid of periods: a message a little late does not put the next
        // send later, so the rate is the one asked for, never above it. After a silence
        // longer than a period the grid starts afresh rather than sending every message
        // until it has caught up.
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / m_settings.nmeaHz));
        m_nextSend = now - m_nextSend < period ? m_nextSend + period : now + period;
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
    if (batch.refused > 0) {
        if (m_refused == 0) {
            DiagErr(
                "tarvel: chart output: %d of a fix's %d sentences refused, a value in them not "
                "a number or out of its range (counted in the status file; said once)\n",
                batch.refused, kNmeaSentencesPerFix);
        }
        m_refused += batch.refused;
    }
    if (batch.length > 0)
        Send(batch);
}

void CNmeaLink::Send(const NmeaBatch& batch) {
    const auto now = m_now();
    const int length = static_cast<int>(batch.length);
    // Why an output did not take the batch; empty when every one did.
    std::string why;
    for (size_t i = 0; i < m_senders.size(); ++i) {
        Sender& sender = m_senders[i];
        if (!sender.pSock->IsReady()) {
            const NmeaDestination& to = m_settings.nmeaOut[i];
            why = to.address + ":" + std::to_string(to.port) +
                  ": no datagram socket: " + std::strerror(sender.openError);
            continue;
        }
        IoResult sent;
        sender.pSock->SendTo(batch.text, length, 0, &sent);
        if (!sent.IsOk())
            sender.sendError = sent.error;
        // A closed port at the peer fails every other send: the socket says when its run
        // of failures is over, so the link does not seem to heal between two of them.
        if (sender.pSock->IsSendFailing())
            why = sender.pSock->Peer() + ": " + std::strerror(sender.sendError);
    }
    // A serial line that is not open (not there yet, or gone) has said so and set the
    // link's state itself; it keeps the link from counting as live until it is back.
    bool bLineDown = false;
    bool bDropped = false;
    if (m_settings.nmeaSerial > 0) {
        CSerialPort& port = m_line.Port();
        if (!port.IsOpen() || port.IsGone()) {
            bLineDown = true;
        } else if (port.BytesQueuedOut() + length > kSerialBacklogBytes) {
            bDropped = true;
            if (m_dropped++ == 0) {
                DiagErr(
                    "tarvel: chart output: %s at %d baud cannot carry the sentences %g times a "
                    "second; fixes are left out (counted in the status file; said once)\n",
                    m_line.Device().c_str(), m_settings.nmeaBaud, m_settings.nmeaHz);
            }
        } else if (port.Write(batch.text, length) != length) {
            why = m_line.Device() + ": the line took only part of the sentences";
        }
    }
    if (!why.empty()) {
        m_health.Failed(now, "sentences are refused: " + why);
        if (!m_bFailureSaid)
            DiagErr("tarvel: chart output: sentences are refused: %s\n", why.c_str());
        m_bFailureSaid = true;
    } else if (!bLineDown && !bDropped) {
        m_health.Delivered(now);
        m_bFailureSaid = false;
    }
}
