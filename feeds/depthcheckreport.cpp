/*
 * Checks depths and words the message for an implausible one. A single CRefusalReport holds the
 * run and the count, so depths refused by Check and lines refused by RefuseLine share both.
 */
#include "feeds/depthcheckreport.h"

#include <cstdio>
#include <utility>

namespace {

constexpr const char* kWhat = "pressure depth line";
// Text spells out the same outcome in both of its formats, so a change of wording must be made
// there too.
constexpr const char* kOutcome = "not used for aiding or relayed";

// The line said for an implausible depth.
std::string Text(double metres, EDepthCheck check) {
    // "%g" writes at most 13 characters for a double, so either message fits with room to spare.
    char text[160];
    if (check == EDepthCheck::NotFinite) {
        std::snprintf(text, sizeof text,
                      "tarvel: pressure depth %g is not a finite number; not used for aiding or "
                      "relayed",
                      metres);
    } else {
        std::snprintf(text, sizeof text,
                      "tarvel: pressure depth %g m is outside %g to %g m; not used for aiding "
                      "or relayed",
                      metres, kDepthPlausibleMin, kDepthPlausibleMax);
    }
    return text;
}

}  // namespace

CDepthCheckReport::CDepthCheckReport() : m_report(kWhat, kOutcome) {}

CDepthCheckReport::CDepthCheckReport(Say say) : m_report(kWhat, kOutcome, std::move(say)) {}

EDepthCheck CDepthCheckReport::Check(double metres) {
    const EDepthCheck check = CheckDepth(metres);
    if (check == EDepthCheck::Plausible)
        m_report.Accept();
    else
        m_report.RefuseSaying([&] { return Text(metres, check); });
    return check;
}

void CDepthCheckReport::RefuseLine(const char* line, size_t length, const char* why) {
    m_report.Refuse(line, length, why);
}
