// CResonClient: the UDP sender of Reson 7k records to the sonar host.
//
// It only sends; it never reads from the host. Runs on the dialog's thread only; no lock.
#pragma once

#include <memory>
#include <string>

#include "comm/netsocket.h"
#include "relays/utcclock.h"

class CResonClient {
public:
    static constexpr int kPort = 7000;
    static constexpr int kOpenAttempts = 5;
    static constexpr int kRetryWaitMs = 1000;

    // Opens a UDP sender (broadcast permitted) to `port` at the dotted IPv4 `address`,
    // one attempt, never waiting. A failed open is tried again by RetryOpen, which the
    // owner calls kRetryWaitMs apart (from its timer, so that nothing waits); after
    // kOpenAttempts attempts in all the client gives up and stays not ready, and every
    // record it is handed is dropped. The clock is read once per record.
    explicit CResonClient(const char* address, int port = kPort, UtcClock clock = ReadUtcClock);
    CResonClient(const CResonClient&) = delete;
    CResonClient& operator=(const CResonClient&) = delete;

    // One more attempt to open, when the client is not ready and has not given up.
    // Returns IsReady() afterwards.
    bool RetryOpen();
    // True once every attempt failed: RetryOpen does nothing more.
    bool HasGivenUp() const { return !IsReady() && m_attempts >= kOpenAttempts; }

    // Frames the payload of `recordType` (its fixed length, from kResonRecords) with the
    // current UTC time and hands it to the socket as one datagram. 0 once handed over,
    // whether or not the socket sent it (a not-ready socket sends nothing); -1, sending
    // nothing, for a record type outside kResonRecords or a null payload.
    int SendRecord(int recordType, const void* payload);
    // One record for SendRecords: its type and its payload.
    struct SRecord {
        int type;
        const void* payload;
    };
    static constexpr int kMaxRecordsAtOnce = 4;
    // Frames up to kMaxRecordsAtOnce records with one reading of the UTC time and hands
    // them to the socket in order, as one batch. 0 once handed over; -1, sending nothing,
    // when any record is one SendRecord refuses or there are too many.
    int SendRecords(const SRecord* records, int count);

    bool IsReady() const { return m_pSocket->IsReady(); }
    // True while the sonar host's datagrams are failing (see CNetSocket::IsSendFailing).
    bool IsSendFailing() const { return m_pSocket->IsSendFailing(); }
    // The error number of the last failed send, and of the last failed open; 0 while none
    // has failed.
    int LastSendError() const { return m_lastSendError; }
    int LastOpenError() const { return m_lastOpenError; }
    // The sonar host as "a.b.c.d:port", for what is said.
    std::string Peer() const { return m_address + ":" + std::to_string(m_port); }
    // Datagrams handed to the socket and sent, since the client was made.
    long long Sent() const { return m_sent; }

private:
    std::unique_ptr<CNetSocket> m_pSocket;
    UtcClock m_pClock;
    std::string m_address;
    int m_port;
    int m_attempts = 0;
    long long m_sent = 0;
    int m_lastSendError = 0;
    int m_lastOpenError = 0;
};
