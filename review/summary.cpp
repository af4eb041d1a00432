/*
 * Gathers figures run by run while the logs are read, then lays them out as text. OnNav opens and
 * extends runs, OnDvl counts into the current one, and CloseRun adds a finished run to the totals
 * and, up to a limit, to the list. Texts wait undated until the next navigation message gives them
 * a run and a time. End closes the last run and dates the texts left over, so it has to come
 * before FormatSummary reads the results.
 */
#include "review/summary.h"

#include <algorithm>
#include <cmath>

#include "nav/angles.h"
#include "nav/monitorflags.h"
#include "nav/navdisplay.h"
#include "review/navclock.h"
#include "review/numtext.h"

namespace {

// WGS-84
constexpr double kSemiMajor = 6378137.0;
constexpr double kEccentricity2 = 6.69437999014e-3;
constexpr double kRadiansPerCount = kNavLatLonScale * kPi / 180.0;
constexpr int64_t kCountsPerSecond = static_cast<int64_t>(kNavTimeCountsPerSecond);

// Modes at or beyond the last slot share it, so any mode byte gives a valid index into modeCounts.
int ModeSlot(uint8_t mode) {
    return mode < kModeSlots - 1 ? mode : kModeSlots - 1;
}

// The shared last slot is named after its own index, so all modes gathered there appear under that
// one name.
const char* SlotName(int slot) {
    return ModeName(static_cast<unsigned>(slot));
}

// 24576 counts are written as 1.500 s.
void AppendSeconds(std::string& out, int64_t counts) {
    AppendFixed(out, static_cast<double>(counts) / kNavTimeCountsPerSecond, 3);
    out += " s";
}

// A whole of 0, such as the duration of a run with one message, gives 0.0 % instead of a division
// by zero.
void AppendPercent(std::string& out, double part, double whole) {
    AppendFixed(out, whole > 0.0 ? 100.0 * part / whole : 0.0, 1);
    out += " %";
}

void AppendCount(std::string& out, uint64_t n, const char* one, const char* many) {
    AppendInt(out, static_cast<int64_t>(n));
    out += ' ';
    out += n == 1 ? one : many;
}

void AppendLog(std::string& out, size_t index, const LogTally& log) {
    out += "log ";
    AppendInt(out, static_cast<int64_t>(index + 1));
    out += ": ";
    AppendPrintable(out, log.name);
    out += ", ";
    AppendCount(out, log.bytes, "byte", "bytes");
    out += ", ";
    AppendCount(out, log.frames, "frame", "frames");
    out += '\n';
    if (log.frames > 0) {
        out += "  frames by ID:";
        const char* separator = " ";
        for (int id = 0; id < 256; ++id) {
            if (log.framesById[id] == 0)
                continue;
            out += separator;
            // The first ID follows a blank and the later ones a comma, whichever IDs were skipped
            // before them.
            separator = ", ";
            AppendInt(out, id);
            if (id == kNavMsgId)
                out += " (navigation)";
            else if (id == kDvlMsgId)
                out += " (DVL)";
            else if (id == kTextMsg7Id || id == kTextMsg9Id || id == kTextMsg11Id)
                out += " (text)";
            out += ' ';
            AppendInt(out, static_cast<int64_t>(log.framesById[id]));
        }
        out += '\n';
    }
    if (log.damageStretches == 0) {
        out += "  damage: none\n";
    } else {
        out += "  damage: ";
        AppendCount(out, log.damageBytes, "byte", "bytes");
        out += " that make no frame, in ";
        AppendCount(out, log.damageStretches, "stretch", "stretches");
        if (log.badChecksums > 0) {
            out += " (";
            AppendCount(out, log.badChecksums, "false frame", "false frames");
            out += " refused for the checksum)";
        }
        out += '\n';
        for (const DamageStretch& d : log.damageListed) {
            out += "    at offset ";
            AppendInt(out, static_cast<int64_t>(d.offset));
            out += ": ";
            AppendCount(out, d.length, "byte", "bytes");
            out += '\n';
        }
        // Needs a count at least as large as the list. With 12 stretches counted and 10 listed,
        // the line says 2 more.
        if (log.damageStretches > log.damageListed.size()) {
            out += "    and ";
            AppendInt(out, static_cast<int64_t>(log.damageStretches - log.damageListed.size()));
            out += " more\n";
        }
    }
    if (!log.cut) {
        out += "  cut frame at the end: none\n";
    } else {
        out += "  cut frame at the end: at offset ";
        AppendInt(out, static_cast<int64_t>(log.cut->offset));
        out += ", ";
        // A need of 0 means the cut came before the frame's length was known, so only the bytes
        // present can be given.
        if (log.cut->need > 0) {
            AppendInt(out, static_cast<int64_t>(log.cut->have));
            out += " of its ";
            AppendInt(out, static_cast<int64_t>(log.cut->need));
            out += " bytes\n";
        } else {
            AppendCount(out, log.cut->have, "byte", "bytes");
            out += " (its length was not written)\n";
        }
    }
    if (log.navWrongLength > 0 || log.dvlWrongLength > 0) {
        out += "  refused:";
        if (log.navWrongLength > 0) {
            out += ' ';
            AppendCount(out, log.navWrongLength, "navigation frame", "navigation frames");
            out += " not 46 bytes long";
        }
        if (log.dvlWrongLength > 0) {
            out += log.navWrongLength > 0 ? ", " : " ";
            AppendCount(out, log.dvlWrongLength, "DVL frame", "DVL frames");
            out += " not 49 bytes long";
        }
        out += '\n';
    }
}

// Modes, flags, depth, altitude, track and DVL of a run or of all runs.
// `text` padded with blanks to `width` characters, on the left when bRight.
void AppendPadded(std::string& out, const std::string& text, size_t width, bool bRight) {
    // The test keeps the unsigned subtraction from wrapping; text wider than the column is written
    // whole and pushes the rest of the line to the right.
    const size_t pad = text.size() < width ? width - text.size() : 0;
    if (bRight)
        out.append(pad, ' ');
    out += text;
    if (!bRight)
        out.append(pad, ' ');
}

// One line of a list: a name, then right-aligned figures.
void AppendListLine(std::string& out, const char* name, const std::string& seconds,
                    const std::string& percent) {
    out += "    ";
    AppendPadded(out, name, 27, false);
    // Flag lines pass no seconds, and their percentage then follows the name column directly.
    if (!seconds.empty())
        AppendPadded(out, seconds, 13, true);
    AppendPadded(out, percent, 8, true);
    out += '\n';
}

// Modes, flags, depth, altitude, track and DVL of a run or of all runs.
void AppendRunFigures(std::string& out, const RunSummary& run, int64_t duration) {
    // `duration` is in navigator counts and comes from the caller, because a single run and the
    // totals work it out differently.
    out += "  time in each mode:";
    bool bAny = false;
    for (int slot = 0; slot < kModeSlots; ++slot) {
        if (run.modeCounts[slot] == 0)
            continue;
        // The heading's line is ended only when a first mode turns up, so that a run without any
        // can finish it with "none".
        if (!bAny)
            out += '\n';
        bAny = true;
        std::string seconds;
        AppendSeconds(seconds, run.modeCounts[slot]);
        std::string percent;
        AppendPercent(percent, static_cast<double>(run.modeCounts[slot]),
                      static_cast<double>(duration));
        AppendListLine(out, SlotName(slot), seconds, percent);
    }
    if (!bAny)
        out += " none (no two messages)\n";
    out += "  share of messages with each status flag set:\n";
    // Unlike the modes, flags are listed even at 0.0 %, and their share is of messages, not of
    // time.
    for (int i = 0; i < kMonitorFlagCount; ++i) {
        std::string percent;
        AppendPercent(percent, static_cast<double>(run.flagMessages[i]),
                      static_cast<double>(run.navMessages));
        AppendListLine(out, kMonitorFlags[i].name, "", percent);
    }
    out += "  largest depth ";
    // Depth and altitude are kept in centimetres: 1234 is written as 12.34.
    AppendFixed(out, run.deepestCm / 100.0, 2);
    out += " m, largest altitude ";
    AppendFixed(out, run.highestCm / 100.0, 2);
    out += " m, track length ";
    AppendFixed(out, run.trackMetres, 1);
    out += " m\n";
    out += "  DVL records: ";
    AppendInt(out, static_cast<int64_t>(run.dvlRecords));
    if (run.dvlRecords > 0) {
        out += ", valid (bottom status 0) ";
        AppendPercent(out, static_cast<double>(run.dvlValid), static_cast<double>(run.dvlRecords));
    }
    out += '\n';
}

void AppendRun(std::string& out, const RunSummary& run, const CNavClock& clock) {
    out += "run ";
    AppendInt(out, static_cast<int64_t>(run.number));
    out += " (begins in log ";
    // Logs are indexed from 0 but shown from 1, matching the numbers AppendLog writes.
    AppendInt(out, static_cast<int64_t>(run.log + 1));
    out += "): ";
    clock.Append(out, run.startCounts);
    out += " to ";
    clock.Append(out, run.endCounts);
    out += ", ";
    AppendSeconds(out, run.endCounts - run.startCounts);
    out += '\n';
    out += "  navigation messages: ";
    AppendInt(out, static_cast<int64_t>(run.navMessages));
    out += "; counter gaps: ";
    AppendInt(out, static_cast<int64_t>(run.gaps));
    if (run.gaps > 0) {
        out += ", ";
        AppendCount(out, run.lost, "message", "messages");
        out += " lost";
    }
    out += '\n';
    for (const GapNote& gap : run.gapsListed) {
        out += "    after counter ";
        AppendInt(out, gap.counterBefore);
        out += ", before ";
        clock.Append(out, gap.timeCounts);
        out += ": ";
        AppendInt(out, gap.lost);
        out += " lost\n";
    }
    // The list of gaps stops at a limit while the count goes on, so the difference is the number
    // left out.
    if (run.gaps > run.gapsListed.size()) {
        out += "    and ";
        AppendInt(out, static_cast<int64_t>(run.gaps - run.gapsListed.size()));
        out += " more gaps\n";
    }
    AppendRunFigures(out, run, run.endCounts - run.startCounts);
}

}  // namespace

