#include "platform/dc.h"

#include <QPainter>
#include <QString>
#include <cstdlib>

namespace {

QColor ToQColor(COLORREF colour) {
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

QRect ToQRect(const CRect& rc) {
    return QRect(rc.left, rc.top, rc.Width(), rc.Height());
}

constexpr int kTextFlags = Qt::AlignCenter | Qt::TextSingleLine;

}  // namespace

CDC::CDC(QPainter* pPainter) : m_pPainter(pPainter) {}

void CDC::FillSolidRect(const CRect& rc, COLORREF colour) {
    if (rc.Width() <= 0 || rc.Height() <= 0) {
        return;
    }
    m_pPainter->fillRect(ToQRect(rc), ToQColor(colour));
}

// Integer line stepping over all octants, pixel by pixel, so that horizontal, vertical and
// slanted lines all stop one pixel short of (x2, y2) as the console's frames expect; a line
// whose ends coincide paints nothing.
void CDC::Line(int x1, int y1, int x2, int y2, COLORREF colour) {
    const QColor c = ToQColor(colour);
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    while (x != x2 || y != y2) {
        m_pPainter->fillRect(x, y, 1, 1, c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

COLORREF CDC::SetTextColour(COLORREF colour) {
    const COLORREF previous = m_clrText;
    m_clrText = colour;
    return previous;
}

void CDC::SetTransparentBackground() {
    m_bTransparent = true;
}

// Until SetTransparentBackground, text stands on a white box (the surface's default
// background colour), as on the original platform.
void CDC::DrawCentredText(const std::string& text, const CRect& rc) {
    const QRect r = ToQRect(rc);
    const QString s = QString::fromStdString(text);
    if (!m_bTransparent) {
        m_pPainter->fillRect(m_pPainter->boundingRect(r, kTextFlags, s) & r, Qt::white);
    }
    m_pPainter->save();
    m_pPainter->setPen(ToQColor(m_clrText));
    m_pPainter->drawText(r, kTextFlags, s);
    m_pPainter->restore();
}

// Inverts every other pixel of the rectangle's edge (those an even number of steps from
// the top-left corner), each pixel once: inverting twice would undo the mark, and
// inverting keeps it visible on any background colour.
void CDC::DrawFocusRect(const CRect& rc) {
    if (rc.Width() <= 0 || rc.Height() <= 0) {
        return;
    }
    m_pPainter->save();
    m_pPainter->setCompositionMode(QPainter::RasterOp_NotDestination);
    const auto dot = [&](int x, int y) {
        if (((x - rc.left) + (y - rc.top)) % 2 == 0) {
            m_pPainter->fillRect(x, y, 1, 1, Qt::black);
        }
    };
    for (int x = rc.left; x < rc.right; ++x) {
        dot(x, rc.top);
        if (rc.bottom - 1 > rc.top) {
            dot(x, rc.bottom - 1);
        }
    }
    for (int y = rc.top + 1; y < rc.bottom - 1; ++y) {
        dot(rc.left, y);
        if (rc.right - 1 > rc.left) {
            dot(rc.right - 1, y);
        }
    }
    m_pPainter->restore();
}
