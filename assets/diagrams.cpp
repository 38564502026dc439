#include "diagrams.h"

#include "baravelle.h"
#include "posterart.h"
#include "sunflower.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace packgen {

namespace {

QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

// A length of a diagram drawn at `scale` times its size, in whole pixels.
int scaled(int pixels, double scale) {
    return int(std::lround(pixels * scale));
}

QFont diagramFont(const char* family, int pixelSize, bool italic = false) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixelSize);
    f.setBold(true);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double degreesOf(QPointF v) {
    return std::atan2(v.y(), v.x()) * 180 / std::numbers::pi;
}

QPointF along(QPointF from, double degrees, double distance) {
    const double r = degrees * std::numbers::pi / 180;
    return from + QPointF(std::cos(r), std::sin(r)) * distance;
}

// A figure of the Baravelle page: a white square of `side` pixels, drawn in black lines by `draw`
// within a margin `m` round a square of side `s`.
QImage squareFigure(int side, const std::function<void(QPainter&, double m, double s)>& draw) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double m = side * 0.08, s = side - 2 * m;
    p.setPen(QPen(Qt::black, std::max(1.0, side / 120.0)));
    draw(p, m, s);
    p.end();
    return image;
}

} // namespace

QImage foldingFigure(int side) {
    return squareFigure(side, [side](QPainter& p, double m, double s) {
        p.drawRect(QRectF(m, m, s, s));
        p.drawLine(QPointF(m + s / 2, m), QPointF(m + s / 2, m + s)); // lines of symmetry
        p.drawLine(QPointF(m, m + s / 2), QPointF(m + s, m + s / 2));
        p.drawLine(QPointF(m, m), QPointF(m + s, m + s)); // diagonals
        p.drawLine(QPointF(m + s, m), QPointF(m, m + s));
        QPolygonF folded; // the square that folding the corners in makes
        folded << QPointF(m + s / 2, m) << QPointF(m + s, m + s / 2) << QPointF(m + s / 2, m + s)
               << QPointF(m, m + s / 2);
        p.setPen(QPen(QColor(0, 0, 255), std::max(1.5, side / 80.0)));
        p.drawPolygon(folded);
    });
}

QImage nestedFigure(int side) {
    return squareFigure(side, [](QPainter& p, double m, double s) {
        const std::vector<QPolygonF> squares = baravelle::squares();
        for (std::size_t i = 0; i < 4; ++i) {
            QPolygonF poly;
            for (QPointF q : squares[i])
                poly << QPointF(m + q.x() * s, m + q.y() * s);
            p.drawPolygon(poly);
        }
    });
}

