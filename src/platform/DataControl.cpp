#include "DataControl.h"

namespace vb {

DataControl::DataControl(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    hide();
}

} // namespace vb
