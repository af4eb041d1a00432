/*
 * Moves bytes between a serial port and the navigator records. Poll calls ReadFrames, which feeds
 * one read to m_framer; the framer calls back OnFrame, which collects the accepted frames in the
 * batch, and the batch is logged before Poll hands its messages to HandleMsg. HandleMsg looks the
 * ID up in a table and runs the action found there. Poll then empties the batch, which the next
 * ReadFrames relies on. Sending has no queue: SendOpInputMsg remembers the input, builds the
 * message and writes it at once.
 */
#include "nav/kearfottlink.h"

#include <cstring>
#include <utility>

#include "comm/diagout.h"
#include "nav/dvlpayload.h"
#include "nav/kearfotttext.h"
#include "nav/navpayload.h"
#include "nav/opinput.h"

// The header writes these sizes as a literal 256; changing one side alone then fails to compile.
static_assert(sizeof(CKearfottLink::m_msg7Text) == kKearfottTextSize);
static_assert(sizeof(CKearfottLink::m_msg9Text) == kKearfottTextSize);
static_assert(sizeof(CKearfottLink::m_msg11Text) == kKearfottTextSize);

CKearfottLink::CKearfottLink(bool bOpenRawLog)
    : m_dvl{},
      m_msg7Text{},
      m_msg9Text{},
      m_msg11Text{},
      m_rawLog(kKearfottRawLogName, {}, {}, bOpenRawLog) {
    // Covers the records not zeroed in the initialiser list; m_dvl and the texts are listed there
    // because ClearData leaves them alone.
    ClearData();
}

CKearfottLink::~CKearfottLink() = default;

void CKearfottLink::SetReadFunction(ReadFn read) {
    m_read = std::move(read);
}

int CKearfottLink::ReadFrames(CSerialPort& port) {
    uint8_t bytes[kPollBytes];
    int got = 0;
    // Reset on each call, so a cut frame is not reported with an earlier read's error. With a read
    // function set it stays 0.
    m_readError = 0;
    if (m_read) {
        got = m_read(bytes, kPollBytes);
    } else {
        IoResult read;
        got = port.Read(bytes, kPollBytes, &read);
        if (read.status == EIo::Closed) {
            got = -1;
            m_readError = read.error;
        }
    }
    if (got > 0) {
        m_framer.Feed(bytes, static_cast<size_t>(got), *this);
        // A frame trickling in at line pace then wakes the window once, when it is whole,
        // not for every piece.
        port.SetReadinessThreshold(static_cast<int>(m_framer.BytesToJudge()));
    }
    if (m_batchFrames > 0)
        m_rawLog.Append(m_batch, m_batchBytes, m_batchLengths, static_cast<int>(m_batchFrames));
    if (got < 0) {
        // Must follow the setting of m_readError, which OnCutFrame reads. It also empties the
        // framer, so bytes of a later connection are not joined to the old frame.
        m_framer.Abandon(*this);
        return -1;
    }
    return got;
}

// Runs inside Feed, where `frame` points into the framer's buffer, hence the copy. There is no
// bounds check: the tables hold 4096 + 258 = 4354 bytes and 4354 / 4 = 1088 frames, which is
// enough only for one read per emptied batch.
void CKearfottLink::OnFrame(const KearfottMsg& msg, const uint8_t* frame, size_t length) {
    std::memcpy(m_batch + m_batchBytes, frame, length);
    m_batchBytes += length;
    m_batchLengths[m_batchFrames] = static_cast<uint16_t>(length);
    m_batchMsgs[m_batchFrames++] = msg;
    ++m_framesAccepted;
}

void CKearfottLink::OnBadChecksum(const KearfottMsg& msg) {
    // Counts failed candidates, not damaged frames: the framer hunts on one byte further, so a
    // damaged frame with more 0xAA bytes inside can count several times.
    ++m_checksumErrors;
    DiagOut("checksum error, msg ID %d, byte cnt %d\n", msg.id, msg.byteCnt);
}

void CKearfottLink::OnCutFrame(int got, int expected) {
    // Both numbers leave out the 3 header bytes: 10 bytes of a 53-byte frame report 7 and 50.
    DiagOut("only read %d bytes, expected %d bytes\n", got, expected);
    // The reason is the failed read's own; a hung-up line reads as an end of file and
    // gives none.
    if (m_readError != 0)
        DiagPerror("readNChars", m_readError);
    else
        DiagErr("readNChars: end of file\n");
}

