// CAddressEdit: the field of an IPv4 address control. It keeps every keystroke as typed
// (nothing is dropped or rewritten, so what the operator reads is what a press of the
// link button takes) and marks its text with a red frame and a tool tip for as long as
// it is not a complete dotted IPv4 address (IsDottedIpv4).
#pragma once

#include <QLineEdit>

class CAddressEdit : public QLineEdit {
public:
    explicit CAddressEdit(QWidget* pParent);

    // True while the text is marked as not an address.
    bool IsMarked() const { return m_bMarked; }

private:
    void Mark(const QString& text);

    bool m_bMarked = false;  // the constructor marks the empty field
};
