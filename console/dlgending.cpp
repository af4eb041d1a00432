// How the operator ends the console. While a link is open, OK, Enter, Cancel, Escape and
// the window's close box first ask, since ending stops the navigator's aiding and every
// relay; the question is answered through a callback, so the poll cycle and the links'
// watchers go on while it is up. Unattended runs and the termination signals (which call
// OnBnClickedOk directly) never ask.
#include "console/tarveldlg.h"

namespace {

constexpr const char* kEndQuestion = "End the console? Every open link closes.";

}  // namespace

void CtarvelDlg::OnOK() {
    EndAfterAsking(EEnd::Ok);
}

void CtarvelDlg::OnCancel() {
    EndAfterAsking(EEnd::Cancel);
}

// A press while the question is up asks nothing more: the question already stands for it.
void CtarvelDlg::EndAfterAsking(EEnd how) {
    const bool bUnattended = m_settings.bHeadless || !m_settings.screenshotPath.empty();
    if (bUnattended || !m_core.AnyLinkOpen()) {
        End(how);
        return;
    }
    AskYesNo(kEndQuestion, [this, how](bool bYes) {
        if (bYes)
            End(how);
    });
}

void CtarvelDlg::End(EEnd how) {
    if (how == EEnd::Ok) {
        OnBnClickedOk();
    } else {
        CDialog::OnCancel();
    }
}