double CountsDistanceMetres(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2) {
    // Widened before subtracting, since the difference of two 32-bit latitudes may not fit in 32
    // bits.
    const double dPhi = (static_cast<int64_t>(lat2) - lat1) * kRadiansPerCount;
    // 2^32 counts are the whole circle: the difference modulo 2^32 goes the short way.
    const auto lonStep =
        static_cast<int32_t>(static_cast<uint32_t>(lon2) - static_cast<uint32_t>(lon1));
    const double dLambda = lonStep * kRadiansPerCount;
    // One middle latitude serves both radii and the cosine, which suits short steps between
    // neighbouring fixes. The sum is taken in double, so it cannot overflow.
    const double phi = (static_cast<double>(lat1) + lat2) / 2.0 * kRadiansPerCount;
    const double s = std::sin(phi);
    const double w = 1.0 - kEccentricity2 * s * s;
    const double primeVertical = kSemiMajor / std::sqrt(w);
    // The ellipsoid curves differently along and across a meridian: at the equator this radius is
    // about 6335439 m, the other 6378137 m.
    const double meridian = kSemiMajor * (1.0 - kEccentricity2) / (w * std::sqrt(w));
    // The cosine shrinks the east-west part, as meridians draw together towards the poles.
    return std::hypot(meridian * dPhi, primeVertical * std::cos(phi) * dLambda);
}

