// COwnerDrawWidget: the push button widget of a CDialog. Until an owner (a
// COwnerDrawButton) binds it, it looks and behaves as a plain push button; once bound,
// every paint goes to the owner's DrawItem.
#pragma once

#include <QPushButton>

#include "platform/ownerdraw.h"

class COwnerDrawWidget : public QPushButton {
public:
    COwnerDrawWidget(const QString& text, QWidget* pParent);
    ~COwnerDrawWidget() override;

    // nullptr hands drawing back to the widget; a previous owner is told it lost the widget.
    void SetOwner(COwnerDraw* pOwner);
    // The object that draws the button; null while it draws itself.
    COwnerDraw* Owner() const { return m_pOwner; }
    // kOds* bits of the button as it stands now.
    unsigned ItemState() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    COwnerDraw* m_pOwner = nullptr;
};
