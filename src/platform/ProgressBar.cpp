#include "ProgressBar.h"

#include "VbError.h"

#include <algorithm>

namespace vb {

ProgressBar::ProgressBar(QWidget* parent, const QString& name) : QProgressBar(parent) {
    setObjectName(name);
    // The platform's bar shows no percentage.
    setTextVisible(false);
    Show();
}

void ProgressBar::setMin(int min) {
    if (min > max_) Raise(ErrNo::InvalidPropertyValue);
    min_ = min;
    value_ = std::max(value_, min_);
    Show();
}

void ProgressBar::setMax(int max) {
    if (max < min_) Raise(ErrNo::InvalidPropertyValue);
    max_ = max;
    value_ = std::min(value_, max_);
    Show();
}

void ProgressBar::setValue(int value) {
    if (value < min_ || value > max_) Raise(ErrNo::InvalidPropertyValue);
    value_ = value;
    Show();
}

void ProgressBar::Show() {
    // Qt draws a range of nothing as its busy animation: an empty range is an empty bar.
    if (min_ == max_) {
        QProgressBar::setRange(0, 1);
        QProgressBar::setValue(0);
        return;
    }
    QProgressBar::setRange(min_, max_);
    QProgressBar::setValue(value_);
}

} // namespace vb
