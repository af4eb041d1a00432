// CSummary: what a dive's raw logs hold, run by run, in bounded memory however long the
// logs: the runs (the first kRunsListed listed, the rest counted in the totals), each
// with its navigator times, messages, counter gaps, time in each mode, share of each
// status flag, largest depth and altitude, track length and DVL records; and the
// navigator's texts (ID 7, the first kTextsListed).
//
// A text is given the run and time of the navigation message that follows it (the
// navigator names a new mode just before the first message in it); texts after the
// last navigation message take its run and time and are marked so.
//
// The track's length adds up the distances between fixes at least a second of the
// navigator's time apart, and to the run's last fix: over 25 fixes a second the
// centimetre steps of the position's counts would add up to more than the way the
// vehicle went. Each distance is measured on the WGS-84 ellipsoid at the pair's mean
// latitude.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "review/divedecoder.h"
#include "review/logtally.h"

// Mode slots: the navigator's modes 0 to 10, then every other mode ("Unknown").
constexpr int kModeSlots = 12;

struct GapNote {
    uint16_t counterBefore;  // the last counter before the gap
    int64_t timeCounts;      // the navigator's time of the message after it
    uint32_t lost;
};

struct RunSummary {
    static constexpr size_t kGapsListed = 10;

    uint64_t number = 0;
    size_t log = 0;  // index of the log the run began in
    int64_t startCounts = 0;
    int64_t endCounts = 0;
    uint64_t navMessages = 0;
    uint64_t gaps = 0;
    uint64_t lost = 0;
    std::vector<GapNote> gapsListed;
    int64_t modeCounts[kModeSlots] = {};  // navigator time in each mode, 1/16384 s
    uint64_t flagMessages[8] = {};        // messages with each flag of kMonitorFlags set
    int32_t deepestCm = 0;
    uint16_t highestCm = 0;  // altitude
    double trackMetres = 0.0;
    uint64_t dvlRecords = 0;
    uint64_t dvlValid = 0;  // bottom status 0: every beam on the bottom
};

struct TextNote {
    uint64_t run;
    int64_t timeCounts;
    bool bAfterLastNav;  // no navigation message followed it
    std::string text;
};

class CSummary {
public:
    static constexpr size_t kRunsListed = 100;
    static constexpr size_t kTextsListed = 100;

    // The log whose frames come next (its index in the logs given).
    void BeginLog(size_t log) { m_log = log; }
    void OnNav(const NavRecord& rec);
    void OnDvl(const DvlRecord& rec);
    void OnText(const char* text);
    // After the last log: closes the last run and dates the texts still waiting.
    void End();

    const std::vector<RunSummary>& Runs() const { return m_runs; }
    const std::vector<TextNote>& Texts() const { return m_texts; }
    uint64_t TextsNotListed() const { return m_textsNotListed; }
    // Every run, listed or not: m_total.number is the count of runs.
    const RunSummary& Total() const { return m_total; }
    uint64_t RunsNotListed() const { return m_total.number - m_runs.size(); }
    // DVL records before the first navigation message, which belong to no run.
    uint64_t DvlBeforeFirstNav() const { return m_dvlBeforeFirstNav; }

private:
    void CloseRun();

    size_t m_log = 0;
    bool m_bInRun = false;
    RunSummary m_run;
    RawNav m_last{};          // the run's last navigation message
    bool m_bAnchor = false;   // a fix the track's length is measured from
    int32_t m_anchorLat = 0;  // its counts
    int32_t m_anchorLon = 0;
    int64_t m_anchorCounts = 0;
    std::vector<RunSummary> m_runs;
    RunSummary m_total;
    std::vector<TextNote> m_texts;
    size_t m_firstUndated = 0;  // texts from here on wait for a navigation message
    uint64_t m_textsNotListed = 0;
    uint64_t m_dvlBeforeFirstNav = 0;
};

// Metres between two positions given in the navigation message's counts (180/2^31
// degree), on the WGS-84 ellipsoid at their mean latitude; for positions up to some
// kilometres apart.
double CountsDistanceMetres(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2);

// The summary as text: each log's size, frames by ID, damage and cut frame; each run
// listed; the texts; the totals. Times with `dateDays` as ISO 8601 UTC, else as times
// of day.
std::string FormatSummary(const CSummary& summary, const std::vector<LogTally>& logs,
                          std::optional<int64_t> dateDays);
