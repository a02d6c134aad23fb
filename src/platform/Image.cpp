#include "Image.h"

namespace vb {

Image::Image(QWidget* parent, const QString& name) : QLabel(parent) {
    setObjectName(name);
    // QLabel scales a stretched picture smoothly.
    setScaledContents(true);
}

void Image::setPicture(const QPixmap& picture) {
    picture_ = picture;
    setPixmap(picture);
}

void Image::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    emit Click();
}

} // namespace vb
