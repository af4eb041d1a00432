/*
 * Keeps a serial port open and watched, and reports each change to its CLinkHealth. Open starts
 * the watch, whose callback does the reading. Lost drops the watch and, with reconnect on, closes
 * the port and leaves OnTick to try it again until it opens. Between Pause and Resume, OnTick
 * makes the callback itself.
 */
#include "console/seriallink.h"

#include "comm/diagout.h"

CSerialLink::CSerialLink(const char* name, CSerialPort& port, const SerialFormat& format,
                         CLinkHealth& health, std::function<void()> onReadable)
    : m_name(name),
      m_port(port),
      m_format(format),
      m_health(health),
      m_onReadable(std::move(onReadable)) {}

CSerialLink::~CSerialLink() {
    m_pWatch.reset();
}

bool CSerialLink::Open(int portNumber, Clock::time_point now) {
    // The watch was made on the port's descriptor, so it goes before the port is closed.
    m_pWatch.reset();
    m_port.Close();
    m_portNumber = portNumber;
    m_bLost = false;
    m_bPaused = false;
    if (!m_port.Open(portNumber, m_format.baud, m_format.parity, m_format.dataBits,
                     m_format.stopBits)) {
        // m_bLost stays false, so OnTick does not retry a port that failed to open here.
        m_health.Failed(now, m_port.OpenError());
        return false;
    }
    m_health.Opened(now);
    Watch();
    return true;
}

void CSerialLink::Watch() {
    m_pWatch = std::make_unique<CReadinessWatcher>(m_port.Fd(), CReadinessWatcher::kReadable,
                                                   m_onReadable);
}

void CSerialLink::Lost(Clock::time_point now, const std::string& why) {
    m_pWatch.reset();
    m_bPaused = false;
    m_health.Failed(now, why);
    if (!m_bReconnect) {
        DiagErr("tarvel: %s %s lost: %s; not reopening (reconnect is off)\n", m_name,
                Device().c_str(), why.c_str());
        return;
    }
    DiagErr("tarvel: %s %s lost: %s; looking for it once a second\n", m_name, Device().c_str(),
            why.c_str());
    m_port.Close();
    m_bLost = true;
    m_nextTry = now + std::chrono::milliseconds(kReopenMs);
}

void CSerialLink::Pause() {
    if (m_bPaused || !m_port.IsOpen())
        return;
    // The watch stays in place with a higher threshold, so Resume has only to lower it again.
    m_port.SetReadinessThreshold(kPausedThreshold);
    m_bPaused = true;
}

void CSerialLink::Resume() {
    if (!m_bPaused)
        return;
    m_bPaused = false;
    m_port.SetReadinessThreshold(1);
}

void CSerialLink::OnTick(Clock::time_point now) {
    if (m_bPaused) {
        // Nothing is done after the callback: if it called Lost, the first retry belongs to a
        // later tick.
        m_onReadable();  // may Resume, or find the device gone
        return;
    }
    if (!m_bLost || now < m_nextTry)
        return;
    // Set before the attempt, so a failure also waits kReopenMs. Failures are not reported, which
    // leaves the reason given to Lost in place.
    m_nextTry = now + std::chrono::milliseconds(kReopenMs);
    if (!m_port.Open(m_portNumber, m_format.baud, m_format.parity, m_format.dataBits,
                     m_format.stopBits))
        return;
    m_bLost = false;
    m_health.Opened(now);
    m_health.Reconnected();
    DiagErr("tarvel: %s %s is back\n", m_name, Device().c_str());
    Watch();
}