void CSummary::OnNav(const NavRecord& rec) {
    const RawNav& raw = rec.raw;
    if (rec.step.bNewRun) {
        if (m_bInRun)
            CloseRun();
        m_run = RunSummary{};
        m_run.number = rec.step.run;
        m_run.log = m_log;
        m_run.startCounts = rec.step.timeCounts;
        // The largest values start from the run's own first message, not from 0, so a run with
        // only negative values still reports one of its own.
        m_run.deepestCm = raw.depth;
        m_run.highestCm = raw.height;
        m_bInRun = true;
        // Without an anchor the first fix only sets one, so the distance between two runs is not
        // counted as track.
        m_bAnchor = false;
    } else {
        // The time since the previous message goes to the mode that message reported. With modes
        // 1, 1, 2 at 0, 16384 and 32768 counts, mode 1 gets 2 s and mode 2 nothing yet. endCounts
        // must still hold the previous message's time here, so it is updated only after this.
        m_run.modeCounts[ModeSlot(m_last.mode)] += rec.step.timeCounts - m_run.endCounts;
        if (rec.step.bAfterGap) {
            ++m_run.gaps;
            m_run.lost += rec.step.lost;
            if (m_run.gapsListed.size() < RunSummary::kGapsListed)
                m_run.gapsListed.push_back(
                    GapNote{m_last.cntr, rec.step.timeCounts, rec.step.lost});
        }
    }
    m_run.endCounts = rec.step.timeCounts;
    ++m_run.navMessages;
    for (int i = 0; i < kMonitorFlagCount; ++i)
        m_run.flagMessages[i] += (raw.monitor & kMonitorFlags[i].mask) != 0;
    m_run.deepestCm = std::max(m_run.deepestCm, raw.depth);
    m_run.highestCm = std::max(m_run.highestCm, raw.height);
    // Track length is summed between anchors at least a second apart, so small back-and-forth
    // steps between closer messages do not add to it.
    if (!m_bAnchor || rec.step.timeCounts - m_anchorCounts >= kCountsPerSecond) {
        if (m_bAnchor)
            m_run.trackMetres += CountsDistanceMetres(m_anchorLat, m_anchorLon, raw.lat, raw.lon);
        m_bAnchor = true;
        m_anchorLat = raw.lat;
        m_anchorLon = raw.lon;
        m_anchorCounts = rec.step.timeCounts;
    }
    // Replaced only now, because the mode time and the gap note above need the message before this
    // one.
    m_last = raw;
    // Texts that came since the previous navigation message take this one's run and time, even
    // when it starts a new run. The index then moves to the end, so no text is dated twice here.
    for (size_t i = m_firstUndated; i < m_texts.size(); ++i) {
        m_texts[i].run = m_run.number;
        m_texts[i].timeCounts = rec.step.timeCounts;
    }
    m_firstUndated = m_texts.size();
}

