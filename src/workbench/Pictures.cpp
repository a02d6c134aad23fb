/*
 * Paints the program's pictures with QPainter at fixed pixel sizes, anew on each call. The two
 * large ones share their steps: the gradient, the motif over it, then title, accent line and text,
 * later steps covering earlier ones. The painter carries pen, brush and font from one step to the
 * next, so a step sets those it depends on. The two small ones draw straight onto a transparent
 * pixmap without these helpers.
 */
#include "Pictures.h"

#include "platform/App.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor Night(0x17, 0x32, 0x4D);
const QColor Dusk(0x2F, 0x66, 0x90);
const QColor Accent(0xF2, 0xA5, 0x41);
const QColor Mist(0xCF, 0xE0, 0xEE);
const QColor Steel(0x8F, 0xB0, 0xCC);

const QString Tagline = QStringLiteral("Market conditions for residential appraisals");

// Sizes are pixels, not points, so the text keeps its proportion to the fixed-size images whatever
// the screen's resolution.
QFont Face(int pixels, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The gradient's colours are opaque, so this also overwrites the undefined pixels of a new QImage;
// it has to be the first step.
void Background(QPainter& painter, const QRect& area) {
    QLinearGradient sky(area.topLeft(), area.bottomRight());
    sky.setColorAt(0, Night);
    sky.setColorAt(1, Dusk);
    painter.fillRect(area, sky);
}

// A row of houses under three bars with their trend: the three periods the
// market-conditions figures compare. Drawn into `area`, whose height sets the scale.
void Motif(QPainter& painter, const QRectF& area) {
    // Everything is measured in hundredths of the height, and the drawing is 100 units wide too,
    // so the area should be square: its width is not read. At 400 pixels high a unit is 4 pixels
    // and the ground lies 24 above the bottom edge.
    const double unit = area.height() / 100.0;
    const double ground = area.bottom() - 6 * unit;

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 46));
    // Left edge, width and wall height in units. Neighbours overlap by 2 or 4 units, and the
    // translucent brush makes those strips lighter.
    const double houses[][3] = {{0, 22, 20}, {20, 30, 27}, {46, 24, 21}, {66, 34, 30}};
    for (const auto& house : houses) {
        const double left = area.left() + house[0] * unit;
        const double width = house[1] * unit;
        const double wall = house[2] * unit;
        QPainterPath shape;
        shape.moveTo(left, ground);
        shape.lineTo(left, ground - wall);
        // The roof rises 45% of the width: the last house peaks at 30 + 15.3 = 45.3 units, just
        // under the bars, which start 50 units above the ground.
        shape.lineTo(left + width / 2, ground - wall - width * 0.45);
        shape.lineTo(left + width, ground - wall);
        shape.lineTo(left + width, ground);
        shape.closeSubpath();
        painter.drawPath(shape);
    }
    painter.fillRect(QRectF(area.left(), ground, 100 * unit, 1.2 * unit),
                     QColor(255, 255, 255, 90));

    const double heights[] = {20, 27, 34};
    QPolygonF trend;
    for (int period = 0; period < 3; ++period) {
        const double left = area.left() + (8 + period * 30) * unit;
        const QRectF bar(left, ground - 50 * unit - heights[period] * unit, 14 * unit,
                         heights[period] * unit);
        painter.setBrush(period == 2 ? Accent : Steel);
        painter.drawRoundedRect(bar, 1.5 * unit, 1.5 * unit);
        // The highest trend point is 50 + 34 + 7 = 91 units above the ground; its dot and outline
        // add 2.9, which just fits the 94 units available.
        trend << QPointF(bar.center().x(), bar.top() - 7 * unit);
    }
    painter.setPen(QPen(Mist, 1.4 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(trend);
    painter.setBrush(Mist);
    for (const QPointF& point : trend)
        painter.drawEllipse(point, 2.2 * unit, 2.2 * unit);
}

void Title(QPainter& painter, const QPointF& at, int size) {
    painter.setPen(Qt::white);
    painter.setFont(Face(size, true));
    painter.drawText(at, QStringLiteral("Tarnwick"));
}

void Rule(QPainter& painter, const QPointF& at, double length, double thickness) {
    painter.fillRect(QRectF(at.x(), at.y(), length, thickness), Accent);
}

} // namespace

QPixmap OpeningPicture() {
    QImage image(1398, 625, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Background(painter, image.rect());
    Motif(painter, QRectF(930, 150, 400, 400));
    Title(painter, QPointF(96, 300), 150);
    Rule(painter, QPointF(100, 345), 140, 6);
    painter.setPen(Mist);
    painter.setFont(Face(38, false));
    painter.drawText(QPointF(98, 420), Tagline);
    // The painter is ended before the image is converted, so that nothing is still drawing on it.
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap AboutPicture() {
    QImage image(900, 420, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Background(painter, image.rect());
    Motif(painter, QRectF(610, 110, 250, 250));
    Title(painter, QPointF(60, 175), 104);
    Rule(painter, QPointF(64, 208), 110, 5);
    painter.setPen(Qt::white);
    painter.setFont(Face(34, true));
    painter.drawText(QPointF(62, 268), QStringLiteral("Version %1.%2.%3")
                                           .arg(vb::App::Major())
                                           .arg(vb::App::Minor())
                                           .arg(vb::App::Revision()));
    painter.setPen(Mist);
    painter.setFont(Face(26, false));
    painter.drawText(QPointF(62, 330), Tagline);
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap CalendarIcon() {
    QPixmap icon(22, 22);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    // The half-pixel edges centre the one-pixel outline on whole pixels, which keeps it sharp
    // under antialiasing.
    painter.drawRoundedRect(QRectF(1.5, 3.5, 19, 17), 2, 2);
    painter.fillRect(QRectF(2, 4, 18, 5), QColor(200, 40, 40));
    painter.setPen(QColor(120, 120, 120));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            painter.drawPoint(QPointF(5 + column * 4, 12 + row * 3));
    return icon;
}

QPixmap DataSentPicture() {
    QPixmap picture(22, 22);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(3.5, 1.5, 14, 19));
    painter.setPen(QPen(QColor(30, 150, 60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Drawn last, because the check reaches past the sheet's right edge at 17.5 and must cover the
    // outline.
    painter.drawPolyline(QPolygonF({QPointF(6, 12), QPointF(10, 16), QPointF(19, 5)}));
    return picture;
}
