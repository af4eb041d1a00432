// ICoreView: what a window learns from the console's core. The core calls it on the loop's
// thread as things happen; the view reads the core's state to show it, and calls the core
// back only for the operator's actions, never from inside these calls.
#pragma once

#include "nav/navdata.h"
#include "relays/posefeed.h"

struct CommandCycle;

class ICoreView {
public:
    // The navigator sent a text (ID 7) to list: terminated, ending with a line feed.
    virtual void OnNavigatorText(const char* text) = 0;
    // A position sentence that came while "Lat/Lon Valid" is ticked, to list: a fix, or
    // one refused by its position's check, listed as received.
    virtual void OnPositionSentence(const char* sentence) = 0;
    // Each navigation message, with its position from the pose origin (the same numbers
    // the pose line carries); `bNewOrigin` when this fix became the origin.
    virtual void OnFix(const NavData& nav, const PoseOffset& offset, bool bNewOrigin) = 0;
    // The command cycle has run: the aiding message went out (when the navigator link
    // exists); what it did is in `cycle`.
    virtual void OnCommandCycle(const CommandCycle& cycle) = 0;
    // A link's state changed (a press, a wake-up, a silence limit, a reconnect).
    virtual void OnLinksChanged() = 0;
    // Once a second: figures that age (tool tips).
    virtual void OnSecond() = 0;

protected:
    ~ICoreView() = default;
};
