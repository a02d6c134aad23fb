#pragma once
// The progress bar: Min, Max and Value, shown as a bar that fills from Min to
// Max. When Min equals Max the bar stays empty (Qt would show its busy
// animation instead). A Value outside Min..Max raises 380, as does a Min
// above Max.

#include "Control.h"

#include <QProgressBar>

namespace vb {

class ProgressBar : public QProgressBar, public Control {
    Q_OBJECT
public:
    ProgressBar(QWidget* parent, const QString& name);

    QString TypeName() const override { return QStringLiteral("PROGRESSBAR"); }
    QWidget* Widget() override { return this; }

    bool Visible() const { return !isHidden(); }
    void setVisible(bool visible) override { QProgressBar::setVisible(visible); }

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Value() const { return value_; }
    void setMin(int min);
    void setMax(int max);
    void setValue(int value);

private:
    void Show();

    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
};

} // namespace vb
