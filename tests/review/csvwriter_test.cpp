// The CSV of a log made from the model navigator's known records gives those records
// back, to the digits printed; the header names carry units; thinning keeps each
// stretch's ends.
#include "review/csvwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "nav/monitorflags.h"
#include "nav/navdisplay.h"
#include "sim/modelframes.h"
#include "sim/navencoder.h"
#include "sim/navigatorscript.h"
#include "sim/watercolumn.h"
#include "tests/review/reviewfixture.h"

namespace {

using namespace reviewtest;

constexpr double kRadToDeg = 180.0 / 3.141592653589793;
constexpr int64_t kDec16 = 20803;  // 2026-12-16, days from 1970-01-01

// The rows of a CSV text by column name; every row has the header's number of fields and
// ends with CRLF.
std::vector<std::map<std::string, std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    size_t at = 0;
    while (at < text.size()) {
        // The search is for CR and LF together, so a bare LF fails the check instead of passing as
        // a row end.
        const size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every row ends with CRLF";
        // EXPECT_NE does not stop the function; without this break, end + 2 would wrap round to a
        // small offset and the loop would read the text again.
        if (end == std::string::npos)
            break;
        std::vector<std::string> fields;
        // getline gives no field after a final comma, so a row whose last column is blank counts
        // one field short and fails the size check below.
        std::stringstream line(text.substr(at, end - at));
        std::string field;
        while (std::getline(line, field, ',')) fields.push_back(field);
        lines.push_back(fields);
        at = end + 2;
    }
    std::vector<std::map<std::string, std::string>> rows;
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), lines[0].size()) << "row " << i;
        std::map<std::string, std::string> row;
        // Bounded by both lengths, because a row of the wrong size is only reported above and
        // still gets here.
        for (size_t k = 0; k < lines[0].size() && k < lines[i].size(); ++k)
            row[lines[0][k]] = lines[i][k];
        rows.push_back(row);
    }
    return rows;
}

// A missing column is reported and gives NAN, which fails any later comparison too, rather than
// dereferencing end().
double Num(const std::map<std::string, std::string>& row, const char* column) {
    const auto it = row.find(column);
    EXPECT_NE(it, row.end()) << column;
    return it == row.end() ? NAN : std::strtod(it->second.c_str(), nullptr);
}

// The header and the clock get the same date, so the time_utc column is present just when the rows
// can fill it.
std::string NavCsv(const std::vector<NavRecord>& navs, std::optional<int64_t> date) {
    std::string out;
    AppendNavCsvHeader(out, date.has_value());
    const CNavClock clock(date);
    for (const NavRecord& rec : navs) AppendNavCsvRow(out, rec, clock);
    return out;
}

