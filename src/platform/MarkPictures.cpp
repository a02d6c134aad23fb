/*
 * Paints small square pictures in code and hands them out as pixmaps. Each function keeps its
 * image in a static, painted on the first call through a shared helper that prepares the canvas,
 * and later calls only convert that image to a new pixmap.
 */
#include "MarkPictures.h"

#include <functional>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace vb {

namespace {

constexpr int Side = 16;

// Kept as images: a pixmap must not outlive the application object.
QImage Drawn(const QColor& background, const std::function<void(QPainter&)>& draw) {
    QImage picture(Side, Side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // The painter must let go of the picture before it is returned.
    painter.end();
    return picture;
}

QPen Stroke(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

QPixmap RedCross() {
    // Drawn once: a grid asks for it for every row it paints.
    static const QImage picture = Drawn(Qt::transparent, [](QPainter& painter) {
        // Round ends add half the width, 1.25, so the strokes span 2.75 to 13.25 and stay inside
        // the square.
        painter.setPen(Stroke(QColor(0xD0, 0x10, 0x10), 2.5));
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
    return QPixmap::fromImage(picture);
}

QPixmap GreenCheck() {
    static const QImage picture = Drawn(Qt::transparent, [](QPainter& painter) {
        painter.setPen(Stroke(QColor(0x10, 0x9A, 0x20), 2.5));
        QPainterPath check(QPointF(3, 8.5));
        check.lineTo(6.5, 12);
        check.lineTo(13, 4);
        painter.drawPath(check);
    });
    return QPixmap::fromImage(picture);
}

QPixmap WhiteMark() {
    static const QImage picture = Drawn(Qt::white, [](QPainter&) {});
    return QPixmap::fromImage(picture);
}

} // namespace vb
