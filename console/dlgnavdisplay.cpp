// The dialog's navigation display: nav's display texts written into the edit fields of
// the "Navigation Data" and "DVL Data" groups. While the navigator flags the DVL not valid
// ("Valid DVL" False), every DVL field says so after its value: a velocity of 0 from a
// DVL that sees no bottom must not pass for a vehicle at rest. Reads no control.
#include <string>

#include "console/controlids.h"
#include "console/tarveldlg.h"
#include "nav/navdisplay.h"
#include "nav/opinputview.h"

namespace {

// The value of a DVL field while the navigator flags the DVL not valid: its number, without
// the padding that right-aligns it, then the mark.
std::string NotValid(const char* text) {
    std::string value(text);
    value.erase(0, value.find_first_not_of(' '));
    return value + kOpNotValidMark;
}

}  // namespace

void CtarvelDlg::UpdateNavDisplay() {
    const CKearfottLink* pKearfott = m_core.Kearfott();
    if (pKearfott == nullptr)
        return;
    const NavData& nav = pKearfott->m_nav;
    const DvlData& dvl = pKearfott->m_dvl;
    NavDisplayItem items[kNavDisplayItems];
    const int count = BuildNavDisplay(nav, dvl, items);
    const bool bDvlValid = (nav.monitor & kMonitorValidDvl) != 0;
    for (int i = 0; i < count; ++i) {
        const int id = items[i].id;
        const bool bDvl = i >= count - kDvlDisplayItems;
        if (bDvl && !bDvlValid) {
            SetDlgItemText(id, id == kIdDvlCycle ? NotValid(std::to_string(dvl.cntr).c_str())
                                                 : NotValid(items[i].text));
        } else if (id == kIdNavCycle) {
            SetDlgItemInt(id, nav.cntr);
        } else if (id == kIdDvlCycle) {
            SetDlgItemInt(id, dvl.cntr);
        } else {
            SetDlgItemText(id, items[i].text);
        }
    }
}
