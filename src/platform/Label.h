/*
 * Joins a Qt label to the Control interface, with caption and colour kept beside Qt's own text and
 * palette.
 */
#pragma once
// The label: a caption (several lines with CR LF) in a colour.

#include "Control.h"

#include <QLabel>

namespace vb {

class Label : public QLabel, public Control {
    Q_OBJECT
public:
    Label(QWidget* parent, const QString& name, const QString& caption = {});

    QString TypeName() const override { return QStringLiteral("LABEL"); }
    QWidget* Widget() override { return this; }

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    long ForeColor() const { return foreColor_; }
    void setForeColor(long vbColor);

signals:
    void Click();
    void DblClick();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // As set, with CR LF; text() holds the shown form.
    QString caption_;
    // The number as set, not read back from the palette.
    long foreColor_;
};

} // namespace vb
