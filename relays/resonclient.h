// CResonClient: the UDP sender of Reson 7k records to the sonar host.
//
// It only sends; it never reads from the host. Runs on the dialog's thread only; no lock.
#pragma once

#include <memory>

#include "comm/netsocket.h"
#include "relays/utcclock.h"

class CResonClient {
public:
    static constexpr int kPort = 7000;
    static constexpr int kOpenAttempts = 5;
    static constexpr int kRetryWaitMs = 1000;

    // Pauses the calling thread; the opening loop waits through it between attempts.
    using WaitFn = void (*)(int ms);
    static void SleepMs(int ms);

    // Opens a UDP sender (broadcast permitted) to `port` at the dotted IPv4 `address`.
    // A failed open is retried kRetryWaitMs later, at most kOpenAttempts times in all,
    // blocking the caller meanwhile; after that the client gives up and stays not ready,
    // and every record it is handed is dropped. The clock is read once per record.
    explicit CResonClient(const char* address, int port = kPort, WaitFn wait = SleepMs,
                          UtcClock clock = ReadUtcClock);
    CResonClient(const CResonClient&) = delete;
    CResonClient& operator=(const CResonClient&) = delete;

    // Frames the payload of `recordType` (its fixed length, from kResonRecords) with the
    // current UTC time and hands it to the socket as one datagram. 0 once handed over,
    // whether or not the socket sent it (a not-ready socket sends nothing); -1, sending
    // nothing, for a record type outside kResonRecords or a null payload.
    int SendRecord(int recordType, const void* payload);

    bool IsReady() const { return m_pSocket->IsReady(); }

private:
    std::unique_ptr<CNetSocket> m_pSocket;
    UtcClock m_pClock;
};
