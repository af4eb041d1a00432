#include "suite/seriallink.h"

#include "comm/diagout.h"

CSerialLink::CSerialLink(const char* name, const SerialFormat& format, CLinkHealth& health,
                         IReactor& reactor, std::function<void()> onReadable)
    : m_name(name),
      m_format(format),
      m_health(health),
      m_reactor(reactor),
      m_onReadable(std::move(onReadable)) {}

CSerialLink::~CSerialLink() {
    m_pWatch.reset();
}

bool CSerialLink::Open(int portNumber, Clock::time_point now) {
    m_pWatch.reset();
    m_port.Close();
    m_portNumber = portNumber;
    m_bLost = false;
    if (!OpenPort()) {
        m_health.Failed(now, m_port.OpenError());
        return false;
    }
    m_health.Opened(now);
    Watch();
    return true;
}

bool CSerialLink::OpenPort() {
    if (!m_port.Open(m_portNumber, m_format.baud, m_format.parity, m_format.dataBits,
                     m_format.stopBits))
        return false;
    // A driver that refuses whole-line reads still delivers every byte, in more wake-ups.
    if (m_format.bByLines)
        m_port.ReadByLines();
    return true;
}

void CSerialLink::Watch() {
    m_pWatch = m_reactor.Watch(m_port.Fd(), IReactor::EReadiness::Readable, m_onReadable);
}

void CSerialLink::Lost(Clock::time_point now, const std::string& why) {
    m_pWatch.reset();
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

bool CSerialLink::OnTick(Clock::time_point now) {
    if (!m_bLost || now < m_nextTry)
        return false;
    m_nextTry = now + std::chrono::milliseconds(kReopenMs);
    if (!OpenPort())
        return false;
    m_bLost = false;
    m_health.Opened(now);
    m_health.Reconnected();
    DiagErr("tarvel: %s %s is back\n", m_name, Device().c_str());
    Watch();
    return true;
}
