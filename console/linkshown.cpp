/*
 * Turns the health of one link or two into a button's colour, its state word and its tool tip
 * text. Nothing is kept between calls: the caller supplies now, so a pass over several links can
 * judge them all at one moment. The pair versions ask both links for their state and merge the
 * answers, the word through Badness.
 */
#include "console/linkshown.h"

#include <cstdio>

#include "console/clrbutton.h"

RgbColour LinkColour(const CLinkHealth& link, CLinkHealth::Clock::time_point now) {
    if (link.State(now) == ELinkState::Live)
        return CLR_LINK_OPEN;
    return link.WasEverOpen() ? CLR_LINK_AMBER : CLR_LINK_CLOSED;
}

RgbColour LinkColour(const CLinkHealth& a, const CLinkHealth& b,
                     CLinkHealth::Clock::time_point now) {
    // Tested before the states, so one link that has opened is enough to leave red. With one Live
    // and the other never opened the result is amber.
    if (!a.WasEverOpen() && !b.WasEverOpen())
        return CLR_LINK_CLOSED;
    if (a.State(now) == ELinkState::Live && b.State(now) == ELinkState::Live)
        return CLR_LINK_OPEN;
    return CLR_LINK_AMBER;
}

const char* LinkWord(const CLinkHealth& link, CLinkHealth::Clock::time_point now) {
    return LinkStateName(link.State(now));
}

namespace {

// Worse states first.
int Badness(ELinkState state) {
    switch (state) {
        case ELinkState::Failed:
            return 4;
        case ELinkState::Silent:
            return 3;
        case ELinkState::Connecting:
            return 2;
        case ELinkState::Closed:
            return 1;
        case ELinkState::Live:
            break;
    }
    return 0;
}

}  // namespace

const char* LinkWord(const CLinkHealth& a, const CLinkHealth& b,
                     CLinkHealth::Clock::time_point now) {
    const ELinkState sa = a.State(now);
    const ELinkState sb = b.State(now);
    // The ranks are distinct, so a tie means equal states and either will do. Live (0) with Closed
    // (1) gives the word for Closed.
    return LinkStateName(Badness(sa) >= Badness(sb) ? sa : sb);
}

std::string LinkSummary(const char* name, const CLinkHealth& link,
                        CLinkHealth::Clock::time_point now) {
    char line[256];
    const double since = link.SecondsSinceDelivery(now);
    char last[48] = "never";
    // A negative age leaves "never" standing.
    if (since >= 0.0)
        std::snprintf(last, sizeof last, "last %.1f s ago", since);
    // snprintf cuts this part at 255 characters; the error text is appended to the string later
    // and is not cut.
    std::snprintf(line, sizeof line, "%s: %s, %s, %lld %s", name, LinkStateName(link.State(now)),
                  last, link.Count(), link.Units());
    std::string text = line;
    if (link.ChecksumErrors() > 0)
        text += ", " + std::to_string(link.ChecksumErrors()) + " checksum errors";
    if (link.Reconnects() > 0)
        text += ", " + std::to_string(link.Reconnects()) + " reconnects";
    if (!link.LastError().empty())
        text += "\nlast error: " + link.LastError();
    return text;
}
