#include "relays/resonclient.h"

#include <sys/socket.h>

#include <cstdint>

#include "relays/resonrecord.h"

CResonClient::CResonClient(const char* address, int port, UtcClock clock)
    : m_pSocket(std::make_unique<CNetSocket>()),
      m_pClock(clock),
      m_address(address != nullptr ? address : ""),
      m_port(port) {
    RetryOpen();
}

bool CResonClient::RetryOpen() {
    if (IsReady() || m_attempts >= kOpenAttempts)
        return IsReady();
    ++m_attempts;
    IoResult opened;
    if (m_pSocket->OpenDatagramClient(m_port, m_address.c_str(), AF_INET, &opened) < 0)
        m_lastOpenError = opened.error;
    return IsReady();
}

int CResonClient::SendRecord(int recordType, const void* payload) {
    uint8_t datagram[kResonMaxDatagram];
    const int length =
        BuildResonDatagram(datagram, sizeof datagram, recordType, payload, m_pClock());
    if (length < 0)
        return -1;
    IoResult sent;
    if (m_pSocket->SendTo(datagram, length, 0, &sent) == length)
        ++m_sent;
    else if (IsReady())  // a failed send leaves the sender ready; a refused one was not
        m_lastSendError = sent.error;
    return 0;
}
