/*
 * Turns decoded records into CSV text, one row at a time. The constructor fixes the mode,
 * navigation or DVL, and writes the matching header at once; OnNav and OnDvl each ignore records
 * when the other mode is set, so a caller may offer both kinds. A kept record becomes one row,
 * appended to the output's text and followed by a Spill. Header and row functions are separate but
 * must agree on column order and on whether time_utc is present, which the clock's HasDate decides
 * here. End comes after the last record.
 */
#include "review/csvwriter.h"

#include <cctype>
#include <cmath>

#include "nav/angles.h"
#include "nav/monitorflags.h"
#include "nav/navdisplay.h"
#include "review/numtext.h"
#include "review/textrow.h"

namespace {

constexpr char kRowEnd[] = "\r\n";
constexpr int64_t kMillisPerDay = 86400000;

// Degrees of the roll, pitch and heading counts come out exact with four decimals; the
// speeds' and accelerations' 1/1024 and the rates' 1/8192 are within half a count.
constexpr int kLatLonDecimals = 8;
constexpr int kAngleDecimals = 4;
constexpr int kMotionDecimals = 4;
constexpr int kTimeDecimals = 5;

}  // namespace

std::string FlagColumnName(const char* name) {
    std::string column;
    bool bGap = false;
    for (const char* p = name; *p != '\0'; ++p) {
        // The character tests are undefined for a negative char, so bytes above 127 are made
        // unsigned first.
        const auto c = static_cast<unsigned char>(*p);
        if (std::isalnum(c)) {
            // The underscore waits until another letter or digit turns up, so a trailing gap
            // writes nothing, and the empty check drops a leading one.
            if (bGap && !column.empty())
                column += '_';
            bGap = false;
            column += static_cast<char>(std::tolower(c));
        } else {
            bGap = true;
        }
    }
    return column;
}

void AppendNavCsvHeader(std::string& out, bool bDate) {
    out += "run,counter,time_s,";
    if (bDate)
        out += "time_utc,";
    out += "mode,mode_id";
    // Walks the same table in the same order as AppendNavCsvRow, which keeps each 0/1 under its
    // own name.
    for (const MonitorFlag& flag : kMonitorFlags) {
        out += ',';
        out += FlagColumnName(flag.name);
    }
    out +=
        ",lat_deg,lon_deg,depth_m,altitude_m,roll_deg,pitch_deg,heading_deg,vn_m_s,ve_m_s,"
        "vdown_m_s,ax_m_s2,ay_m_s2,az_m_s2,rate_x_deg_s,rate_y_deg_s,rate_z_deg_s";
    out += kRowEnd;
}

// The values whose scale is a power of two are exact in the record's floats and come from
// it; the others are computed from the counts in double, so that the decimals printed are
// the message's own. The mode names hold no comma, quote or line end, so no field is
// quoted.
void AppendNavCsvRow(std::string& out, const NavRecord& rec, const CNavClock& clock) {
    const RawNav& raw = rec.raw;
    const NavData nav = ScaleNav(raw);
    CTextRow row;
    row.Int(static_cast<int64_t>(rec.step.run));
    row.Char(',');
    row.Int(raw.cntr);
    row.Char(',');
    row.Fixed(static_cast<double>(rec.step.timeCounts) / kNavTimeCountsPerSecond, kTimeDecimals);
    row.Char(',');
    if (clock.HasDate()) {
        row.Time(clock, rec.step.timeCounts);
        row.Char(',');
    }
    row.Name(ModeName(raw.mode));
    row.Char(',');
    row.Int(raw.mode);
    for (const MonitorFlag& flag : kMonitorFlags) {
        row.Char(',');
        row.Char((raw.monitor & flag.mask) != 0 ? '1' : '0');
    }
    row.Char(',');
    row.Fixed(raw.lat * kNavLatLonScale, kLatLonDecimals);
    row.Char(',');
    row.Fixed(raw.lon * kNavLatLonScale, kLatLonDecimals);
    row.Char(',');
    // A count of 1234 prints as 12.34; the divisor is a double, so the fraction survives.
    row.Fixed(raw.depth / 100.0, 2);
    row.Char(',');
    row.Fixed(raw.height / 100.0, 2);
    // The casts give the braced list a single element type, which the loop needs whatever the
    // fields' own types are.
    for (const int angle :
         {static_cast<int>(raw.roll), static_cast<int>(raw.pitch), static_cast<int>(raw.hdg)}) {
        row.Char(',');
        row.Fixed(angle * kNavAngleScale, kAngleDecimals);
    }
    for (const float value : {nav.VN, nav.VE, nav.VDOWN, nav.ax, nav.ay, nav.az}) {
        row.Char(',');
        row.Fixed(value, kMotionDecimals);
    }
    // The scaled rates are in radians per second, while the header promises degrees.
    for (const float rate : {nav.pr, nav.qr, nav.rr}) {
        row.Char(',');
        row.Fixed(RadToDeg(rate), kMotionDecimals);
    }
    row.Text(kRowEnd);
    row.AppendTo(out);
}

