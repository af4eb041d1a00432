/*
 * Stores a button's colours and forwards them to its dialog.
 */
#include "console/clrbutton.h"

#include "platform/dialog.h"

void CClrButton::Bind(CDialog& dlg, int id) {
    m_pDlg = &dlg;
    m_id = id;
}

void CClrButton::SetColour(RgbColour text, RgbColour back) {
    m_clrText = text;
    m_clrBack = back;
    // Before Bind, the colours are only stored.
    if (m_pDlg != nullptr)
        m_pDlg->SetDlgItemColours(m_id, text, back);
}
