#pragma once
// The picture control: a picture drawn stretched to the control's box, as the
// windows' opening and about pictures are shown.

#include "Control.h"

#include <QLabel>
#include <QPixmap>

namespace vb {

class Image : public QLabel, public Control {
    Q_OBJECT
public:
    Image(QWidget* parent, const QString& name);

    QString TypeName() const override { return QStringLiteral("IMAGE"); }
    QWidget* Widget() override { return this; }

    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace vb