void CSummary::OnDvl(const DvlRecord& rec) {
    // DVL records take the run of the last navigation message before them; until the first such
    // message there is no run to count them in.
    if (!m_bInRun) {
        ++m_dvlBeforeFirstNav;
        return;
    }
    ++m_run.dvlRecords;
    m_run.dvlValid += rec.dvl.bottomStatus == 0;
}

void CSummary::OnText(const char* text) {
    // Run 0 and time 0 are placeholders until OnNav or End dates the text. Past the limit, texts
    // are only counted, which bounds the memory they take.
    if (m_texts.size() < kTextsListed)
        m_texts.push_back(TextNote{0, 0, false, text});
    else
        ++m_textsNotListed;
}

void CSummary::End() {
    if (m_bInRun)
        CloseRun();
    // Cleared so that a second call cannot add the same run to the totals again. m_run itself
    // stays, as the texts below need its number and end.
    m_bInRun = false;
    for (size_t i = m_firstUndated; i < m_texts.size(); ++i) {
        m_texts[i].run = m_run.number;
        m_texts[i].timeCounts = m_run.endCounts;
        m_texts[i].bAfterLastNav = true;
    }
    m_firstUndated = m_texts.size();
}

void CSummary::CloseRun() {
    // Adds the last piece, from the anchor to the final fix, which the one-second rule had not yet
    // counted. When the final fix is the anchor, there is nothing to add.
    if (m_bAnchor && (m_anchorLat != m_last.lat || m_anchorLon != m_last.lon))
        m_run.trackMetres += CountsDistanceMetres(m_anchorLat, m_anchorLon, m_last.lat, m_last.lon);
    m_bAnchor = false;
    // A run beyond the limit is left out of the list, but still goes into the totals below.
    if (m_runs.size() < kRunsListed)
        m_runs.push_back(m_run);
    RunSummary& t = m_total;
    // In the totals, number is how many runs were added. The first run sets the largest values, so
    // that an initial 0 cannot hide negative ones.
    if (t.number == 0) {
        t.deepestCm = m_run.deepestCm;
        t.highestCm = m_run.highestCm;
    }
    ++t.number;
    // The total's endCounts is a sum of durations, not a moment: runs of 60 s and 30 s make 90 s,
    // however long the pause between them.
    t.endCounts += m_run.endCounts - m_run.startCounts;
    t.navMessages += m_run.navMessages;
    t.gaps += m_run.gaps;
    t.lost += m_run.lost;
    for (int i = 0; i < kModeSlots; ++i) t.modeCounts[i] += m_run.modeCounts[i];
    for (int i = 0; i < kMonitorFlagCount; ++i) t.flagMessages[i] += m_run.flagMessages[i];
    t.deepestCm = std::max(t.deepestCm, m_run.deepestCm);
    t.highestCm = std::max(t.highestCm, m_run.highestCm);
    t.trackMetres += m_run.trackMetres;
    t.dvlRecords += m_run.dvlRecords;
    t.dvlValid += m_run.dvlValid;
}

