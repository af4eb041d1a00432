// The "Operational Input Message" group says what is sent: the check boxes that the
// console never reads are shown disabled, the two Doppler boxes ticked (every message
// asks for Doppler aiding and pinging), and after each command cycle the six fields show
// what the message just sent carried, each value marked when the message flags it not
// valid (the salinity when it is the default).
#include "console/controlids.h"
#include "console/dialog102.h"
#include "console/tarveldlg.h"
#include "nav/opinputview.h"

namespace {

constexpr const char* kAlwaysSentTip = "Always sent set: every message asks for it";
constexpr const char* kNotReadTip = "Not read by the console: the message never carries it";

}  // namespace

void CtarvelDlg::SetUpOpInputGroup() {
    for (const ControlSpec& spec : Dialog102().controls) {
        if (spec.kind != EControlKind::CheckBox || spec.id == kIdLatLonValid ||
            spec.id == kIdGpsAidEnable || spec.id == kIdNightPalette)
            continue;
        const bool bAlwaysSent = spec.id == kIdDopAidEnable || spec.id == kIdDopPingEnable;
        CCheckBox box;
        box.Bind(*this, spec.id);
        box.SetChecked(bAlwaysSent);
        EnableDlgItem(spec.id, false);
        SetDlgItemToolTip(spec.id, bAlwaysSent ? kAlwaysSentTip : kNotReadTip);
    }
}

void CtarvelDlg::UpdateOpInputView(const CommandCycle& cycle) {
    const CKearfottLink* pKearfott = m_core.Kearfott();
    if (pKearfott == nullptr)
        return;
    OpInputViewItem items[kOpInputViewItems];
    const int count = BuildOpInputView(pKearfott->m_opInput, cycle.bSalinityMeasured, items);
    for (int i = 0; i < count; ++i) SetDlgItemText(items[i].id, items[i].text);
}
