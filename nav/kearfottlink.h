// CKearfottLink: the console's end of the serial link to the inertial navigator.
//
// It cuts the navigator's byte stream into frames, checks each frame's checksum,
// appends every accepted frame to the raw log "kearfottRaw.out" in the current
// directory, and dispatches it into the navigator record (m_nav, m_dvl, the texts).
// In the other direction it frames the operational input message (ID 4).
//
// Runs on the dialog's thread only; no lock. Never waits for bytes that have not
// arrived: what is not queued when a frame is read is lost, and the next read hunts
// for the next sync byte.
#pragma once

#include <cstdint>

#include "comm/serialport.h"
#include "nav/kearfottmsg.h"
#include "nav/navdata.h"

// The raw log: every accepted frame as it came over the wire, appended in order of arrival.
constexpr const char* kKearfottRawLogName = "kearfottRaw.out";

class CKearfottLink {
public:
    // Keeps `pPort` (not owned, never null), clears the records and opens the raw log
    // in the current directory for appending, created when missing. The log is held
    // exclusively: while another link (in this or any process) holds it, this link
    // logs nothing, without a report, and HasRawLog() is false.
    explicit CKearfottLink(CSerialPort* pPort);
    ~CKearfottLink();  // closes the raw log
    CKearfottLink(const CKearfottLink&) = delete;
    CKearfottLink& operator=(const CKearfottLink&) = delete;

    // Handles queued messages; stops after one navigation message. Returns 1 when this
    // call handled a navigation message (ID 1), else 0. Bytes behind that message stay
    // queued for the next call. Also stops when a failed read left the queue no
    // shorter, so a port that reports bytes it cannot deliver cannot hold the caller.
    int Poll();
    // 1 when a whole frame with a correct checksum was read into msg and logged, else 0
    // (see ReadKearfottFrame for what is reported).
    int ReadMsg(KearfottMsg& msg);
    // How long a read waits, from a frame's sync byte, for the rest of the frame that the
    // line is still delivering. At 115200 baud the longest frame (259 bytes) takes 22.5 ms;
    // a frame that has not come whole by then is lost and reported.
    static constexpr int kFrameWaitMs = 30;
    void SetFrameWaitMs(int ms) { m_frameWaitMs = ms; }
    int ComputeChecksum(const KearfottMsg& msg) const;
    // Appends the frame of msg to the raw log with one unbuffered write (continued after
    // a short write or an interrupt), so the log is complete however the process ends.
    // Failures are not reported; nothing happens without a log.
    void LogRaw(const KearfottMsg& msg);
    // Writes the frame of msg (checksum already set) to the port; always 1.
    int SendMsg(const KearfottMsg& msg);
    // Dispatch of one checked message: 1 for a known ID, 0 for an unknown one, which is
    // reported on standard output with its payload as text.
    int HandleMsg(const KearfottMsg& msg);
    // Fill m_rawNav and m_nav, or m_dvl, from the payload; fields past byteCnt read as 0.
    // Return 1.
    int DecodeNav(const KearfottMsg& msg);
    int DecodeDvl(const KearfottMsg& msg);
    // Zeroes m_rawNav, m_nav, m_opInput and m_bMsg7Pending; m_dvl and the texts keep
    // their values (they start zeroed when the link is made).
    void ClearData();

    // Fills m_opInput from the aiding values and command flags (see MakeOpInput) and
    // sends message ID 4; returns 1.
    int SendOperationalInput(int bPosValid, double lat, double lon, int bDepthValid, double depth,
                             int bSalinityValid, double salinity, int bGpsAid, int bDopAid,
                             int bDopPing);
    // Copies `in` into m_opInput and sends it as message ID 4; returns 1.
    int SendOpInputMsg(const OpInput& in);

    bool HasRawLog() const { return m_hRawLog >= 0; }

    CSerialPort* m_pPort;
    NavData m_nav;
    RawNav m_rawNav;
    DvlData m_dvl;
    OpInput m_opInput;
    char m_msg7Text[256];  // latest ID 7 text, ending with a newline, terminated
    int m_bMsg7Pending;    // m_msg7Text not yet listed
    char m_msg9Text[256];
    char m_msg11Text[256];

private:
    // Dispatch actions for the text IDs and for known IDs without effect; return 1.
    int KeepMsg7Text(const KearfottMsg& msg);
    int KeepMsg9Text(const KearfottMsg& msg);
    int KeepMsg11Text(const KearfottMsg& msg);
    int Accept(const KearfottMsg& msg);

    int m_hRawLog;  // descriptor of the raw log, -1 when it could not be opened
    int m_frameWaitMs = kFrameWaitMs;
};
