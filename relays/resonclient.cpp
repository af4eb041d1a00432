#include "relays/resonclient.h"

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "relays/resonrecord.h"

void CResonClient::SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

CResonClient::CResonClient(const char* address, int port, WaitFn wait, UtcClock clock)
    : m_pSocket(std::make_unique<CNetSocket>()), m_pClock(clock) {
    for (int attempt = 1;; ++attempt) {
        m_pSocket->OpenDatagramClient(port, address, AF_INET);
        if (m_pSocket->IsReady() || attempt == kOpenAttempts)
            break;
        wait(kRetryWaitMs);
    }
}

int CResonClient::SendRecord(int recordType, const void* payload) {
    uint8_t datagram[kResonMaxDatagram];
    const int length =
        BuildResonDatagram(datagram, sizeof datagram, recordType, payload, m_pClock());
    if (length < 0)
        return -1;
    m_pSocket->SendTo(datagram, length, 0);
    return 0;
}
