// CSimRecorder: machine-readable logs of a run, for tests that check the console
// end to end. One CSV file per stream, each with a header line; the first column is
// the simulator's time in seconds. Doubles are written with 17 significant digits so
// they read back exactly. Without a directory nothing is written.
//
//   nav_sent.bin  every good frame sent on the navigator line, byte for byte, in order
//   nav.csv       per navigation frame, the wire counts of every field
//   opinput.csv   per operational input message received, its fields
//   position.csv  per position sentence finished, the position it states (deg)
//   depth.csv     per depth line sent, the depth meant (m) and the reading (bar)
//   ctd.csv       per CTD record sent, its values and the salinity meant
//   sonar.csv     per sonar record received, its type and values
//   pose.csv      per pose line received, its nine values
//   lidar.csv     per lidar message received, its three values
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "nav/navdata.h"
#include "sim/peerdecoders.h"
#include "sim/sensortext.h"

class CSimRecorder {
public:
    // Creates `dir` if needed and the files in it (replacing earlier ones). Returns false
    // with a reason in `error`.
    bool Open(const std::string& dir, std::string& error);

    void NavBytes(const uint8_t* bytes, size_t n);
    void Nav(double t, const RawNav& raw);
    void OpInputIn(double t, const OpInput& o);
    void Position(double t, const PositionSentence& s, bool bCut);
    void Depth(double t, double depth, double bar);
    void Ctd(double t, const CtdSample& c);
    void Sonar(double t, const SonarRecord& r);
    void Pose(double t, const double (&v)[kPoseLineValues]);
    void Lidar(double t, const LidarMsg& m);

private:
    struct SClose {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    using File = std::unique_ptr<FILE, SClose>;
    File m_navBin, m_nav, m_opInput, m_position, m_depth, m_ctd, m_sonar, m_pose, m_lidar;
};