void AppendDvlCsvHeader(std::string& out, bool bDate) {
    out += "run,counter,ping_time_s,";
    if (bDate)
        out += "time_utc,";
    out +=
        "xvel_mm_s,yvel_mm_s,zvel_mm_s,evel_mm_s,bm1_m,bm2_m,bm3_m,bm4_m,bottom_status,"
        "doppler_bit,doppler_temp_c";
    out += kRowEnd;
}

// A ping at 01:02:03.45 gives 3723 * 1000 + 45 * 10 = 3723450. The result starts again from 0 at
// midnight, which its callers must allow for.
int64_t DvlPingMillis(const DvlData& dvl) {
    return ((dvl.topHr * 60 + dvl.topMin) * 60 + dvl.topSec) * 1000LL + dvl.topHsec * 10LL;
}

void AppendDvlCsvRow(std::string& out, const DvlRecord& rec, const CNavClock& clock) {
    const DvlData& dvl = rec.dvl;
    CTextRow row;
    row.Int(static_cast<int64_t>(rec.run));
    row.Char(',');
    row.Int(dvl.cntr);
    row.Char(',');
    const int64_t ping = DvlPingMillis(dvl);
    // Two decimals lose nothing, since the ping time is a multiple of 10 ms.
    row.Fixed(ping / 1000.0, 2);
    row.Char(',');
    if (clock.HasDate()) {
        // The day that puts the ping nearest the navigation message's time; the date's
        // own day before the first navigation message.
        const int64_t nav = NavMillis(rec.navTimeCounts);
        // Adding half a day before the floor rounds to the nearest day. With navigation at
        // 86399000 ms and a ping at 500 ms, just past midnight, the quotient is about 1.49 and the
        // day 1. With navigation at 1000 and a ping at 86399000 it is about -0.49, and floor gives
        // -1, the day before, where truncation would give 0.
        const int64_t day =
            rec.run == 0
                ? 0
                : static_cast<int64_t>(std::floor(
                      static_cast<double>(nav - ping + kMillisPerDay / 2) / kMillisPerDay));
        row.Iso(clock.UtcMillis(0) + day * kMillisPerDay + ping);
        row.Char(',');
    }
    for (const int value :
         {static_cast<int>(dvl.xvel), static_cast<int>(dvl.yvel), static_cast<int>(dvl.zvel),
          static_cast<int>(dvl.evel), static_cast<int>(dvl.bm1), static_cast<int>(dvl.bm2),
          static_cast<int>(dvl.bm3), static_cast<int>(dvl.bm4), static_cast<int>(dvl.bottomStatus),
          static_cast<int>(dvl.dopplerBit)}) {
        row.Int(value);
        row.Char(',');
    }
    row.Fixed(dvl.dopplerTemp / 100.0, 2);
    row.Text(kRowEnd);
    row.AppendTo(out);
}

// The interval is held twice, in navigation time counts for the thinner and in milliseconds for
// the DVL test. One that rounds to 0 ms keeps every DVL record. `out` is held by reference and
// must outlive the writer.
CCsvWriter::CCsvWriter(COutput& out, bool bDvl, double every, std::optional<int64_t> dateDays)
    : m_out(out),
      m_bDvl(bDvl),
      m_clock(dateDays),
      m_thinner(std::llround(every * kNavTimeCountsPerSecond)),
      m_everyMillis(std::llround(every * 1000.0)) {
    // Written here, not with the first row, so the header is there even when no record follows.
    if (m_bDvl)
        AppendDvlCsvHeader(m_out.Text(), m_clock.HasDate());
    else
        AppendNavCsvHeader(m_out.Text(), m_clock.HasDate());
}

void CCsvWriter::OnNav(const NavRecord& rec) {
    if (m_bDvl)
        return;
    m_thinner.Offer(rec, [this](const NavRecord& kept) {
        AppendNavCsvRow(m_out.Text(), kept, m_clock);
        m_out.Spill();
    });
}

void CCsvWriter::OnDvl(const DvlRecord& rec) {
    if (!m_bDvl)
        return;
    const int64_t ping = DvlPingMillis(rec.dvl);
    // The interval runs from the last ping kept, not on a fixed grid: at 1000 ms, pings at 0, 400,
    // 900 and 1300 keep 0 and 1300, and the next is due at 2300. A ping earlier than the last kept
    // also passes; otherwise, after midnight, rows would stop until the time of day caught up.
    const bool bKeep = !m_bDvlKept || rec.run != m_dvlRun || m_everyMillis <= 0 ||
                       ping - m_dvlLastKept >= m_everyMillis || ping < m_dvlLastKept;
    if (!bKeep)
        return;
    m_bDvlKept = true;
    m_dvlRun = rec.run;
    m_dvlLastKept = ping;
    AppendDvlCsvRow(m_out.Text(), rec, m_clock);
    m_out.Spill();
}

// Only the navigation side has anything to finish, as OnDvl decides on each record at once. No
// Spill follows here, so a row added now is left in the output's text.
void CCsvWriter::End() {
    if (m_bDvl)
        return;
    m_thinner.Finish(
        [this](const NavRecord& kept) { AppendNavCsvRow(m_out.Text(), kept, m_clock); });
}
