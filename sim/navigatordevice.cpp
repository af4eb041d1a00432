/*
 * Service runs every 10 ms to follow the console's hold on the line, push out leftover bytes and
 * read the console's messages, while SendFrame is called from outside whenever a frame is due.
 * Both send through Transmit and its single queue, which keeps the bytes in order when the line
 * takes only part of them. IsListening judges by the connection state Service last saw, so a
 * change takes effect at the next tick.
 */
#include "sim/navigatordevice.h"

#include "nav/dvlpayload.h"
#include "nav/kearfottmsg.h"
#include "nav/navpayload.h"
#include "nav/opinput.h"
#include "sim/peerdecoders.h"

namespace {
// Line noise and corrupt frames come now and then: on average once in this many frames.
constexpr unsigned kGarbageOneIn = 30;
constexpr unsigned kCorruptOneIn = 40;
// Backlog in bytes above which SendFrame refuses new frames, so a console that stops reading
// cannot make the queue grow without end.
constexpr size_t kMaxPending = 64 * 1024;
}  // namespace

CNavigatorDevice::CNavigatorDevice(CEventLoop& loop, CPtyLine& line, const SimOptions& options,
                                   CSimRecorder& recorder, SimCounters& counters)
    : m_loop(loop),
      m_line(line),
      m_options(options),
      m_recorder(recorder),
      m_counters(counters),
      m_rng(options.seed) {
    m_loop.AddTimer(0.0, 0.01, [this](double) { Service(); });
}

bool CNavigatorDevice::IsListening() const {
    if (!m_bConnected)
        return false;
    const double now = m_loop.Now();
    // With a stop at 10 s and a resume at 15 s the line is silent from 10 up to 15. A value of 0
    // switches either one off, and a stop without a resume lasts to the end.
    const bool bResumed = m_options.navResumeAfter > 0 && now >= m_options.navResumeAfter;
    if (m_options.navStopAfter > 0 && now >= m_options.navStopAfter && !bResumed)
        return false;
    // Counted from the latest connection, so a reconnect has to settle again: connected at 5.0 s,
    // frames go out from 5.2 s.
    return now - m_connectedSince >= kSettleSeconds;
}

void CNavigatorDevice::Service() {
    const bool bConnected = m_line.IsConnected();
    if (bConnected && !m_bConnected) {
        m_connectedSince = m_loop.Now();
        ++m_counters.navConnects;
    }
    // Leftovers belong to the connection that ended; kept, they would open the next one with the
    // tail of an old frame.
    if (!bConnected)
        m_pending.clear();
    m_bConnected = bConnected;
    if (m_bConnected) {
        // Has to follow the update of m_bConnected, which IsListening reads. Set once and kept
        // over reconnects, since the alignment script counts from it.
        if (m_firstListen < 0 && IsListening())
            m_firstListen = m_loop.Now();
        // Adds nothing; it only offers the queued bytes to the line again.
        Transmit(nullptr, 0);
        ReadInput();
    }
}

void CNavigatorDevice::Transmit(const uint8_t* bytes, size_t n) {
    if (n > 0)
        m_pending.insert(m_pending.end(), bytes, bytes + n);
    if (m_pending.empty())
        return;
    const size_t w = m_line.Write(m_pending.data(), m_pending.size());
    m_pending.erase(m_pending.begin(), m_pending.begin() + w);
}

bool CNavigatorDevice::SendFrame(const uint8_t* frame, size_t n) {
    // Checked before anything is queued, so a frame is refused whole rather than cut; the queue
    // can pass the limit by one frame and its faults.
    if (!IsListening() || m_pending.size() > kMaxPending)
        return false;

    // The generator is drawn from only when a fault is switched on, and it starts from the seed in
    // the options, so the same run of frames meets the same faults. A burst is 8 to 40 bytes long.
    if (m_options.bFaultGarbage && m_rng() % kGarbageOneIn == 0) {
        // Never a sync byte: the noise must not swallow the frame behind it, so every
        // good frame stays one the console can accept.
        std::vector<uint8_t> noise(8 + m_rng() % 33);
        for (uint8_t& b : noise) {
            do {
                b = static_cast<uint8_t>(m_rng());
            } while (b == kKearfottSync);
        }
        Transmit(noise.data(), noise.size());
        ++m_counters.garbageBursts;
    }
    if (m_options.bFaultCorrupt && m_rng() % kCorruptOneIn == 0) {
        std::vector<uint8_t> bad(frame, frame + n);
        // The last byte is the checksum, and XOR with a nonzero value is sure to change it. The
        // intact frame still follows, so this fault adds a bad frame without costing a good one.
        bad[n - 1] ^= 0x5A;
        Transmit(bad.data(), bad.size());
        ++m_counters.corruptFrames;
    }

    Transmit(frame, n);
    // Only the intact frame is recorded; noise and the corrupted copy are left out, so the record
    // holds what the console can accept.
    m_recorder.NavBytes(frame, n);
    switch (frame[1]) {
        case kNavMsgId: {
            // Decoded back from the frame's own bytes (ID at 1, length at 2, payload from 3), so
            // the record shows the counts as sent, whoever built them.
            RawNav raw;
            NavData nav;
            DecodeNavPayload(frame + 3, frame[2], raw, nav);
            m_recorder.Nav(m_loop.Now(), raw);
            ++m_counters.navFrames;
            break;
        }
        case kDvlMsgId:
            ++m_counters.dvlFrames;
            break;
        default:
            ++m_counters.textFrames;
            break;
    }
    return true;
}

void CNavigatorDevice::ReadInput() {
    uint8_t buf[512];
    size_t n;
    while ((n = m_line.Read(buf, sizeof buf)) > 0) m_reader.Feed(buf, n);
    KearfottMsg msg;
    while (m_reader.Next(msg)) {
        OpInput in{};
        if (msg.id != kOpInputMsgId || !DecodeOpInputPayload(msg.data, msg.byteCnt, in)) {
            ++m_counters.otherFramesIn;
            continue;
        }
        ++m_counters.opInputs;
        if (in.validFlags & kOpValidPosition)
            ++m_counters.opPosValid;
        if (in.validFlags & kOpValidDepth)
            ++m_counters.opDepthValid;
        // Judged by its value: a salinity equal to the default counts as not supplied.
        if (in.salinity != kOpDefaultSalinity)
            ++m_counters.opSalinityValid;
        m_counters.lastOpInput = in;
        m_counters.bHaveOpInput = true;
        m_recorder.OpInputIn(m_loop.Now(), in);
    }
    m_counters.badFramesIn = m_reader.BadFrames();
}