// The model's own values at each message's time, against the CSV: each within half a
// count of the message (what the navigator could say) and half a printed digit.
TEST(NavCsv, GivesBackTheModelsValues) {
    const double seconds = 60.0;
    CRecords records;
    ReadLogs({ModelLog(seconds)}, records);
    // 25 messages a second for 60 s. ASSERT, because the loop below indexes navs by row number.
    ASSERT_EQ(records.navs.size(), 1500u);
    const auto rows = ParseCsv(NavCsv(records.navs, kDec16));
    ASSERT_EQ(rows.size(), records.navs.size());
    // A model built here, apart from the log, supplies the expected values, so an error in
    // encoding, reading or printing shows up as a difference.
    const CModelLog model(43.0, 5.0, 25.0, kSixAm);
    // Seven has no common factor with the 25 messages of a second, so the sampled rows fall on
    // every phase of the second.
    for (size_t k = 0; k < rows.size(); k += 7) {
        SCOPED_TRACE(k);
        const auto& row = rows[k];
        const double t = k / 25.0;
        const VehicleState st = model.Model().At(t);
        EXPECT_EQ(row.at("run"), "1");
        EXPECT_EQ(Num(row, "counter"), k);
        // Time counts are 1/16384 s and five decimals are printed, so the error may reach about
        // 0.0000355 s.
        EXPECT_NEAR(Num(row, "time_s"), kSixAm + t, 0.5 / 16384 + 0.5e-5);
        EXPECT_EQ(row.at("mode"), ModeName(NavigatorModeAt(t)));
        EXPECT_EQ(Num(row, "mode_id"), NavigatorModeAt(t));
        EXPECT_EQ(row.at("valid_dvl"), DvlLockedAt(st) ? "1" : "0");
        EXPECT_EQ(row.at("dvl_process"), DvlLockedAt(st) ? "1" : "0");
        EXPECT_EQ(row.at("gps_reject"), "0");
        const double latCount = 180.0 / 2147483648.0;
        EXPECT_NEAR(Num(row, "lat_deg"), st.lat, latCount / 2 + 0.5e-8);
        EXPECT_NEAR(Num(row, "lon_deg"), st.lon, latCount / 2 + 0.5e-8);
        EXPECT_NEAR(Num(row, "depth_m"), st.depth, 0.005 + 0.005);
        EXPECT_NEAR(Num(row, "altitude_m"), st.altitude, 0.005 + 0.005);
        // Angles come in counts of 0.0055 degrees, so half a count is 0.00275; the second term is
        // half of the fourth decimal.
        EXPECT_NEAR(Num(row, "roll_deg"), st.roll * kRadToDeg, 0.00275 + 0.00005);
        EXPECT_NEAR(Num(row, "pitch_deg"), st.pitch * kRadToDeg, 0.00275 + 0.00005);
        // The model's heading may be negative while the column runs from 0 to 360: -90 degrees
        // becomes 270.
        EXPECT_NEAR(Num(row, "heading_deg"), std::fmod(st.heading * kRadToDeg + 360.0, 360.0),
                    0.00275 + 0.00005);
        const double speed = 0.5 / 1024 + 0.00005;
        EXPECT_NEAR(Num(row, "vn_m_s"), st.vn, speed);
        EXPECT_NEAR(Num(row, "ve_m_s"), st.ve, speed);
        EXPECT_NEAR(Num(row, "vdown_m_s"), st.vd, speed);
        EXPECT_NEAR(Num(row, "ax_m_s2"), st.ax, speed);
        EXPECT_NEAR(Num(row, "ay_m_s2"), st.ay, speed);
        EXPECT_NEAR(Num(row, "az_m_s2"), st.az, speed);
        // Rates are carried in radians but printed in degrees, so the half count is converted
        // first: 0.5 / 8192 rad/s is about 0.0035 deg/s.
        const double rate = 0.5 / 8192 * kRadToDeg + 0.00005;
        EXPECT_NEAR(Num(row, "rate_x_deg_s"), st.p * kRadToDeg, rate);
        EXPECT_NEAR(Num(row, "rate_y_deg_s"), st.q * kRadToDeg, rate);
        EXPECT_NEAR(Num(row, "rate_z_deg_s"), st.r * kRadToDeg, rate);
        // Enough digits to give back the message's own counts: a count is 9 mm.
        EXPECT_EQ(std::llround(Num(row, "lat_deg") / latCount), records.navs[k].raw.lat);
        EXPECT_EQ(std::llround(Num(row, "lon_deg") / latCount), records.navs[k].raw.lon);
        EXPECT_EQ(std::llround(Num(row, "heading_deg") / 0.0055), records.navs[k].raw.hdg);
        EXPECT_EQ(std::llround(Num(row, "time_s") * 16384), records.navs[k].raw.time);
    }
    EXPECT_EQ(rows[0].at("time_utc"), "2026-12-16T06:00:00.000Z");
    // One message later, 1/25 s, is 40 ms.
    EXPECT_EQ(rows[1].at("time_utc"), "2026-12-16T06:00:00.040Z");
}

