// How the window shows a link's health: its button's colour and its tool tip.
#pragma once

#include <string>

#include "platform/windowcolours.h"
#include "suite/linkhealth.h"

// The background for one link's button: red (CLR_LINK_CLOSED) until the link first
// opens, green (CLR_LINK_OPEN) while it works, amber (CLR_LINK_AMBER) while it is open
// but not working now.
RgbColour LinkColour(const CLinkHealth& link, CLinkHealth::Clock::time_point now);
// The background for a button that serves two links (the depth and CTD feeds): green only
// when both work, red while neither was ever open, else amber.
RgbColour LinkColour(const CLinkHealth& a, const CLinkHealth& b,
                     CLinkHealth::Clock::time_point now);

// The state in one word beside the colour, for an operator who cannot tell red from green:
// "closed", "connecting", "live", "silent" or "failed" (the status file's names).
const char* LinkWord(const CLinkHealth& link, CLinkHealth::Clock::time_point now);
// The word for a button that serves two links: the worse of the two states (failed, then
// silent, connecting, closed; live only when both are).
const char* LinkWord(const CLinkHealth& a, const CLinkHealth& b,
                     CLinkHealth::Clock::time_point now);

// One link's figures for its button's tool tip, e.g.
//   depth feed: live, last 0.2 s ago, 812 lines, 0 reconnects
//   last error: Connection reset by peer
std::string LinkSummary(const char* name, const CLinkHealth& link,
                        CLinkHealth::Clock::time_point now);
