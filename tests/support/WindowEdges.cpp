/*
 * Compares each visible control's rectangle with its direct parent's, both in the parent's
 * coordinates.
 */
#include "WindowEdges.h"

#include "platform/Control.h"
#include "platform/Form.h"

#include <QWidget>

namespace tarnwick::test {

QStringList ControlsCutAtTheEdge(const vb::Form& form) {
    QStringList cut;
    for (vb::Control* control : form.Controls()) {
        QWidget* widget = control->Widget();
        // Also false when a parent is hidden or the window is not yet shown.
        if (!widget->isVisible()) continue;
        const QWidget* container = widget->parentWidget();
        const QRect inSight = container->rect();
        const QRect placed = widget->geometry();
        // In a container 100 wide, x 80 with width 20 is whole, x 90 is cut and x 100 is out of
        // sight.
        if (!placed.intersects(inSight) || inSight.contains(placed)) continue;
        cut << QStringLiteral("%1 (%2, %3, %4, %5 in %6 x %7)")
                   .arg(control->Name())
                   .arg(placed.x())
                   .arg(placed.y())
                   .arg(placed.width())
                   .arg(placed.height())
                   .arg(inSight.width())
                   .arg(inSight.height());
    }
    return cut;
}

} // namespace tarnwick::test
