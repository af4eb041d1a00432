/*
 * Opens one stdio stream per log and appends to it, one text line per call or, for the navigator
 * bytes, one raw block. Open fills the stream members from a table. Until it has run they are
 * null, and each writer tests its own stream and returns without output, so callers need not know
 * whether recording is on.
 */
#include "sim/simrecorder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

bool CSimRecorder::Open(const std::string& dir, std::string& error) {
    // Creates the last path component only, so a missing parent is an error. EEXIST is accepted to
    // let a later run reuse the directory; if the name belongs to a plain file, the first fopen
    // below fails and reports it.
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        error = dir + ": " + std::strerror(errno);
        return false;
    }
    struct SLogFile {
        File* pFile;
        const char* name;
        const char* header;
    };
    // Column names must stay in step with the format string of the matching writer; nothing checks
    // this. A null header marks the binary log, which is opened with "wb" and gets no first line.
    const SLogFile logs[] = {
        {&m_navBin, "nav_sent.bin", nullptr},
        {&m_nav, "nav.csv",
         "t,cntr,mode,monitor,lat,lon,depth,height,roll,pitch,hdg,VN,VE,VDOWN,ax,ay,az,pr,qr,rr,"
         "time"},
        {&m_opInput, "opinput.csv",
         "t,validFlags,cmdFlags,lat,lon,depth,heading,salinity,posQual,dvlTrackMode"},
        {&m_position, "position.csv", "t,lat,lon,cut"},
        {&m_depth, "depth.csv", "t,depth,bar"},
        {&m_ctd, "ctd.csv",
         "t,temperature,conductivity,pressure,salinity,soundSpeed,sigma,counter"},
        {&m_sonar, "sonar.csv", "t,type,v1,v2"},
        {&m_pose, "pose.csv", "t,north,east,depth,vn,ve,vd,pr,qr,rr"},
        {&m_lidar, "lidar.csv", "t,temperature,salinity,depth"},
    };
    for (const SLogFile& s : logs) {
        const std::string path = dir + "/" + s.name;
        s.pFile->reset(std::fopen(path.c_str(), s.header ? "w" : "wb"));
        if (!*s.pFile) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        if (s.header)
            std::fprintf(s.pFile->get(), "%s\n", s.header);
    }
    return true;
}

void CSimRecorder::NavBytes(const uint8_t* bytes, size_t n) {
    if (m_navBin)
        std::fwrite(bytes, 1, n, m_navBin.get());
}

void CSimRecorder::Nav(double t, const RawNav& r) {
    if (!m_nav)
        return;
    std::fprintf(m_nav.get(), "%.6f,%u,%u,%u,%d,%d,%d,%u,%d,%d,%u,%d,%d,%d,%d,%d,%d,%d,%d,%d,%u\n",
                 t, r.cntr, r.mode, r.monitor, r.lat, r.lon, r.depth, r.height, r.roll, r.pitch,
                 r.hdg, r.VN, r.VE, r.VDOWN, r.ax, r.ay, r.az, r.pr, r.qr, r.rr, r.time);
}

void CSimRecorder::OpInputIn(double t, const OpInput& o) {
    if (!m_opInput)
        return;
    std::fprintf(m_opInput.get(), "%.6f,%u,%u,%d,%d,%d,%u,%u,%u,%u\n", t, o.validFlags, o.cmdFlags,
                 o.lat, o.lon, o.depth, o.heading, o.salinity, o.posQual, o.dvlTrackMode);
}

void CSimRecorder::Position(double t, const PositionSentence& s, bool bCut) {
    if (m_position)
        std::fprintf(m_position.get(), "%.6f,%.17g,%.17g,%d\n", t, s.lat, s.lon, bCut);
}

void CSimRecorder::Depth(double t, double depth, double bar) {
    if (m_depth)
        std::fprintf(m_depth.get(), "%.6f,%.17g,%.4f\n", t, depth, bar);
}

void CSimRecorder::Ctd(double t, const CtdSample& c) {
    if (!m_ctd)
        return;
    // Only the salinity reads back exactly; the other measurements are rounded to the decimals
    // given here.
    std::fprintf(m_ctd.get(), "%.6f,%.4f,%.4f,%.3f,%.17g,%.2f,%.4f,%ld\n", t, c.temperature,
                 c.conductivity, c.pressure, c.salinity, c.soundSpeed, c.sigma, c.counter);
}

void CSimRecorder::Sonar(double t, const SonarRecord& r) {
    if (!m_sonar)
        return;
    // A record with one value gets 0 as v2, so each row keeps four columns. Values after the
    // second are not logged.
    std::fprintf(m_sonar.get(), "%.6f,%d,%.17g,%.17g\n", t, r.type, r.values[0],
                 r.count > 1 ? r.values[1] : 0.0);
}

// The array reference fixes the length at compile time, so the loop below cannot run past the
// caller's values.
void CSimRecorder::Pose(double t, const double (&v)[kPoseLineValues]) {
    if (!m_pose)
        return;
    std::fprintf(m_pose.get(), "%.6f", t);
    for (double x : v) std::fprintf(m_pose.get(), ",%.17g", x);
    std::fprintf(m_pose.get(), "\n");
}

void CSimRecorder::Lidar(double t, const LidarMsg& m) {
    if (m_lidar) {
        std::fprintf(m_lidar.get(), "%.6f,%.17g,%.17g,%.17g\n", t, m.temperature, m.salinity,
                     m.depth);
    }
}
