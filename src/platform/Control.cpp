/*
 * A control's name is its widget's objectName; Widget() is non-const, hence the cast.
 */
#include "Control.h"

#include <QWidget>

namespace vb {

QString Control::Name() const {
    return const_cast<Control*>(this)->Widget()->objectName();
}

} // namespace vb
