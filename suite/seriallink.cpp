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
    m_portNumber = portNumber;
    m_device.clear();
    return Press(now);
}

bool CSerialLink::OpenDevice(const std::string& path, Clock::time_point now) {
    m_portNumber = 0;
    m_device = path;
    return Press(now);
}

bool CSerialLink::Press(Clock::time_point now) {
    m_pWatch.reset();
    m_port.Close();
    m_bLost = false;
    m_bWaiting = false;
    if (!OpenPort()) {
        m_health.Failed(now, m_port.OpenError());
        // The reason names the device ("cannot open /dev/ttyS0: No such file or
        // directory"); a port number that names none is said as the number.
        const std::string device =
            Device().empty() ? "port " + std::to_string(m_portNumber) : Device();
        DiagErr("tarvel: %s %s: %s\n", m_name, device.c_str(), m_port.OpenError().c_str());
        // With reconnecting on, a device that has never opened is looked for as a lost
        // one is: a console started before its instruments opens them once they are there.
        if (m_bReconnect && !m_health.WasEverOpen()) {
            DiagErr("tarvel: %s %s: looking for it once a second\n", m_name, device.c_str());
            m_health.Connecting(now);
            m_bLost = true;
            m_bWaiting = true;
            m_nextTry = now + std::chrono::milliseconds(kReopenMs);
        }
        return false;
    }
    m_health.Opened(now);
    Watch();
    return true;
}

bool CSerialLink::OpenPort() {
    const int opened = m_device.empty()
                           ? m_port.Open(m_portNumber, m_format.baud, m_format.parity,
                                         m_format.dataBits, m_format.stopBits)
                           : m_port.OpenDevice(m_device, m_format.baud, m_format.parity,
                                               m_format.dataBits, m_format.stopBits);
    if (!opened)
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
    if (m_bWaiting) {
        m_bWaiting = false;
        DiagErr("tarvel: %s %s is open\n", m_name, Device().c_str());
    } else {
        m_health.Reconnected();
        DiagErr("tarvel: %s %s is back\n", m_name, Device().c_str());
    }
    Watch();
    return true;
}
