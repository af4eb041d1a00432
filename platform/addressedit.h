// CAddressEdit: the field of an IPv4 address control. It keeps every keystroke as typed
// (nothing is dropped or rewritten, so what the operator reads is what a press of the
// link button takes) and marks its text with a red frame and a tool tip for as long as
// it is not a complete dotted IPv4 address (IsDottedIpv4). Enter in the field applies it:
// it runs the field's own action (its link's button) and goes no further, so it never
// reaches the window's default button.
#pragma once

#include <QLineEdit>
#include <functional>

class CAddressEdit : public QLineEdit {
public:
    explicit CAddressEdit(QWidget* pParent);

    // True while the text is marked as not an address.
    bool IsMarked() const { return m_bMarked; }
    // What Enter in the field does; none set, Enter goes to the window as in any field.
    void OnEnter(std::function<void()> fn) { m_onEnter = std::move(fn); }

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void Mark(const QString& text);

    std::function<void()> m_onEnter;

    bool m_bMarked = false;  // the constructor marks the empty field
};
