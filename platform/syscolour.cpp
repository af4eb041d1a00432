/*
 * Looks up a system colour as a role of the application's current Qt palette.
 */
#include <QGuiApplication>
#include <QPalette>

#include "platform/wintypes.h"

COLORREF GetSysColour(ESysColour which) {
    static constexpr struct {
        ESysColour which;
        QPalette::ColorRole role;
    } kRoles[] = {
        {ESysColour::BtnText, QPalette::ButtonText}, {ESysColour::BtnFace, QPalette::Button},
        {ESysColour::Light3D, QPalette::Midlight},   {ESysColour::BtnHighlight, QPalette::Light},
        {ESysColour::BtnShadow, QPalette::Dark},     {ESysColour::DarkShadow3D, QPalette::Shadow},
    };
    // Read on each call, so a changed palette shows at the next lookup.
    const QPalette palette = QGuiApplication::palette();
    for (const auto& entry : kRoles) {
        if (entry.which == which) {
            // The Active group is used whatever the state of the window or control.
            const QColor c = palette.color(QPalette::Active, entry.role);
            return Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                       static_cast<uint8_t>(c.blue()));
        }
    }
    // A colour without a table entry gives 0.
    return 0;
}
