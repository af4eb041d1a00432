// The dialog's feeds: each serves its link once, on a wake-up of the link's readiness
// watch, and stores what the link brought into the console state the moment a line or
// record completes. The lidar link is read here too, for the end of its stream. Window
// thread only.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "console/tarveldlg.h"
#include "feeds/salinity.h"
#include "relays/resonrelay.h"

namespace {

// What one wake-up takes from a sensor stream at most; the rest stays queued for the
// next. A depth line is at most 39 bytes and a CTD record 80, so this is many seconds of
// a healthy feed, and bounds the work a flooding peer can cause per wake-up.
constexpr int kFeedPollBytes = 4096;
// Reads of the position line in one wake-up at most, each one line: half a minute of a
// healthy line, and a bound on the calls a flood of short lines can cause.
constexpr int kWinfrogReadsPerWake = 32;

// One receive on a non-blocking stream: the count, 0 when nothing has arrived, -1 when
// the peer has closed the connection or it failed, with the reason in `why`.
int ReceiveArrived(CNetSocket& sock, char* buf, int size, std::string& why) {
    const int n = sock.Receive(buf, size);
    if (n > 0)
        return n;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    why = n == 0 ? "the peer closed the connection" : std::strerror(errno);
    return -1;
}

}  // namespace

int CtarvelDlg::PollLidarLink() {
    // The unit never writes: whatever comes is read and dropped; an end means it left.
    char bytes[kFeedPollBytes];
    std::string why;
    if (ReceiveArrived(*m_p3DatDepthSock, bytes, sizeof bytes, why) < 0)
        m_lidarLink.Lost(Now(), why);
    return 0;
}

int CtarvelDlg::PollDepthFeed() {
    char bytes[kFeedPollBytes];
    std::string why;
    const int got = ReceiveArrived(*m_pDepthSock, bytes, sizeof bytes, why);
    if (got < 0) {
        m_depthLink.Lost(Now(), why);
        return 0;
    }
    int fresh = 0;
    m_depthFeed.Feed(
        bytes, static_cast<size_t>(got),
        [&](bool bConverted, double depth) {
            // A depth that is not a number or lies outside any dive (a sensor gone wrong)
            // is no fix: like a line without a number it marks the depth not valid, keeps
            // the last good one and is not relayed; the check says so once per run of them.
            if (!bConverted || m_depthCheck.Check(depth) != EDepthCheck::Plausible) {
                m_bDepthValid = 0;
                return;
            }
            m_depth = depth;
            m_bDepthValid = 1;
            ++fresh;
            if (m_pReson) {
                SendResonDepth(*m_pReson, m_depth);
                Send3DatDepth();
            }
        },
        [&](const char* line, int length, const char* why) {
            // A garbled number ("0x10", "2.5junk", "nan") is refused as an implausible
            // depth is.
            m_depthCheck.RefuseLine(line, static_cast<size_t>(length), why);
            m_bDepthValid = 0;
        });
    if (fresh > 0) {
        m_depthHealth.Delivered(Now(), fresh);
        NoteSonarSends(Now());
    }
    return fresh;
}

int CtarvelDlg::PollCtdFeed() {
    char bytes[kFeedPollBytes];
    std::string why;
    const int got = ReceiveArrived(*m_pCtdSock, bytes, sizeof bytes, why);
    if (got < 0) {
        m_ctdLink.Lost(Now(), why);
        return 0;
    }
    int fresh = 0;
    m_ctdFeed.Feed(
        bytes, static_cast<size_t>(got),
        [&](const float* ctd, double salinity) {
            m_ctdRefusals.Accept();
            std::copy(ctd, ctd + kCtdValues, m_ctd);
            m_salinity = salinity;
            // One-shot, as the depth: valid in the next message after any record since the
            // last command cycle, which clears it.
            m_bSalinityValid = 1;
            m_salinityForNav = m_salinity;
            ++fresh;
        },
        [&](const char* record, int length, const char* why) {
            // Changes nothing, as a record that never came: the lidar unit and the
            // navigator keep being given the last good record's values.
            m_ctdRefusals.Refuse(record, static_cast<size_t>(length), why);
        });
    if (fresh > 0)
        m_ctdHealth.Delivered(Now(), fresh);
    return fresh;
}

int CtarvelDlg::PollWinfrogFeed() {
    // The line is read by whole lines: each read is one sentence (or a line of noise).
    char bytes[kFeedPollBytes];
    int fixes = 0;
    int sentences = 0;
    const bool bChecked = m_chkLatLonValid.IsChecked();
    for (int reads = 0, taken = 0; reads < kWinfrogReadsPerWake && taken < kFeedPollBytes;
         ++reads) {
        const int got = m_winfrogPort.Read(bytes, sizeof bytes);
        if (got == 0) {
            if (m_winfrogPort.IsGone()) {
                m_winfrogFeed.Reset();
                m_winfrogLink.Lost(Now(), "the device has gone");
            }
            break;
        }
        taken += got;
        m_winfrogFeed.Feed(
            bytes, static_cast<size_t>(got),
            [&](const char* sentence, int length, double lat, double lon) {
                m_winfrogRefusals.Accept();
                ++sentences;
                std::copy(sentence, sentence + length + 1, m_winfrogLine);
                m_winfrogLat = lat;
                m_winfrogLon = lon;
                m_bWinfrogFixValid = bChecked ? 1 : 0;
                if (m_bWinfrogFixValid) {
                    m_pListWinfrog->InsertTop(m_winfrogLine);
                    ++fixes;
                }
            },
            [&](const char* sentence, int length, const char* why) {
                // Shown as it came, but no fix: the navigator is given neither its position
                // nor a valid flag for it.
                m_winfrogRefusals.Refuse(sentence, static_cast<size_t>(length), why);
                std::copy(sentence, sentence + length + 1, m_winfrogLine);
                if (bChecked)
                    m_pListWinfrog->InsertTop(m_winfrogLine);
            });
    }
    if (sentences > 0)
        m_winfrogHealth.Delivered(Now(), sentences);
    return fixes;
}

double CtarvelDlg::ComputeSalinity(double conductivity, double temperature, double pressure) {
    return ::ComputeSalinity(conductivity, temperature, pressure);
}
