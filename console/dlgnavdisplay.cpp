// The dialog's navigation display: nav's display texts written into the edit fields of
// the "Navigation Data" and "DVL Data" groups. Reads no control.
#include "console/controlids.h"
#include "console/tarveldlg.h"
#include "nav/navdisplay.h"

void CtarvelDlg::UpdateNavDisplay() {
    const CKearfottLink* pKearfott = m_core.Kearfott();
    if (pKearfott == nullptr)
        return;
    const NavData& nav = pKearfott->m_nav;
    const DvlData& dvl = pKearfott->m_dvl;
    NavDisplayItem items[kNavDisplayItems];
    const int count = BuildNavDisplay(nav, dvl, items);
    for (int i = 0; i < count; ++i) {
        const int id = items[i].id;
        if (id == kIdNavCycle) {
            SetDlgItemInt(id, nav.cntr);
        } else if (id == kIdDvlCycle) {
            SetDlgItemInt(id, dvl.cntr);
        } else {
            SetDlgItemText(id, items[i].text);
        }
    }
}
