// CKearfottLink: the console's end of the serial link to the inertial navigator.
//
// It cuts the navigator's byte stream into frames, checks each frame's checksum,
// appends every accepted frame to the raw log "kearfottRaw.out" in the current
// directory, and dispatches it into the navigator record (m_nav, m_dvl, the texts).
// In the other direction it frames the operational input message (ID 4).
//
// Runs on the dialog's thread only; no lock. Never waits for bytes that have not
// arrived: a frame that is still arriving is kept, and completed by a later Poll.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "comm/serialport.h"
#include "nav/kearfottframer.h"
#include "nav/kearfottmsg.h"
#include "nav/navdata.h"
#include "nav/rawlog.h"

// The raw log: every accepted frame as it came over the wire, appended in order of arrival.
constexpr const char* kKearfottRawLogName = "kearfottRaw.out";

class CKearfottLink {
public:
    // Clears the records and opens the raw log in the current directory for appending,
    // created when missing (with bOpenRawLog false, not before StartRawLog). The link
    // holds no port: each call that reads or writes the
    // line is given it, so the port stays its owner's alone. The log is held
    // exclusively: while another link (in this or any process) holds it, or it cannot be
    // written, this link still reads, decodes and relays, and the raw log says so on
    // standard error and keeps trying (see CRawLog).
    explicit CKearfottLink(bool bOpenRawLog = true);
    ~CKearfottLink();  // closes the raw log
    CKearfottLink(const CKearfottLink&) = delete;
    CKearfottLink& operator=(const CKearfottLink&) = delete;

    // Bytes one Poll takes from the port at most. A pseudo-terminal hands over at most
    // 4095 at a time and a 115200-baud line brings about 260 in a 25 ms tick, so a call
    // normally takes everything; the cap bounds the work one call does (a few
    // milliseconds however hostile the bytes) and leaves the rest to the next call.
    static constexpr int kPollBytes = 4096;

    // Serves `port` once: one read of what has arrived, cut into frames together with
    // the frame an earlier call left unfinished; every accepted frame of this call is
    // appended to the raw log (one write for all of them) before any is dispatched; then
    // each is dispatched (HandleMsg) in order of arrival and onMsg(msg) is called right
    // after, so a navigation message can be relayed before the next one overwrites
    // m_nav. Returns the number of bytes read (0 when none had arrived, or the port is
    // closed); -1 when the port's device has gone, after reporting a frame it cut short.
    // Reports a bad checksum on standard output; the frame is neither logged nor
    // dispatched. Never waits.
    template <class Fn>
    int Poll(CSerialPort& port, Fn&& onMsg) {
        const int got = ReadFrames(port);
        for (size_t i = 0; i < m_batchFrames; ++i) {
            const KearfottMsg& msg = m_batchMsgs[i];
            HandleMsg(msg);
            onMsg(msg);
        }
        m_batchFrames = 0;
        m_batchBytes = 0;
        return got;
    }
    // How the link takes bytes from its line: at most `limit` bytes that have arrived into
    // `buf`; 0 when none have (or the port is closed), -1 when the line's device has gone.
    // By default one read of the port (CSerialPort::Read, whose result says when the
    // device has gone); a test or a fuzz target hands out bytes of its own instead.
    using ReadFn = std::function<int(uint8_t* buf, int limit)>;
    // Replaces the port's reads; an empty function restores them. Writes and the readiness
    // threshold still go to the port.
    void SetReadFunction(ReadFn read);

    int ComputeChecksum(const KearfottMsg& msg) const;
    // Appends the frame of msg to the raw log, whole or not at all (see CRawLog, which
    // reports a log that cannot be written).
    void LogRaw(const KearfottMsg& msg);
    // Writes the frame of msg (checksum already set) to `port`; always 1.
    int SendMsg(CSerialPort& port, const KearfottMsg& msg);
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
    // sends message ID 4 on `port`; returns 1.
    int SendOperationalInput(CSerialPort& port, int bPosValid, double lat, double lon,
                             int bDepthValid, double depth, int bSalinityValid, double salinity,
                             int bGpsAid, int bDopAid, int bDopPing);
    // Copies `in` into m_opInput and sends it as message ID 4 on `port`; returns 1.
    int SendOpInputMsg(CSerialPort& port, const OpInput& in);

    // Opens the raw log of a link made with bOpenRawLog false; once.
    void StartRawLog() { m_rawLog.Start(); }
    // The raw log: whether it is being written, and its counts and problem for the window.
    const CRawLog& RawLog() const { return m_rawLog; }
    CRawLog& RawLog() { return m_rawLog; }
    // Frames accepted and frames refused for their checksum since the link was made.
    int64_t FramesAccepted() const { return m_framesAccepted; }
    int64_t ChecksumErrors() const { return m_checksumErrors; }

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

    // The frame sink of the framer: accepted frames go into the batch.
    friend class CKearfottFramer;
    void OnFrame(const KearfottMsg& msg, const uint8_t* frame, size_t length);
    void OnBadChecksum(const KearfottMsg& msg);
    void OnCutFrame(int got, int expected);

    // One read of `port` into the framer; the accepted frames land in the batch and are
    // logged.
    int ReadFrames(CSerialPort& port);

    ReadFn m_read;
    // The error number of the read that found the line gone, for the report of a frame it
    // cut; 0 for an end of file, or a line gone that gave none.
    int m_readError = 0;
    CRawLog m_rawLog;
    CKearfottFramer m_framer;
    // The frames accepted by one Poll, back to back as on the wire for the raw log, the
    // length of each, and each as the framer read it, for the dispatch (a frame is parsed
    // once). Sized for the worst any line can do: the frames come out of one read's bytes
    // (kPollBytes at most) and the frame an earlier read left unfinished, which the framer
    // judges again with them (kMaxPending bytes at most; a false frame there can hide many
    // short ones). The framer puts each byte into one accepted frame at most, so the
    // frames hold kBatchBytes at most and, kKearfottMinFrame bytes or more each, number
    // kBatchFrames at most, however the reads cut the stream. Sizing the tables for that
    // keeps every frame of a Poll in one write to the raw log, with no check to get wrong.
    static constexpr size_t kBatchBytes = kPollBytes + CKearfottFramer::kMaxPending;
    static constexpr size_t kBatchFrames = kBatchBytes / kKearfottMinFrame;
    uint8_t m_batch[kBatchBytes];
    size_t m_batchBytes = 0;
    uint16_t m_batchLengths[kBatchFrames];
    KearfottMsg m_batchMsgs[kBatchFrames];
    size_t m_batchFrames = 0;
    int64_t m_framesAccepted = 0;
    int64_t m_checksumErrors = 0;
};