TEST(DvlCsv, GivesBackTheModelsValues) {
    CRecords records;
    // The log starts ten seconds before midnight and runs for twenty, so the pings fall on both
    // dates.
    ReadLogs({ModelLog(20.0, 23.0 * 3600 + 59 * 60 + 50)}, records);
    ASSERT_EQ(records.dvls.size(), 100u);
    std::string text;
    AppendDvlCsvHeader(text, true);
    const CNavClock clock(kDec16);
    for (const DvlRecord& rec : records.dvls) AppendDvlCsvRow(text, rec, clock);
    const auto rows = ParseCsv(text);
    ASSERT_EQ(rows.size(), 100u);
    const CModelLog model(43.0, 5.0, 25.0, 0.0);
    for (size_t j = 0; j < rows.size(); ++j) {
        SCOPED_TRACE(j);
        // The first ping comes half a navigation interval, 0.02 s, after the start. At five pings
        // a second, ping 50 is at 10.02 s, the first one past midnight.
        const double t = 0.5 / 25.0 + j / kModelDvlHz;
        const VehicleState st = model.Model().At(t);
        // Left to run past 86400 on purpose; it is folded to a time of day only where ping_time_s
        // is compared.
        const double timeOfDay = 23.0 * 3600 + 59 * 60 + 50 + t;
        // Expected fields are computed again from the model state. The counter is the ping index:
        // t times the ping rate is j + 0.1, which rounds to j.
        const DvlData expected =
            DvlFields(st, static_cast<uint16_t>(std::llround(t * kModelDvlHz)), DvlLockedAt(st),
                      timeOfDay, WaterAt(st.depth).temperature);
        const auto& row = rows[j];
        EXPECT_EQ(row.at("run"), "1");
        // Whole-number fields are compared exactly, since printing them loses nothing.
        EXPECT_EQ(Num(row, "counter"), expected.cntr);
        EXPECT_EQ(Num(row, "xvel_mm_s"), expected.xvel);
        EXPECT_EQ(Num(row, "yvel_mm_s"), expected.yvel);
        EXPECT_EQ(Num(row, "zvel_mm_s"), expected.zvel);
        EXPECT_EQ(Num(row, "evel_mm_s"), expected.evel);
        EXPECT_EQ(Num(row, "bm1_m"), expected.bm1);
        EXPECT_EQ(Num(row, "bm4_m"), expected.bm4);
        EXPECT_EQ(Num(row, "bottom_status"), expected.bottomStatus);
        EXPECT_NEAR(Num(row, "doppler_temp_c"), expected.dopplerTemp / 100.0, 0.005);
        EXPECT_NEAR(Num(row, "ping_time_s"), std::fmod(timeOfDay, 86400.0), 0.01);
    }
    // The ping's time of day wraps at midnight; the date goes on to the next day.
    EXPECT_EQ(rows.front().at("time_utc").substr(0, 11), "2026-12-16T");
    EXPECT_EQ(rows.back().at("time_utc").substr(0, 11), "2026-12-17T");
}

TEST(NavCsv, Header) {
    std::string header;
    // Without a date there is no time_utc column. The whole line is compared, so a renamed, added
    // or moved column fails here, where scripts that read the file by name or position would
    // break.
    AppendNavCsvHeader(header, false);
    EXPECT_EQ(header,
              "run,counter,time_s,mode,mode_id,open_1_min,gps_process,gps_reject,dvl_process,"
              "dvl_reject,zupt_process,align_w_o_pos,valid_dvl,lat_deg,lon_deg,depth_m,altitude_m,"
              "roll_deg,pitch_deg,heading_deg,vn_m_s,ve_m_s,vdown_m_s,ax_m_s2,ay_m_s2,az_m_s2,"
              "rate_x_deg_s,rate_y_deg_s,rate_z_deg_s\r\n");
    // Outer blanks go, letters become lower case, and the run " > " becomes a single underscore.
    EXPECT_EQ(FlagColumnName("  Open > 1 min "), "open_1_min");
}

// --every: within each stretch the first record, then one at least `every` after the
// last kept, and the stretch's last record.
TEST(NavThinner, KeepsEachStretchsEnds) {
    std::vector<uint8_t> log;
    for (uint16_t k = 0; k < 60; ++k) Append(log, NavFrame(k, 100.0 + k / 25.0));    // 2.4 s
    for (uint16_t k = 70; k < 100; ++k) Append(log, NavFrame(k, 100.0 + k / 25.0));  // gap
    for (uint16_t k = 0; k < 3; ++k) Append(log, NavFrame(k, 500.0 + k / 25.0));     // new run
    CRecords records;
    ReadLogs({log}, records);
    // The interval is in the message's own time counts, so exactly 25 frames make up one step.
    CNavThinner thinner(16384);  // a second
    std::vector<uint16_t> kept;
    auto keep = [&](const NavRecord& rec) { kept.push_back(rec.raw.cntr); };
    // A stretch's last record is known only once the next one arrives or the log ends. So 59 is
    // kept when 70 shows the gap, and 99 when the new run starts.
    for (const NavRecord& rec : records.navs) thinner.Offer(rec, keep);
    // Without Finish the closing 2 would be missing, as no later record follows it.
    thinner.Finish(keep);
    // In the first stretch 0, 25 and 50 are a second apart and 59 is its end. Counting starts
    // again at 70, giving 95, then the end 99. The second 0 belongs to the new run, whose middle
    // record 1 is dropped.
    EXPECT_EQ(kept, (std::vector<uint16_t>{0, 25, 50, 59, 70, 95, 99, 0, 2}));
}

}  // namespace
