/*
 * Wraps records into datagrams and sends them in batches through a socket the client owns. The
 * constructor makes the first attempt to open it, and RetryOpen makes the later ones, all counted
 * against one limit. Socket errors are stored in members rather than returned.
 */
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
    const SRecord record{recordType, payload};
    return SendRecords(&record, 1);
}

int CResonClient::SendRecords(const SRecord* records, int count) {
    if (count < 0 || count > kMaxRecordsAtOnce)
        return -1;
    uint8_t datagrams[kMaxRecordsAtOnce][kResonMaxDatagram];
    iovec pieces[kMaxRecordsAtOnce];
    // One clock reading serves the whole batch, so its datagrams are all built with the same time.
    const UtcTime now = m_pClock();
    for (int i = 0; i < count; ++i) {
        const int length = BuildResonDatagram(datagrams[i], sizeof datagrams[i], records[i].type,
                                              records[i].payload, now);
        if (length < 0)
            return -1;
        pieces[i] = {datagrams[i], static_cast<size_t>(length)};
    }
    // A batch that meets a socket not ready is dropped and still returns 0, as a failed send does;
    // -1 means a count out of range or a record that could not be built.
    if (!IsReady())
        return 0;
    IoResult sent;
    m_sent += m_pSocket->SendDatagrams(pieces, count, &sent);
    if (!sent.IsOk())
        m_lastSendError = sent.error;
    return 0;
}
