/*
 * Shows a caption with word wrap from the top left and turns mouse releases and double clicks into
 * signals.
 */
#include "Label.h"

#include "VbColor.h"

#include <QMouseEvent>

namespace vb {

Label::Label(QWidget* parent, const QString& name, const QString& caption)
    : QLabel(parent), foreColor_(vbWindowText) {
    setObjectName(name);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCaption(caption);
}

// Caption() gives back the text as set, CR LF included; only the shown copy has bare line feeds.
void Label::setCaption(const QString& caption) {
    caption_ = caption;
    QString shown = caption;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setText(shown);
}

void Label::setForeColor(long vbColor) {
    foreColor_ = vbColor;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, ToQColor(vbColor));
    setPalette(palette);
}

// Qt sends a release before and after a double click, so Click comes both before and after
// DblClick.
void Label::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The label's own: the frame it stands in does not see it too.
    event->accept();
    emit Click();
}

void Label::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    event->accept();
    emit DblClick();
}

} // namespace vb