QImage arrowheadDiagram(double scale) {
    using namespace sunflower;
    constexpr int kWidth = 1700, kHeight = 1150;
    QImage image = blank(scaled(kWidth, scale), scaled(kHeight, scale));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (scale != 1)
        p.scale(scale, scale);

    // The arrowhead between the first two squares of the outer ring, its tip turned to point up,
    // in the middle across and a little below the top, so that the gap outside the flower shows
    // above the tip.
    const QPolygonF arrow = arrowhead(0, 0);
    QTransform turned;
    turned.scale(4000, 4000);
    turned.rotate(-90 - degreesOf(arrow[0]));
    const QRectF box = turned.map(arrow).boundingRect();
    const QTransform toImage =
        turned * QTransform::fromTranslate(kWidth / 2.0 - box.center().x(), 100 - box.top());

    // Outside the flower a pale sky, as on the poster; the squares around the arrowhead pale gold.
    p.fillRect(QRect(0, 0, kWidth, kHeight), QColor(226, 238, 250));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(toImage.map(QPointF(0, 0)), 4000.0, 4000.0); // the flower's disc, radius 1
    p.setPen(QPen(QColor(150, 105, 20), 4));
    for (const Square& sq : squares())
        if (sq.ring <= 2) {
            p.setBrush(sq.index % 2 ? QColor(253, 230, 160) : QColor(250, 210, 150));
            p.drawPolygon(toImage.map(sq.corners));
        }
    const QPolygonF shown = toImage.map(arrow);
    QPen outline(Qt::black, 7);
    outline.setJoinStyle(Qt::MiterJoin);
    p.setPen(outline);
    p.setBrush(Qt::white);
    p.drawPolygon(shown);

    // Each angle marked by an arc inside the arrowhead and lettered a to d, in the polygon's order.
    const std::array<double, 4> interior = {angles().arrowTip, angles().arrowSide, angles().arrowReflex,
                                            angles().arrowSide};
    struct Mark {
        double arc, letter; // distances from the corner, in pixels
        double towards;     // where along the angle the letter sits, 0 to 1
    };
    const std::array<Mark, 4> marks = {{{80, 150, 0.5}, {200, 380, 0.5}, {50, 110, 0.25}, {200, 380, 0.5}}};
    p.setFont(diagramFont("Liberation Serif", 80, true));
    for (std::size_t i = 0; i < 4; ++i) {
        const QPointF at = shown[qsizetype(i)];
        const double from = degreesOf(shown[qsizetype((i + 3) % 4)] - at);
        const double to = degreesOf(shown[qsizetype((i + 1) % 4)] - at);
        // Sweep from one side to the other through the inside of the arrowhead.
        const double ccw = std::fmod(to - from + 720.0, 360.0);
        const double sweep = std::abs(ccw - interior[i]) < 1e-6 ? ccw : ccw - 360.0;
        QPainterPath arc;
        constexpr int kSteps = 48;
        for (int k = 0; k <= kSteps; ++k) {
            const QPointF q = along(at, from + sweep * k / kSteps, marks[i].arc);
            k == 0 ? arc.moveTo(q) : arc.lineTo(q);
        }
        p.setPen(QPen(Qt::black, 4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        const QPointF centre = along(at, from + sweep * marks[i].towards, marks[i].letter);
        p.setPen(Qt::black);
        p.drawText(QRectF(centre - QPointF(50, 50), QSizeF(100, 100)), Qt::AlignCenter,
                   QString(QChar(char16_t(u'a' + i))));
    }
    return image;
}

QImage arrowheadDiagram() {
    return arrowheadDiagram(1);
}

QImage nestedSquaresTemplate(double scale) {
    constexpr int kWidth = 1800, kHeight = 1200;
    QImage image = blank(scaled(kWidth, scale), scaled(kHeight, scale));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (scale != 1)
        p.scale(scale, scale);
    const std::vector<QPolygonF> nested = baravelle::squares();
    auto placed = [](const QPolygonF& unit, QPointF corner, double side) {
        QPolygonF out;
        for (QPointF q : unit)
            out << corner + q * side;
        return out;
    };

    // The sequence as the poster page shows it, small, on the left.
    const QPointF smallCorner(70, 380);
    constexpr double kSmall = 380;
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::NoBrush);
    for (std::size_t i = 0; i < 4; ++i)
        p.drawPolygon(placed(nested[i], smallCorner, kSmall));
    p.setFont(diagramFont("Liberation Sans", 48));
    p.drawText(QRectF(smallCorner.x() - 40, smallCorner.y() + kSmall + 20, kSmall + 80, 70), Qt::AlignCenter,
               QStringLiteral("as shown"));

    // The large square to draw in: the midpoints of its sides marked, the first square dashed.
    const QPointF corner(640, 50);
    constexpr double kLarge = 1100;
    p.setPen(QPen(Qt::black, 6));
    p.drawPolygon(placed(nested[0], corner, kLarge));
    QPen dashed(QColor(90, 90, 90), 4, Qt::DashLine);
    p.setPen(dashed);
    p.drawPolygon(placed(nested[1], corner, kLarge));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (QPointF q : placed(nested[1], corner, kLarge))
        p.drawEllipse(q, 13.0, 13.0);
    return image;
}

QImage nestedSquaresTemplate() {
    return nestedSquaresTemplate(1);
}

QImage spiralTemplate() {
    constexpr int kSide = 1300;
    constexpr int kSquares = 8;
    constexpr int kShaded = 3;
    QImage image = blank(kSide, kSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double margin = 40, side = kSide - 2 * margin;
    auto placed = [&](const QPolygonF& unit) {
        QPolygonF out;
        for (QPointF q : unit)
            out << QPointF(margin, margin) + q * side;
        return out;
    };

    // The first triangles of the blue spiral, striped as on the printed poster.
    const std::vector<QPolygonF> blue = baravelle::spiral(baravelle::kBlueSpiral);
    QPainterPath shaded;
    for (int i = 0; i < kShaded; ++i)
        shaded.addPolygon(placed(blue[std::size_t(i)]));
    p.setPen(Qt::NoPen);
    p.setBrush(baravelleSpiralColour(baravelle::kBlueSpiral));
    p.drawPath(shaded);
    hatch(p, shaded, 31, 13);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 4));
    const std::vector<QPolygonF> nested = baravelle::squares();
    for (int i = 0; i < kSquares; ++i)
        p.drawPolygon(placed(nested[std::size_t(i)]));
    return image;
}

} // namespace packgen