std::string FormatSummary(const CSummary& summary, const std::vector<LogTally>& logs,
                          std::optional<int64_t> dateDays) {
    const CNavClock clock(dateDays);
    std::string out;
    for (size_t i = 0; i < logs.size(); ++i) AppendLog(out, i, logs[i]);

    for (const RunSummary& run : summary.Runs()) {
        out += '\n';
        AppendRun(out, run, clock);
    }
    if (summary.RunsNotListed() > 0) {
        out += "\nand ";
        AppendCount(out, summary.RunsNotListed(), "more run", "more runs");
        out += ", not listed (in the totals below)\n";
    }

    out += "\nnavigator texts (ID 7), each at the time of the navigation message after it:\n";
    if (summary.Texts().empty())
        out += "  none\n";
    for (const TextNote& text : summary.Texts()) {
        out += "  ";
        // Runs are numbered from 1, so 0 is left for texts read from logs without a navigation
        // message.
        if (text.run == 0) {
            out += "no navigation message: ";
        } else {
            out += "run ";
            AppendInt(out, static_cast<int64_t>(text.run));
            out += ", ";
            // Here the time is that of the last navigation message before the text, not of the one
            // after it as the heading says.
            if (text.bAfterLastNav)
                out += "after ";
            clock.Append(out, text.timeCounts);
            out += ": ";
        }
        AppendPrintable(out, text.text);
        out += '\n';
    }
    if (summary.TextsNotListed() > 0) {
        out += "  and ";
        AppendCount(out, summary.TextsNotListed(), "more text", "more texts");
        out += ", not listed\n";
    }

    const RunSummary& total = summary.Total();
    out += "\nall runs: ";
    // Returns early, as there are no run figures to show; DVL records are still reported, since
    // without a run they were all counted apart.
    if (total.number == 0) {
        out += "none: no navigation message";
        if (summary.DvlBeforeFirstNav() > 0) {
            out += "; DVL records ";
            AppendInt(out, static_cast<int64_t>(summary.DvlBeforeFirstNav()));
        }
        out += '\n';
        return out;
    }
    AppendCount(out, total.number, "run", "runs");
    out += ", ";
    AppendSeconds(out, total.endCounts);
    out += ", ";
    AppendCount(out, total.navMessages, "navigation message", "navigation messages");
    out += ", ";
    AppendCount(out, total.gaps, "counter gap", "counter gaps");
    out += ", ";
    AppendCount(out, total.lost, "message", "messages");
    out += " lost\n";
    // The summed durations are the whole, so each mode's share is of the time within runs, leaving
    // out the pauses between them.
    AppendRunFigures(out, total, total.endCounts);
    if (summary.DvlBeforeFirstNav() > 0) {
        out += "  DVL records before the first navigation message: ";
        AppendInt(out, static_cast<int64_t>(summary.DvlBeforeFirstNav()));
        out += '\n';
    }
    return out;
}
