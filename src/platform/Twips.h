#pragma once
// Positions and sizes in twips, the unit the windows are laid out in
// (15 twips to a pixel at 96 dpi).

#include <QRect>

class QWidget;

namespace vb {

inline constexpr double TwipsPerPixel = 15.0;

inline int TwipsToPixels(double twips) {
    return static_cast<int>(twips / TwipsPerPixel + 0.5);
}
inline double PixelsToTwips(int pixels) {
    return pixels * TwipsPerPixel;
}

// Places a control at a position and size given in twips inside its container.
void PlaceTwips(QWidget* control, double left, double top, double width, double height);

} // namespace vb
