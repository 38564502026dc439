#include "artwork.h"

#include "posterart.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace packgen {

namespace {

int g_drawingScale = 1;

// A picture of `size` pixels at the current drawing scale: the device pixel ratio makes a painter on
// it draw the same figure in the same coordinates with that many times the pixels across.
QImage canvas(QSize size, const QColor& fill) {
    QImage image(size * g_drawingScale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(g_drawingScale);
    image.fill(fill);
    image.setDotsPerMeterX(3780); // 96 dpi, so every file states the same resolution
    image.setDotsPerMeterY(3780);
    return image;
}

QFont font(const char* family, int pixelSize, int weight = QFont::Bold) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

struct TreeSquare {
    QPolygonF corners;
    int depth;
};

// A Pythagoras tree: on the top of each square stand two smaller squares whose bases form a right
// angle, the left one leaning `angle(depth)` degrees. Model coordinates with y upwards.
void growTree(std::vector<TreeSquare>& out, QPointF p0, QPointF p1, int depth, int maxDepth,
              double (*angle)(int)) {
    const QPointF base = p1 - p0;
    const QPointF up(-base.y(), base.x());
    const QPointF p2 = p1 + up, p3 = p0 + up;
    QPolygonF corners;
    corners << p0 << p1 << p2 << p3;
    out.push_back({corners, depth});
    if (depth == maxDepth)
        return;
    const double a = angle(depth) * std::numbers::pi / 180;
    // The apex of the right-angled triangle on the top side, seen from its left end.
    const QPointF along = (p2 - p3) * std::cos(a);
    const QPointF apex = p3 + QPointF(along.x() * std::cos(a) - along.y() * std::sin(a),
                                      along.x() * std::sin(a) + along.y() * std::cos(a));
    growTree(out, p3, apex, depth + 1, maxDepth, angle);
    growTree(out, apex, p2, depth + 1, maxDepth, angle);
}

struct TreeStyle {
    double (*angle)(int depth);
    int depth;
    int trunk; // squares stacked under the first fork, so the tree fills the tall picture
    QColor wood, crown;
};

// One tree per menu, each with its own rule for the angle at the forks.
const std::array<TreeStyle, 5> kTreeStyles = {{
    {[](int) { return 45.0; }, 10, 2, QColor(121, 85, 61), QColor(110, 200, 90)},
    {[](int) { return 30.0; }, 11, 1, QColor(110, 70, 45), QColor(255, 140, 40)},
    {[](int d) { return d % 2 ? 60.0 : 30.0; }, 11, 2, QColor(90, 70, 60), QColor(64, 224, 208)},
    {[](int) { return 53.13; }, 11, 1, QColor(80, 50, 60), QColor(255, 160, 200)}, // a 3-4-5 triangle
    {[](int d) { return 40.0 + 2.5 * d; }, 11, 2, QColor(120, 90, 50), QColor(250, 215, 80)},
}};

// The tree stands in the main menu's 4335 x 5655 box at 1920, 1560 (twips), behind the menu buttons.
// The five plates (Image4, 1605 x 510 at 510, 1455 and every 795 below) reach over its left edge,
// and the two logos under the last one (Image2(2) and Image2(1), 1860 wide at 1650, from 5460 to
// 6105 + 930) over its bottom left corner. Each box in the tree box's own twips, from its left edge
// across and top to bottom:
struct Covered {
    double right, top, bottom;
};
constexpr double kTreeBoxWidth = 4335;
constexpr std::array<Covered, 6> kTreeCovered = [] {
    std::array<Covered, 6> out{};
    for (int i = 0; i < 5; ++i)
        out[std::size_t(i)] = {510 + 1605 - 1920, 1455 + 795.0 * i - 1560, 1455 + 795.0 * i + 510 - 1560};
    out[5] = {1650 + 1860 - 1920, 5460 - 1560, 6105 + 930 - 1560};
    return out;
}();

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

DrawingScale::DrawingScale(int factor) : m_previous(std::exchange(g_drawingScale, factor)) {}

DrawingScale::~DrawingScale() {
    g_drawingScale = m_previous;
}

QImage posterPicture(int number, QSize size) {
    QImage image = canvas(size, Qt::white);
    QPainter p(&image);
    drawPoster(p, number, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QImage openingPicture(QSize size) {
    // Nine of the posters in a three by three mosaic on the title frame's navy.
    QImage image = canvas(size, kNavy);
    QPainter p(&image);
    static constexpr std::array<int, 9> shown = {5, 14, 24, 6, 12, 19, 9, 10, 18};
    const double gap = 3, cell = (size.width() - 4 * gap) / 3.0, rowCell = (size.height() - 4 * gap) / 3.0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const double x = gap + double(i % 3) * (cell + gap), y = gap + double(i / 3) * (rowCell + gap);
        drawPoster(p, shown[i], QRectF(x, y, cell, rowCell));
    }
    return image;
}

QImage publisherLogo(QSize size) {
    QImage image = canvas(size, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold(214, 168, 32);
    // A tessellation of small squares with a T picked out in gold.
    const int n = 5;
    const double gap = 2, cell = std::floor((size.width() - 12 - (n - 1) * gap) / n);
    const double block = n * cell + (n - 1) * gap, x0 = (size.width() - block) / 2, y0 = 6;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool t = y == 0 || x == n / 2;
            p.fillRect(QRectF(x0 + x * (cell + gap), y0 + y * (cell + gap), cell, cell),
                       t ? gold : ((x + y) % 2 ? kNavy : kNavy.lighter(150)));
        }
    p.setPen(kNavy);
    p.setFont(font("Liberation Sans", 12));
    const double textTop = y0 + block + 4;
    p.drawText(QRectF(0, textTop, size.width(), 16), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Tessellon"));
    p.fillRect(QRectF(10, textTop + 18, size.width() - 20, 1.5), gold);
    p.setPen(QColor(90, 90, 90));
    p.setFont(font("Liberation Sans", 8, QFont::Normal));
    p.drawText(QRectF(0, textTop + 20, size.width(), 12), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("publishing"));
    return image;
}

QImage partnerLogo(QSize size) {
    QImage image = canvas(size, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor wine(139, 30, 63), gold(232, 180, 40);
    // A square holding a quarter circle with a tail: a Q made of a square.
    const double s = std::min(size.height() - 16.0, size.width() * 0.3), x0 = 6, y0 = (size.height() - s) / 2;
    p.fillRect(QRectF(x0, y0, s, s), wine);
    QPainterPath quarter;
    quarter.moveTo(x0, y0 + s);
    quarter.arcTo(QRectF(x0 - s, y0, 2 * s, 2 * s), 0, 90);
    quarter.closeSubpath();
    p.fillPath(quarter, gold);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x0 + s * 0.6, y0 + s * 0.6), QPointF(x0 + s * 0.9, y0 + s * 0.9));
    const QRectF text(x0 + s + 3, 6, size.width() - (x0 + s + 5), size.height() - 22);
    p.setPen(wine);
    p.setFont(font("Liberation Serif", 19));
    p.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Quorlin"));
    p.setPen(QColor(80, 80, 80));
    p.setFont(font("Liberation Sans", 9, QFont::Normal));
    p.drawText(QRectF(text.left(), text.bottom(), text.width(), 12), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("maths posters"));
    return image;
}

QImage institutionLogo(QSize size) {
    const QColor green(27, 77, 62);
    QImage image = canvas(size, green);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A small shield with a square on it, then the name.
    const double h = size.height() - 8, w = h * 0.8, x0 = 6, y0 = 4;
    QPainterPath shield;
    shield.moveTo(x0, y0);
    shield.lineTo(x0 + w, y0);
    shield.lineTo(x0 + w, y0 + h * 0.55);
    shield.quadTo(x0 + w, y0 + h * 0.85, x0 + w / 2, y0 + h);
    shield.quadTo(x0, y0 + h * 0.85, x0, y0 + h * 0.55);
    shield.closeSubpath();
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(QColor(200, 160, 40));
    p.drawPath(shield);
    p.fillRect(QRectF(x0 + w * 0.28, y0 + h * 0.22, w * 0.44, w * 0.44), green);
    QFont f = font("Liberation Serif", 16);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(x0 + w + 4, 0, size.width() - (x0 + w + 6), size.height()),
               Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("ALDWICK"));
    return image;
}

QImage menuPlate(QSize size) {
    // Dark, so that the menu captions in yellow and in white both stand out on it.
    QImage image = canvas(size, Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, QColor(32, 38, 72));
    shade.setColorAt(0.5, QColor(14, 18, 40));
    shade.setColorAt(1, QColor(6, 8, 18));
    p.fillRect(image.rect(), shade);
    p.setPen(QPen(QColor(201, 162, 39), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 1.5, size.width() - 3, size.height() - 3), 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawLine(QPointF(6, 3.5), QPointF(size.width() - 6, 3.5));
    return image;
}

QImage treePicture(int menu, QSize size) {
    const TreeStyle& style = kTreeStyles[std::size_t((menu - 1) % 5)];
    std::vector<TreeSquare> crown;
    growTree(crown, QPointF(0, 0), QPointF(1, 0), 0, style.depth, style.angle);
    const double margin = 6, gap = 4;
    const double baseline = size.height() - margin;
    const double twip = size.width() / kTreeBoxWidth;

    // The tree is drawn clear of the plates and the logos, so that no branch looks cut off by them: at the
    // largest scale that fits the picture and lets every square that reaches a covered height start right of
    // the covering box, shifted as close to the centre as that allows. A longer trunk lifts a crown that
    // would hang into the corner.
    struct Layout {
        int trunk = 0;
        double scale = 0, dx = 0;
        QRectF bounds;
    };
    std::vector<QRectF> crownBoxes;
    crownBoxes.reserve(crown.size());
    for (const TreeSquare& s : crown)
        crownBoxes.push_back(s.corners.boundingRect());
    auto fit = [&](int trunk) {
        Layout out{.trunk = trunk};
        QRectF bounds(0, -trunk, 1, trunk); // y upwards: the trunk stands under the first fork
        for (const QRectF& b : crownBoxes)
            bounds = bounds.united(b);
        out.bounds = bounds;
        double scale = std::min((size.width() - 2 * margin) / bounds.width(),
                                (size.height() - 2 * margin) / bounds.height());
        auto below = [&](double y) { return baseline - (y - bounds.top()) * scale; }; // y flips to point down
        for (; scale > 0; scale *= 0.995) {
            double lowest = margin - bounds.left() * scale;
            auto clear = [&](const QRectF& b) {
                const double top = below(b.bottom()), bottom = below(b.top());
                for (const Covered& c : kTreeCovered)
                    if (bottom > c.top * twip - gap && top < c.bottom * twip + gap)
                        lowest = std::max(lowest, c.right * twip + gap - b.left() * scale);
            };
            clear(QRectF(0, -trunk, 1, trunk));
            for (const QRectF& b : crownBoxes)
                clear(b);
            const double highest = size.width() - margin - bounds.right() * scale;
            if (lowest <= highest) {
                out.scale = scale;
                out.dx = std::clamp(size.width() / 2.0 - bounds.center().x() * scale, lowest, highest);
                return out;
            }
        }
        return out;
    };
    Layout best = fit(style.trunk);
    for (int trunk = style.trunk + 1; trunk <= style.trunk + 4; ++trunk)
        if (const Layout l = fit(trunk); l.scale > best.scale * 1.01)
            best = l;

    std::vector<TreeSquare> squares;
    for (int k = 0; k < best.trunk; ++k) {
        QPolygonF corners;
        corners << QPointF(0, -k - 1) << QPointF(1, -k - 1) << QPointF(1, -k) << QPointF(0, -k);
        squares.push_back({corners, 0});
    }
    squares.insert(squares.end(), crown.begin(), crown.end());

    QImage image = canvas(size, kNavy);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const TreeSquare& s : squares) {
        QPolygonF poly;
        for (QPointF q : s.corners)
            poly << QPointF(best.dx + q.x() * best.scale,
                            baseline - (q.y() - best.bounds.top()) * best.scale);
        const double t = double(s.depth) / style.depth;
        const QColor colour = mix(style.wood, style.crown, std::pow(t, 0.8));
        p.setBrush(colour);
        p.setPen(s.depth < 5 ? QPen(colour.darker(140), 1) : Qt::NoPen);
        p.drawPolygon(poly);
    }
    return image;
}

QImage bookIcon(int side) {
    QImage image = canvas(QSize(side, side), Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);
    const QColor cover(30, 80, 170), edge(20, 30, 60);
    QPolygonF back;
    back << QPointF(1.5, 8) << QPointF(16, 11) << QPointF(30.5, 8) << QPointF(30.5, 27) << QPointF(16, 30)
         << QPointF(1.5, 27);
    p.setPen(QPen(edge, 1));
    p.setBrush(cover);
    p.drawPolygon(back);
    QPolygonF left, right;
    left << QPointF(3, 5) << QPointF(16, 8.5) << QPointF(16, 27.5) << QPointF(3, 24);
    right << QPointF(16, 8.5) << QPointF(29, 5) << QPointF(29, 24) << QPointF(16, 27.5);
    p.setBrush(QColor(255, 252, 240));
    p.drawPolygon(left);
    p.drawPolygon(right);
    p.setPen(QPen(QColor(120, 130, 160), 0.8));
    for (int k = 0; k < 5; ++k) {
        const double y = 10 + 3.0 * k;
        p.drawLine(QPointF(5.5, y - 1.6), QPointF(13.5, y + 0.6));
        p.drawLine(QPointF(18.5, y + 0.6), QPointF(26.5, y - 1.6));
    }
    return image;
}

QImage printerIcon(int side) {
    QImage image = canvas(QSize(side, side), Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);
    const QPen outline(QColor(40, 40, 50), 1);
    p.setPen(outline);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 2.5, 15, 12)); // the sheet going in
    p.setPen(QPen(QColor(110, 110, 140), 0.8));
    for (int k = 0; k < 3; ++k)
        p.drawLine(QPointF(11, 5.5 + 2.5 * k), QPointF(21, 5.5 + 2.5 * k));
    p.setPen(outline);
    QLinearGradient body(0, 12, 0, 25);
    body.setColorAt(0, QColor(200, 204, 212));
    body.setColorAt(1, QColor(130, 136, 150));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2.5, 12.5, 27, 12), 2, 2);
    p.setBrush(QColor(60, 64, 76));
    p.drawRect(QRectF(7.5, 20.5, 17, 2)); // the slot
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 22.5, 15, 7)); // the sheet coming out
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 70));
    p.drawEllipse(QPointF(25.5, 16), 1.4, 1.4);
    return image;
}

