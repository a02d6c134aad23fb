/*
 * Turns a colour number into a QColor: with the high bit set, the low byte picks a colour from the
 * application's current palette; otherwise the three low bytes are the colour itself.
 */
#include "VbColor.h"

#include <QApplication>
#include <QPalette>

namespace vb {

QColor ToQColor(long vbColor) {
    if (vbColor & 0x80000000L) {
        const QPalette palette = QApplication::palette();
        switch (vbColor & 0xFF) {
        case 0x05:
            return palette.color(QPalette::Base);
        case 0x08:
            return palette.color(QPalette::Text);
        case 0x0F:
            return palette.color(QPalette::Button);
        default: // the scroll bars and anything else: the neutral face colour
            return palette.color(QPalette::Window);
        }
    }
    // Red is the lowest byte: 0x0000FF gives (255, 0, 0).
    return QColor(static_cast<int>(vbColor & 0xFF), static_cast<int>((vbColor >> 8) & 0xFF),
                  static_cast<int>((vbColor >> 16) & 0xFF));
}

} // namespace vb
