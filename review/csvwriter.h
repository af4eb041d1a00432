// The CSV of tarvel-log: one row per navigation message (or, with --dvl, per DVL record),
// RFC 4180 (comma-separated, CRLF line ends, a field quoted only when it holds a comma,
// a quote or a line end), a header row whose names carry their units, a point as the
// decimal separator whatever the locale.
//
// Navigation columns: run, counter, time_s (the navigator's time, seconds of its day),
// time_utc (with a date only), mode (by name), mode_id, one 0/1 column per status flag
// (open_1_min ... valid_dvl), lat_deg, lon_deg, depth_m, altitude_m, roll_deg,
// pitch_deg, heading_deg, vn_m_s, ve_m_s, vdown_m_s, ax_m_s2, ay_m_s2, az_m_s2,
// rate_x_deg_s, rate_y_deg_s, rate_z_deg_s. Latitude and longitude have 8 decimals
// (about a millimetre; one count of the message is 9 mm), so each value gives back its
// count exactly, as do the others' decimals.
//
// DVL columns: run (of the navigation message before it; 0 before the first), counter,
// ping_time_s (the DVL's time of ping, seconds of its day), time_utc (with a date only:
// the time of ping on the day that puts it nearest the navigation message before it),
// xvel_mm_s, yvel_mm_s, zvel_mm_s, evel_mm_s, bm1_m, bm2_m, bm3_m, bm4_m, bottom_status,
// doppler_bit, doppler_temp_c.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "review/divedecoder.h"
#include "review/logoutput.h"
#include "review/navclock.h"
#include "review/navthinner.h"

// The column name of a status flag: its display name in lower case, each run of other
// characters one underscore, none at either end ("Align w/o Pos" is align_w_o_pos).
std::string FlagColumnName(const char* name);

void AppendNavCsvHeader(std::string& out, bool bDate);
void AppendNavCsvRow(std::string& out, const NavRecord& rec, const CNavClock& clock);
void AppendDvlCsvHeader(std::string& out, bool bDate);
void AppendDvlCsvRow(std::string& out, const DvlRecord& rec, const CNavClock& clock);

// The DVL's time of ping in milliseconds after midnight.
int64_t DvlPingMillis(const DvlData& dvl);

// Writes the CSV of the records it is given to `out`: the header first, then the rows,
// thinned to one every `every` seconds (CNavThinner for navigation; for DVL records, the
// first of each run, then one at least `every` after the last kept, by time of ping).
class CCsvWriter {
public:
    CCsvWriter(COutput& out, bool bDvl, double every, std::optional<int64_t> dateDays);

    void OnNav(const NavRecord& rec);
    void OnDvl(const DvlRecord& rec);
    void OnText(const char*) {}
    void End();

private:
    COutput& m_out;
    bool m_bDvl;
    CNavClock m_clock;
    CNavThinner m_thinner;
    int64_t m_everyMillis;
    uint64_t m_dvlRun = 0;
    bool m_bDvlKept = false;
    int64_t m_dvlLastKept = 0;
};
