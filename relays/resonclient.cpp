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
    m_pSocket->OpenDatagramClient(m_port, m_address.c_str(), AF_INET);
    return IsReady();
}

int CResonClient::SendRecord(int recordType, const void* payload) {
    uint8_t datagram[kResonMaxDatagram];
    const int length =
        BuildResonDatagram(datagram, sizeof datagram, recordType, payload, m_pClock());
    if (length < 0)
        return -1;
    if (m_pSocket->SendTo(datagram, length, 0) == length)
        ++m_sent;
    return 0;
}