Cursor handCursor(int side) {
    QImage image = canvas(QSize(side, side), Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);
    // The pointing finger stands up from the left of the hand; its tip is the hot spot.
    const double fingerLeft = 9, fingerWidth = 5, tipTop = 1;
    QPainterPath hand;
    hand.addRoundedRect(QRectF(fingerLeft, tipTop, fingerWidth, 17), 2.5, 2.5);
    hand.addRoundedRect(QRectF(fingerLeft + 4.5, 10, 4.5, 9), 2.2, 2.2);
    hand.addRoundedRect(QRectF(fingerLeft + 8.5, 11, 4.5, 8), 2.2, 2.2);
    hand.addRoundedRect(QRectF(fingerLeft + 12.5, 12.5, 4, 7), 2, 2);
    QPainterPath palm;
    palm.moveTo(fingerLeft, 15);
    palm.lineTo(fingerLeft + 16.5, 15);
    palm.lineTo(fingerLeft + 16.5, 23);
    palm.quadTo(fingerLeft + 16, 29, fingerLeft + 11, 30.5);
    palm.lineTo(fingerLeft + 4, 30.5);
    palm.quadTo(fingerLeft + 1, 27, 3.5, 20.5); // the thumb folds in from the left
    palm.quadTo(2, 17.5, 4.5, 17);
    palm.quadTo(6.5, 17, fingerLeft, 20);
    palm.closeSubpath();
    hand = hand.united(palm).simplified();
    p.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(QColor(0, 0, 0, 150), 0.7));
    for (double x : {fingerLeft + 4.5, fingerLeft + 8.7, fingerLeft + 12.7})
        p.drawLine(QPointF(x, 16), QPointF(x, 19));
    p.end();
    const double scale = side / 32.0;
    return {image, QPoint(int((fingerLeft + fingerWidth / 2) * scale), int(tipTop * scale))};
}

} // namespace packgen