int CKearfottLink::ComputeChecksum(const KearfottMsg& msg) const {
    return KearfottChecksum(msg);
}

void CKearfottLink::LogRaw(const KearfottMsg& msg) {
    uint8_t frame[kKearfottMaxFrame];
    m_rawLog.Append(frame, BuildKearfottFrame(msg, frame));
}

int CKearfottLink::SendMsg(CSerialPort& port, const KearfottMsg& msg) {
    uint8_t frame[kKearfottMaxFrame];
    port.Write(frame, static_cast<int>(BuildKearfottFrame(msg, frame)));
    return 1;
}

int CKearfottLink::HandleMsg(const KearfottMsg& msg) {
    // Every ID the console knows and what it does with it; IDs 2, 3, 4, 6, 13, 15, 19 and
    // 27 are accepted without effect. Any other ID is reported.
    static constexpr struct {
        uint8_t id;
        int (CKearfottLink::*action)(const KearfottMsg&);
    } kDispatch[] = {
        {kNavMsgId, &CKearfottLink::DecodeNav},
        {kDvlMsgId, &CKearfottLink::DecodeDvl},
        {kTextMsg7Id, &CKearfottLink::KeepMsg7Text},
        {kTextMsg9Id, &CKearfottLink::KeepMsg9Text},
        {kTextMsg11Id, &CKearfottLink::KeepMsg11Text},
        {2, &CKearfottLink::Accept},
        {3, &CKearfottLink::Accept},
        {4, &CKearfottLink::Accept},
        {6, &CKearfottLink::Accept},
        {13, &CKearfottLink::Accept},
        {15, &CKearfottLink::Accept},
        {19, &CKearfottLink::Accept},
        {27, &CKearfottLink::Accept},
    };
    for (const auto& row : kDispatch) {
        if (row.id == msg.id)
            return (this->*row.action)(msg);
    }
    // The payload as text ends at its first 0 byte, or after byteCnt bytes.
    DiagOut("unknown command ID %d\n", msg.id);
    // The precision keeps the print inside the payload, which has no terminator of its own.
    DiagOut("%.*s\n", msg.byteCnt, reinterpret_cast<const char*>(msg.data));
    return 0;
}

int CKearfottLink::DecodeNav(const KearfottMsg& msg) {
    DecodeNavPayload(msg.data, msg.byteCnt, m_rawNav, m_nav);
    return 1;
}

int CKearfottLink::DecodeDvl(const KearfottMsg& msg) {
    DecodeDvlPayload(msg.data, msg.byteCnt, m_dvl);
    return 1;
}

int CKearfottLink::KeepMsg7Text(const KearfottMsg& msg) {
    KeepKearfottText(msg, true, m_msg7Text);
    m_bMsg7Pending = 1;
    return 1;
}

int CKearfottLink::KeepMsg9Text(const KearfottMsg& msg) {
    KeepKearfottText(msg, false, m_msg9Text);
    return 1;
}

int CKearfottLink::KeepMsg11Text(const KearfottMsg& msg) {
    KeepKearfottText(msg, false, m_msg11Text);
    return 1;
}

int CKearfottLink::Accept(const KearfottMsg&) {
    return 1;
}

// The framer, the batch and the counters are also left alone, so a frame still arriving survives a
// clear.
void CKearfottLink::ClearData() {
    m_rawNav = {};
    m_nav = {};
    m_opInput = {};
    m_bMsg7Pending = 0;
}

int CKearfottLink::SendOperationalInput(CSerialPort& port, int bPosValid, double lat, double lon,
                                        int bDepthValid, double depth, int bSalinityValid,
                                        double salinity, int bGpsAid, int bDopAid, int bDopPing) {
    return SendOpInputMsg(port, MakeOpInput(m_opInput, bPosValid, lat, lon, bDepthValid, depth,
                                            bSalinityValid, salinity, bGpsAid, bDopAid, bDopPing));
}

int CKearfottLink::SendOpInputMsg(CSerialPort& port, const OpInput& in) {
    m_opInput = in;
    KearfottMsg msg{};
    msg.id = kOpInputMsgId;
    msg.byteCnt = static_cast<uint8_t>(PackOpInputPayload(in, msg.data));
    // Comes last because the checksum covers the ID, the count and the payload set above.
    msg.checksum = static_cast<uint8_t>(ComputeChecksum(msg));
    return SendMsg(port, msg);
}
