// The peer addresses that "Reson IP", "Rock IP" and "3DatDepth" take from the fields
// beside them. A field holds whatever the operator typed; only a complete dotted IPv4
// address is handed to a link, so a half-typed or mistyped address can never reach
// some other host.
#include "comm/diagout.h"
#include "console/tarveldlg.h"

namespace {

std::string AddressText(CDialog& dlg, int id) {
    CIpAddressCtrl control;
    control.Bind(dlg, id);
    return control.GetAddress();
}

}  // namespace

bool CtarvelDlg::TakeAddress(int addressId, int buttonId, const char* caption, CLinkHealth& health,
                             std::string& address) {
    address = AddressText(*this, addressId);
    if (IsDottedIpv4(address)) {
        // A press with an address clears what an earlier refused press said; the link's
        // own outcome is the handler's to show.
        SetDlgItemToolTip(buttonId, "");
        return true;
    }
    const std::string why = "'" + address + "' is not a complete IPv4 address; nothing opened";
    // Kept as the link's last error, so the button's tool tip goes on saying it.
    health.NoteError(why);
    SetDlgItemToolTip(buttonId, why);
    DiagErr("tarvel: %s: %s\n", caption, why.c_str());
    return false;
}
