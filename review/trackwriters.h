// The track for maps: GPX 1.1 and KML 2.2 written as the records come, in bounded memory.
//
// GPX: a track (trk) per run, named "run N", a segment (trkseg) per stretch without a
// counter gap, a point per navigation record kept by CNavThinner, with the elevation
// (ele) minus the depth in metres and, with a date, its UTC time.
//
// KML: per run a Placemark "run N" with a LineString at absolute altitude (minus the
// depth) through the records kept, and Placemarks "run N start" and "run N end" at the
// run's first and last fix (with their times, given a date). A run of one fix has only
// its marks: a line needs two points.
//
// Coordinates have 8 decimals of a degree, elevations 2 decimals of a metre.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "review/divedecoder.h"
#include "review/logoutput.h"
#include "review/navclock.h"
#include "review/navthinner.h"

class CGpxWriter {
public:
    CGpxWriter(COutput& out, double every, std::optional<int64_t> dateDays);

    void OnNav(const NavRecord& rec);
    void OnDvl(const DvlRecord&) {}
    void OnText(const char*) {}
    void End();

private:
    void Write(const NavRecord& rec);

    COutput& m_out;
    CNavClock m_clock;
    CNavThinner m_thinner;
    bool m_bInTrack = false;
};

class CKmlWriter {
public:
    CKmlWriter(COutput& out, double every, std::optional<int64_t> dateDays);

    void OnNav(const NavRecord& rec);
    void OnDvl(const DvlRecord&) {}
    void OnText(const char*) {}
    void End();

private:
    // A fix as the file gives it: counts of 180/2^31 degree, centimetres.
    struct Fix {
        int32_t lat;
        int32_t lon;
        int32_t depthCm;
        int64_t timeCounts;
    };
    void Write(const NavRecord& rec);
    void EndRun();
    void AppendCoordinates(const Fix& fix);
    void AppendMark(const char* what, const Fix& fix);

    COutput& m_out;
    CNavClock m_clock;
    CNavThinner m_thinner;
    uint64_t m_run = 0;  // 0 before the first record
    uint64_t m_points = 0;
    Fix m_first{};
    Fix m_last{};
};
