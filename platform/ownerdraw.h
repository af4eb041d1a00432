// COwnerDraw: what an owner-drawn push button's widget asks of the object that draws it.
// COwnerDrawButton implements it, and the widget knows its owner by this alone.
#pragma once

#include "platform/wintypes.h"

class COwnerDraw {
public:
    // Paints the whole button, given its rectangle and its kOds* state.
    virtual void DrawItem(const DrawItemRecord& item) = 0;
    // The widget goes away, or draws itself again: the owner must not touch it any more.
    virtual void ReleaseWidget() = 0;

protected:
    ~COwnerDraw() = default;
};
