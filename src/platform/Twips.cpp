/*
 * Sets a widget's geometry from twips, rounding each value by itself: 100 twips become 7 pixels.
 */
#include "Twips.h"

#include <QWidget>

namespace vb {

void PlaceTwips(QWidget* control, double left, double top, double width, double height) {
    control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                         TwipsToPixels(height));
}

} // namespace vb
