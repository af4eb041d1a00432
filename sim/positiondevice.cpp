/*
 * Two timers drive the output: a lasting one-second timer takes the vehicle's state and formats a
 * sentence, and a short-lived 2 ms timer feeds it to the line. m_paceTimer is what they share:
 * while it is 0 or above, a sentence is under way and m_sentence must not be replaced. A sentence
 * is counted and recorded once its planned bytes are written.
 */
#include "sim/positiondevice.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr size_t kBytesPerStep = 2;
constexpr double kStepSeconds = 0.002;  // 9600 baud is 0.96 bytes per millisecond
constexpr unsigned kCutOneIn = 6;
// The ship keeps station this far off the vehicle's track; the sentence reports the
// slant range from it.
constexpr double kShipOffset = 60.0;
}  // namespace

CPositionDevice::CPositionDevice(CEventLoop& loop, CPtyLine& line, StateFn stateAt,
                                 double timeOfDay0, bool bCutSentences, unsigned seed,
                                 CSimRecorder& recorder, SimCounters& counters)
    : m_loop(loop),
      m_line(line),
      m_stateAt(std::move(stateAt)),
      m_timeOfDay0(timeOfDay0),
      m_bCut(bCutSentences),
      m_rng(seed + 1),
      m_recorder(recorder),
      m_counters(counters) {
    m_loop.AddTimer(0.5, 1.0, [this](double t) { StartSentence(t); });
}

void CPositionDevice::StartSentence(double t) {
    // What the console sends is read and thrown away, even when no sentence follows.
    uint8_t sink[256];
    while (m_line.Read(sink, sizeof sink) > 0) {
    }
    if (m_paceTimer >= 0 || !m_line.IsConnected())
        return;

    const VehicleState st = m_stateAt(t);
    m_sentence = FormatPositionSentence(m_timeOfDay0 + t, st.lat, st.lon, st.depth,
                                        std::hypot(st.depth, kShipOffset));
    m_length = m_sentence.text.size();
    // For a 70-byte sentence the remainder is 0 to 57, so 8 to 65 bytes go out and the line ending
    // is lost. The text must be longer than 12 bytes.
    if (m_bCut && m_rng() % kCutOneIn == 0)
        m_length = 8 + m_rng() % (m_length - 12);
    m_written = 0;
    m_paceTimer = m_loop.AddTimer(t, kStepSeconds, [this](double) { WriteSome(); });
}

void CPositionDevice::WriteSome() {
    const size_t n = std::min(kBytesPerStep, m_length - m_written);
    m_written +=
        m_line.Write(reinterpret_cast<const uint8_t*>(m_sentence.text.data()) + m_written, n);
    // A full line takes 0 bytes; the same bytes are then offered again at the next tick.
    if (m_written < m_length && m_line.IsConnected())
        return;

    m_loop.CancelTimer(m_paceTimer);
    m_paceTimer = -1;
    const bool bCut = m_length < m_sentence.text.size();
    if (m_written < m_length)
        return;  // the console let go of the line mid-sentence
    ++m_counters.sentences;
    if (bCut)
        ++m_counters.cutSentences;
    m_recorder.Position(m_loop.Now(), m_sentence, bCut);
}
