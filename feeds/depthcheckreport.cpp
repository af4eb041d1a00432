#include "feeds/depthcheckreport.h"

#include <cstdio>
#include <utility>

#include "comm/diagout.h"

namespace {

void SayOnStandardError(const std::string& line) {
    DiagErr("%s\n", line.c_str());
}

// The line said for an implausible depth.
std::string Text(double metres, EDepthCheck check) {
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

CDepthCheckReport::CDepthCheckReport() : m_say(SayOnStandardError) {}

CDepthCheckReport::CDepthCheckReport(Say say) : m_say(std::move(say)) {}

EDepthCheck CDepthCheckReport::Check(double metres) {
    const EDepthCheck check = CheckDepth(metres);
    if (check == EDepthCheck::Plausible) {
        m_bInRun = false;
        return check;
    }
    ++m_implausible;
    if (!m_bInRun)
        m_say(Text(metres, check));
    m_bInRun = true;
    return check;
}
