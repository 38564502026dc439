/*
 * Draws the numbered posters as vector pictures with QPainter, each one by its own routine from a
 * few loops and coordinates. drawPoster is the way in: it picks the routine from a table by
 * number, scales and clips the painter to a square of 1000 by 1000 model units, and hands both to
 * the routine in a Canvas. The routines think only in model units, so the same code serves a small
 * icon and a printed page. They share the painter, whose pen and brush stay as the last call left
 * them, so a routine sets both again before it draws directly. The functions after the table let
 * other code place points, colours and stripes that match the Baravelle poster.
 */
#include "posterart.h"

#include "baravelle.h"
#include "sunflower.h"

#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <vector>

namespace packgen {

namespace {

constexpr double kSide = 1000.0; // every poster is drawn in a kSide x kSide model square
constexpr double kPi = std::numbers::pi;

// What a drawing routine gets: the painter, already mapped onto the model square, and the size of a
// device pixel in model units, for lines that must not vanish in an icon.
struct Canvas {
    QPainter& p;
    double pixel;
    // Read by baravellePoster alone, which adds stripes and colour names for print; the other
    // routines draw the same for every medium.
    Medium medium;

    double line(double width) const { return std::max(width, 0.9 * pixel); }
    QPen pen(const QColor& c, double width) const {
        QPen pen(c, line(width));
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        return pen;
    }
    void fill(const QColor& c) const { p.fillRect(QRectF(0, 0, kSide, kSide), c); }
    // `brush` may be Qt::NoBrush, for an outline alone.
    void polygon(const QPolygonF& poly, const QBrush& brush, const QColor& edge, double width) const {
        // The brush and pen set here stay on the painter afterwards. An invalid edge colour, the
        // default QColor(), means no outline, and the width is then ignored.
        p.setBrush(brush);
        if (edge.isValid())
            p.setPen(pen(edge, width));
        else
            p.setPen(Qt::NoPen);
        p.drawPolygon(poly);
    }
};

// Hue is in degrees and wraps round for values from -360 upwards, so callers can step it by a
// fixed angle without a check: 370 becomes 10 and -10 becomes 350. Saturation, value and alpha run
// from 0 to 1 and are passed on as they are.
QColor hsv(double hue, double s, double v, double alpha = 1.0) {
    return QColor::fromHsvF(float(std::fmod(hue + 360.0, 360.0) / 360.0), float(s), float(v), float(alpha));
}

QPolygonF rect(double x, double y, double w, double h) {
    return QPolygonF(QRectF(x, y, w, h));
}

// Maps points of a shape given in its own units into a box of the model square, keeping the aspect.
struct Fit {
    double scale, dx, dy;
    // Takes the smaller of the two ratios so the shape fits both ways, then lines up the centres.
    // For a 10 x 11 shape in an 880 x 880 box the ratios are 88 and 80, so the scale is 80 and the
    // spare width is shared left and right. The shape needs a width and a height above zero.
    Fit(const QRectF& shape, const QRectF& box) {
        scale = std::min(box.width() / shape.width(), box.height() / shape.height());
        dx = box.center().x() - shape.center().x() * scale;
        dy = box.center().y() - shape.center().y() * scale;
    }
    QPointF operator()(QPointF q) const { return {q.x() * scale + dx, q.y() * scale + dy}; }
    QPolygonF operator()(const QPolygonF& poly) const {
        QPolygonF out;
        for (const QPointF& q : poly)
            out << (*this)(q);
        return out;
    }
};

// ---------------------------------------------------------------------------------------------------

void kellendorp(const Canvas& c) {
    c.fill(QColor(251, 246, 233));
    // Five steps of 160 from 100 end at 900, which leaves an equal margin on both sides.
    const double step = 160, origin = 100;
    auto at = [&](double x, double y) { return QPointF(origin + x * step, origin + y * step); };
    auto square = [&](std::initializer_list<QPointF> grid) {
        QPolygonF poly;
        for (QPointF g : grid)
            poly << at(g.x(), g.y());
        return poly;
    };
    c.polygon(square({{0, 0}, {5, 0}, {5, 5}, {0, 5}}), QColor(178, 213, 240), QColor(31, 58, 120), 10);
    // Tilted squares with their corners on grid points: the side here runs 3 across and 2 down, so
    // the area is 9 + 4 = 13, and the next one's runs 4 and 1, so 17. Both are partly transparent
    // to let the 5 x 5 square and each other show through.
    c.polygon(square({{2, 0}, {5, 2}, {3, 5}, {0, 3}}), QColor(244, 162, 97, 170), QColor(180, 80, 20), 8);
    c.polygon(square({{1, 0}, {5, 1}, {4, 5}, {0, 4}}), QColor(255, 214, 10, 150), QColor(160, 120, 0), 8);
    c.polygon(square({{2, 2}, {3, 2}, {3, 3}, {2, 3}}), QColor(214, 40, 40), QColor(120, 10, 10), 6);
    // The last polygon left its red outline pen on the painter; without this the dots would be
    // outlined too.
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(25, 25, 60));
    for (int y = 0; y <= 5; ++y)
        for (int x = 0; x <= 5; ++x)
            c.p.drawEllipse(at(x, y), c.line(16), c.line(16));
}

// Tries each number from 1 to n, which is quick enough for the products up to 100 used here. For
// 12 it counts 1, 2, 3, 4, 6 and 12 and returns 6.
int divisorCount(int n) {
    int count = 0;
    for (int d = 1; d <= n; ++d)
        count += n % d == 0;
    return count;
}

void factorSquares(const Canvas& c) {
    c.fill(Qt::white);
    constexpr int n = 10;
    const double cell = 90, origin = 50;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            // 1 factor (pale) to 12 (deep red): the most any product in the square has.
            const double t = (divisorCount(i * j) - 1) / 11.0;
            // The cell in row i and column j stands for the product i * j. 8 x 9 = 72 has 12
            // factors, so t is 1 and the cell gets hue 0 at full depth; 1 x 1 gives t = 0 and a
            // pale hue 50.
            c.polygon(rect(origin + (j - 1) * cell, origin + (i - 1) * cell, cell, cell),
                      hsv(50 - 50 * t, 0.15 + 0.8 * t, 1.0 - 0.35 * t), QColor(120, 120, 120), 2);
        }
    // A second pass frames the square numbers on the diagonal, so that cells drawn later can't
    // cover the frames. Inset by 6 with a pen 9 wide, a frame stays 1.5 units inside its cell.
    for (int i = 1; i <= n; ++i)
        c.polygon(rect(origin + (i - 1) * cell + 6, origin + (i - 1) * cell + 6, cell - 12, cell - 12),
                  Qt::NoBrush, QColor(30, 60, 150), 9);
}

void squareLegs(const Canvas& c) {
    c.fill(QColor(245, 250, 255));
    // A 3-4-5 triangle with y upwards: A = (0,0), B = (4,0), C = (0,3).
    const Fit fit(QRectF(-3, -7, 10, 11), QRectF(60, 60, 880, 880));
    // Negates y because the figure is worked out with y upwards and the painter has y downwards.
    // The box given to Fit is flipped in the same way: the figure reaches from y = -4 to 7, which
    // becomes -7 to 4.
    auto up = [&](double x, double y) { return fit(QPointF(x, -y)); };
    // Draws an n x n square with one corner at o and its first side along u, then n - 1 white
    // lines each way to show the unit squares. u must have length 1, as (0.8, -0.6) does, or the
    // side would not be n.
    auto gridSquare = [&](QPointF o, QPointF u, int n, const QColor& fill) {
        const QPointF v(-u.y(), u.x()); // u turned a quarter anticlockwise: the square lies to its left
        QPolygonF poly;
        poly << up(o.x(), o.y()) << up(o.x() + n * u.x(), o.y() + n * u.y())
             << up(o.x() + n * (u.x() + v.x()), o.y() + n * (u.y() + v.y()))
             << up(o.x() + n * v.x(), o.y() + n * v.y());
        c.polygon(poly, fill, QColor(40, 40, 40), 5);
        c.p.setPen(c.pen(QColor(255, 255, 255, 200), 2.5));
        for (int k = 1; k < n; ++k) {
            c.p.drawLine(up(o.x() + k * u.x(), o.y() + k * u.y()),
                         up(o.x() + k * u.x() + n * v.x(), o.y() + k * u.y() + n * v.y()));
            c.p.drawLine(up(o.x() + k * v.x(), o.y() + k * v.y()),
                         up(o.x() + k * v.x() + n * u.x(), o.y() + k * v.y() + n * u.y()));
        }
    };
    gridSquare({0, 0}, {0, -1}, 4, QColor(66, 135, 245));    // below AB: 16
    gridSquare({0, 0}, {0, 1}, 3, QColor(76, 175, 80));      // left of AC: 9
    // Starts at C and runs five units along (0.8, -0.6) to B = (4, 0). The left turn gives (0.6,
    // 0.8), so the far corners are (7, 4) and (3, 7), away from the triangle.
    gridSquare({0, 3}, {0.8, -0.6}, 5, QColor(255, 152, 0)); // outside BC: 25
    QPolygonF triangle;
    triangle << up(0, 0) << up(4, 0) << up(0, 3);
    // Drawn last so that its thicker outline covers the edges it shares with the three squares.
    c.polygon(triangle, QColor(250, 230, 120), QColor(40, 40, 40), 7);
}

void tovrin(const Canvas& c) {
    c.fill(QColor(236, 239, 241));
    static const std::array<QColor, 5> colours = {QColor(230, 57, 70), QColor(244, 162, 97),
                                                  QColor(233, 196, 106), QColor(42, 157, 143),
                                                  QColor(38, 70, 83)};
    const double cell = 180, origin = 50, gap = 14;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            QPainterPath path;
            path.addRoundedRect(
                QRectF(origin + j * cell + gap / 2, origin + i * cell + gap / 2, cell - gap, cell - gap), 22,
                22);
            c.p.setPen(Qt::NoPen);
            // Gives every row and every column each of the five colours once. Row 0 runs 0, 2, 4,
            // 1, 3 and each row below is one higher modulo 5; the step of 2 works because it has
            // no factor in common with 5.
            c.p.setBrush(colours[std::size_t((i + 2 * j) % 5)]);
            c.p.drawPath(path);
        }
}

QColor sunflowerSquareColour(int ring, int index) {
    // Squares with the same index lie on one spiral arm; alternate arms in two golds, darker inwards.
    const double v = 1.0 - 0.05 * ring;
    return index % 2 ? hsv(42, 0.95, v) : hsv(28, 0.95, v);
}

void sunflower(const Canvas& c) {
    c.fill(QColor(210, 234, 250));
    const QPointF centre(kSide / 2, kSide / 2);
    // The petals reach furthest; the outermost squares' corners fit well inside them.
    const double petalReach = 490;
    // A petal's ellipse is centred at 1.16 radii with a half-length of 0.46, so its tip lies at
    // 1.62 radii, which is exactly petalReach. Changing either factor means changing this divisor.
    const double radius = petalReach / 1.62;
    const int n = sunflower::kSquaresPerRing;
    c.p.save();
    c.p.translate(centre);
    for (int k = 0; k < 2 * n; ++k) {
        // Each petal is turned from the unturned state and restored, so the angles don't add up
        // from one petal to the next.
        c.p.save();
        c.p.rotate((k + 0.5) * sunflower::kRingTurnDegrees);
        QPainterPath petal;
        petal.addEllipse(QPointF(radius * 1.16, 0), radius * 0.46, radius * 0.13);
        c.p.setBrush(k % 2 ? QColor(255, 232, 110) : QColor(255, 216, 64));
        c.p.setPen(c.pen(QColor(205, 150, 20), 2));
        c.p.drawPath(petal);
        c.p.restore();
    }
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(Qt::white); // the arrowheads between the squares show white
    // Also hides the inner ends of the petals, which begin at 0.70 of the radius. The order
    // matters: petals, white disc, brown disc, then the squares on top.
    c.p.drawEllipse(QPointF(0, 0), radius, radius);
    // The scale between rings applied kRings - 1 times, from the first ring at the full radius to
    // the last.
    const double innermost = radius * std::pow(sunflower::ringScale(), sunflower::kRings - 1);
    c.p.setBrush(QColor(92, 52, 20));
    c.p.drawEllipse(QPointF(0, 0), innermost, innermost);
    for (const auto& sq : sunflower::squares()) {
        QPolygonF poly;
        for (QPointF q : sq.corners)
            poly << q * radius;
        // No outline: a pen would eat into the narrow white arrowheads.
        c.polygon(poly, sunflowerSquareColour(sq.ring, sq.index), QColor(), 0);
    }
    c.p.restore();
}

void pascal(const Canvas& c) {
    c.fill(QColor(250, 248, 240));
    // A power of two, so the pattern ends on a complete row: 31 is 11111 in binary, every k up to
    // 31 is a subset of it, and the whole bottom row is odd.
    constexpr int rows = 32;
    const double s = 900.0 / rows, top = 50;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k <= r; ++k) {
            // C(r, k) is odd exactly when k's bits are a subset of r's (Lucas).
            const bool odd = (k & ~r) == 0;
            // Centres the r + 1 cells of row r. In row 31 the first cell starts 16 cells of 28.125
            // left of the middle, at 50, and the last one ends at 950.
            const double x = kSide / 2 + (k - r / 2.0 - 0.5) * s;
            const double y = top + r * s;
            // C(5, 4) = 5 is odd, as 100 is contained in 101, and gets the row's hue; C(5, 2) = 10
            // is even, as 010 is not, and gets pale grey.
            c.polygon(rect(x + s * 0.06, y, s * 0.88, s * 0.88),
                      odd ? hsv(200 + 140.0 * r / rows, 0.75, 0.85) : QColor(226, 224, 216), QColor(), 0);
        }
}

void whirling(const Canvas& c) {
    c.fill(Qt::white);
    for (int block = 0; block < 4; ++block) {
        const double x0 = (block % 2) * 500, y0 = (block / 2) * 500;
        QPolygonF sq = rect(x0 + 10, y0 + 10, 480, 480);
        sq.removeLast(); // QPolygonF(QRectF) closes the polygon with a repeated corner
        const bool mirrored = (block % 2) != (block / 2);
        // Corners are moved towards the next one in the list, so reversing the list makes this
        // block whirl the other way. Blocks that share an edge are mirror images of each other.
        if (mirrored)
            std::reverse(sq.begin(), sq.end());
        for (int k = 0; k < 36; ++k) {
            // Each square is painted over the one before it, from the outside in, so that only a
            // thin sliver of each stays visible at its sides.
            c.polygon(sq, k % 2 ? QColor(255, 255, 255) : hsv(190 + 3 * k, 0.8, 0.55 + 0.01 * k), QColor(),
                      0);
            // Every corner moves a tenth of the way along its side. The new side is sqrt(0.9 * 0.9
            // + 0.1 * 0.1) = 0.906 of the old one, so 480 shrinks to about 15 by the 36th square.
            // The new corners go into a separate polygon because each needs its old neighbour.
            QPolygonF next;
            for (int i = 0; i < 4; ++i)
                next << sq[i] + 0.1 * (sq[(i + 1) % 4] - sq[i]);
            sq = next;
        }
    }
}

void kolam(const Canvas& c) {
    c.fill(QColor(122, 46, 31));
    constexpr int n = 6; // dots a side
    const double cell = 130, origin = (kSide - n * cell) / 2;
    // Positions are kept in cells from 0 to n, with the walls at 0 and 6, and are turned into
    // model units only for drawing.
    auto at = [&](QPointF q) { return QPointF(origin + q.x() * cell, origin + q.y() * cell); };
    // A line at 45 degrees that starts half way between two dots on an edge never meets a dot and
    // bounces off the edges like a billiard ball; following every such start gives closed loops.
    struct State {
        double x, y;
        int dx, dy;
        // Compares exactly, without a tolerance. That works because the positions are multiples of
        // a half, which a double holds without rounding.
        bool operator<(const State& o) const {
            return std::tie(x, y, dx, dy) < std::tie(o.x, o.y, o.dx, o.dy);
        }
    };
    // Six colours far apart from each other and from the ground, one for each loop.
    static const std::array<QColor, 6> colours = {QColor(255, 214, 0),   QColor(60, 200, 245),
                                                  QColor(110, 220, 90),  QColor(255, 120, 200),
                                                  QColor(165, 150, 255), QColor(255, 140, 40)};
    // Every start and bounce as it is left, in both directions of travel: a loop found once is not
    // followed again from the other way round.
    std::set<State> used;
    std::size_t loop = 0;
    for (int k = 0; k < n; ++k)
        for (int dir : {1, -1}) {
            // Leaves the top edge going down, to the right or to the left. Each of the six starts
            // gives a loop of its own, and the walk to the left is skipped each time because it is
            // the same loop the other way round.
            State start{k + 0.5, 0, dir, 1};
            if (used.count(start))
                continue;
            std::vector<QPointF> corners;
            State s = start;
            do {
                used.insert(s);
                // The distance to the wall ahead in each direction. At 45 degrees both coordinates
                // change by the same amount, so the smaller distance is the next bounce. From
                // (0.5, 0) going right and down they are 5.5 and 6, which leads to (6, 5.5); the
                // loop goes on through (5.5, 6) and (0, 0.5) and closes at (0.5, 0).
                const double tx = s.dx > 0 ? n - s.x : s.x, ty = s.dy > 0 ? n - s.y : s.y;
                const double t = std::min(tx, ty);
                s.x += s.dx * t;
                s.y += s.dy * t;
                corners.push_back({s.x, s.y});
                // Must come before the direction is turned below: the reverse of the way in is the
                // way out for someone walking the loop backwards.
                used.insert({s.x, s.y, -s.dx, -s.dy}); // leaving here the other way round
                // Turns the direction at the wall that was reached, and at both walls in a corner.
                if (std::abs(tx - t) < 1e-9)
                    s.dx = -s.dx;
                if (std::abs(ty - t) < 1e-9)
                    s.dy = -s.dy;
                used.insert(s);
            } while (!(std::abs(s.x - start.x) < 1e-9 && std::abs(s.y - start.y) < 1e-9 && s.dx == start.dx &&
                       s.dy == start.dy));
            // Round each bounce off a little inside the square, as a kolam line curves round.
            QPainterPath path;
            // The last corner pushed is the start itself, so the list holds each bounce of the
            // loop once and is read as a ring.
            const std::size_t m = corners.size();
            // Half a cell along each side, or less on a side too short for both of its ends to curve
            // without crossing: the loops round the corners of the square.
            auto towards = [&](QPointF from, QPointF to) {
                const QPointF v = to - from;
                const double length = std::hypot(v.x(), v.y());
                // The short side from (6, 5.5) to (5.5, 6) is 0.707 long, so each end takes 0.4 of
                // it, 0.283, and a straight piece is left between them. A long side gives up 0.5
                // at each end.
                return from + v * (std::min(0.5, 0.4 * length) / length);
            };
            for (std::size_t i = 0; i < m; ++i) {
                const QPointF prev = corners[(i + m - 1) % m], here = corners[i], next = corners[(i + 1) % m];
                const QPointF a = at(towards(here, prev)), b = at(towards(here, next));
                if (i == 0)
                    path.moveTo(a);
                else
                    path.lineTo(a);
                // The bounce point is only the control point of the curve: the line bends towards
                // it without touching it, and so stays off the wall.
                path.quadTo(at(here), b);
            }
            path.closeSubpath();
            c.p.setBrush(Qt::NoBrush);
            c.p.setPen(c.pen(colours[loop % colours.size()], 14));
            c.p.drawPath(path);
            ++loop;
        }
    // The dots go on after the loops, in the middle of the cells, where the lines leave room for
    // them.
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(255, 250, 235));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            c.p.drawEllipse(at(QPointF(x + 0.5, y + 0.5)), c.line(14), c.line(14));
}

void clonedTurning(const Canvas& c) {
    c.fill(QColor(252, 250, 245));
    c.p.save();
    c.p.translate(kSide / 2, kSide / 2);
    for (int k = 0; k < 12; ++k) {
        c.p.save();
        c.p.rotate(30.0 * k);
        // The square turns about its own corner, which lies at the centre of the poster. It spans
        // 90 degrees and the copies are 30 apart, so about three overlap in any direction and
        // their transparent fills mix. Its diagonal of 467 keeps it within the 500 to the edge.
        c.polygon(rect(0, 0, 330, 330), hsv(30.0 * k, 0.7, 0.95, 0.35), hsv(30.0 * k, 0.9, 0.55), 4);
        c.p.restore();
    }
    c.p.restore();
}

using Cells = std::vector<QPoint>;

// Returns, for each of the twelve shapes in the order listed, its different orientations as cell
// offsets. The order of shapes and orientations decides which solution pentominoBoard finds first,
// so changing it changes the picture.
std::vector<std::vector<Cells>> pentominoOrientations() {
    static const std::array<Cells, 12> shapes = {{
        {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}}, // F
        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, // I
        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}}, // L
        {{1, 0}, {1, 1}, {0, 2}, {1, 2}, {0, 3}}, // N
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}, // P
        {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}}, // T
        {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, // U
        {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}, // V
        {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}}, // W
        {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}, // X
        {{1, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}}, // Y
        {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}, // Z
    }};
    std::vector<std::vector<Cells>> out;
    for (const Cells& shape : shapes) {
        std::set<std::vector<std::pair<int, int>>> seen;
        std::vector<Cells> variants;
        for (int t = 0; t < 8; ++t) {
            Cells cells;
            for (QPoint q : shape) {
                QPoint r = t & 4 ? QPoint(-q.x(), q.y()) : q;
                for (int i = 0; i < (t & 3); ++i)
                    r = QPoint(-r.y(), r.x());
                cells.push_back(r);
            }
            // Row-major order with the first cell at the origin, so it can be put on the first free cell.
            std::sort(cells.begin(), cells.end(),
                      [](QPoint a, QPoint b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); });
            // Must be a copy: the loop below changes the first cell as well, and a reference would
            // be zero from then on.
            const QPoint first = cells.front();
            std::vector<std::pair<int, int>> key;
            for (QPoint& q : cells) {
                q -= first;
                key.emplace_back(q.x(), q.y());
            }
            // Two orientations are the same when their sorted, shifted cells are equal. Dropping
            // repeats saves the search from trying the same placement twice.
            if (seen.insert(key).second)
                variants.push_back(cells);
        }
        out.push_back(variants);
    }
    return out;
}

// The twelve pentominoes with a 2 x 2 square in the middle fill an 8 x 8 board; the first solution a
// depth-first search finds (filling the first free cell each time) is always the same one.
const std::array<std::array<int, 8>, 8>& pentominoBoard() {
    // Searched once, on the first call, and kept for the life of the program. Cells hold the piece
    // from 0 to 11, 12 for the square in the middle, and -1 while free.
    static const auto board = [] {
        std::array<std::array<int, 8>, 8> b{};
        for (auto& row : b)
            row.fill(-1);
        for (int y = 3; y <= 4; ++y)
            for (int x = 3; x <= 4; ++x)
                b[std::size_t(y)][std::size_t(x)] = 12;
        const auto pieces = pentominoOrientations();
        std::array<bool, 12> used{};
        std::function<bool()> solve = [&]() -> bool {
            // Finds the first free cell row by row. Everything before it is filled, so the piece
            // that covers it must do so with its own first cell, and placing the pieces there
            // misses no solution.
            int fx = -1, fy = -1;
            for (int y = 0; y < 8 && fy < 0; ++y)
                for (int x = 0; x < 8; ++x)
                    if (b[std::size_t(y)][std::size_t(x)] < 0) {
                        fx = x;
                        fy = y;
                        break;
                    }
            // A full board means success, and all the pieces are then in use: 64 - 4 = 60 cells
            // are twelve pieces of five.
            if (fy < 0)
                return true;
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                if (used[p])
                    continue;
                for (const Cells& cells : pieces[p]) {
                    bool fitsHere = true;
                    for (QPoint q : cells) {
                        const int x = fx + q.x(), y = fy + q.y();
                        // No test for y below 0 is needed, as the first cell is in the piece's top
                        // row. x can go negative: the X laid from its top cell has a cell at (-1,
                        // 1).
                        if (x < 0 || x >= 8 || y >= 8 || b[std::size_t(y)][std::size_t(x)] >= 0) {
                            fitsHere = false;
                            break;
                        }
                    }
                    if (!fitsHere)
                        continue;
                    for (QPoint q : cells)
                        b[std::size_t(fy + q.y())][std::size_t(fx + q.x())] = int(p);
                    used[p] = true;
                    if (solve())
                        return true;
                    // The rest could not be filled with this piece here, so its cells and its mark
                    // are taken back before the next try.
                    used[p] = false;
                    for (QPoint q : cells)
                        b[std::size_t(fy + q.y())][std::size_t(fx + q.x())] = -1;
                }
            }
            return false;
        };
        solve();
        return b;
    }();
    return board;
}

void polysquares(const Canvas& c) {
    c.fill(QColor(40, 44, 52));
    const auto& board = pentominoBoard();
    const double cell = 112, origin = (kSide - 8 * cell) / 2;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int piece = board[std::size_t(y)][std::size_t(x)];
            const QColor colour = piece == 12 ? QColor(60, 64, 72) : hsv(piece * 30.0, 0.65, 0.95);
            c.polygon(rect(origin + x * cell, origin + y * cell, cell, cell), colour, QColor(), 0);
        }
    // Outline each piece: draw the edges between cells of different pieces and round the board.
    c.p.setPen(c.pen(QColor(30, 30, 36), 10));
    // Gives -2 outside the board, a value that no cell holds, so the edge tests below also find
    // the outer border.
    auto piece = [&](int x, int y) {
        return x < 0 || y < 0 || x > 7 || y > 7 ? -2 : board[std::size_t(y)][std::size_t(x)];
    };
    // Runs to 8, one past the last cell, for the bottom and right borders. Each cell looks only up
    // and left, so an edge between two pieces is drawn once.
    for (int y = 0; y <= 8; ++y)
        for (int x = 0; x <= 8; ++x) {
            if (x < 8 && piece(x, y) != piece(x, y - 1))
                c.p.drawLine(QPointF(origin + x * cell, origin + y * cell),
                             QPointF(origin + (x + 1) * cell, origin + y * cell));
            if (y < 8 && piece(x, y) != piece(x - 1, y))
                c.p.drawLine(QPointF(origin + x * cell, origin + y * cell),
                             QPointF(origin + x * cell, origin + (y + 1) * cell));
        }
}

void squareParts(const Canvas& c) {
    c.fill(QColor(248, 244, 236));
    const Fit fit(QRectF(0, 0, 4, 4), QRectF(70, 70, 860, 860));
    // The seven pieces cut the 4 x 4 square without gap or overlap: their areas 4, 4, 2, 1, 1, 2
    // and 2 add up to 16. Moving a corner means moving it in each piece that shares it.
    const std::array<std::pair<QPolygonF, QColor>, 7> pieces = {{
        {QPolygonF({{0, 0}, {4, 0}, {2, 2}}), QColor(231, 76, 60)},
        {QPolygonF({{0, 0}, {2, 2}, {0, 4}}), QColor(52, 152, 219)},
        {QPolygonF({{2, 2}, {3, 1}, {4, 2}, {3, 3}}), QColor(241, 196, 15)},
        {QPolygonF({{3, 1}, {4, 0}, {4, 2}}), QColor(155, 89, 182)},
        {QPolygonF({{2, 2}, {3, 3}, {1, 3}}), QColor(26, 188, 156)},
        {QPolygonF({{4, 2}, {4, 4}, {2, 4}}), QColor(230, 126, 34)},
        {QPolygonF({{0, 4}, {1, 3}, {3, 3}, {2, 4}}), QColor(46, 204, 113)},
    }};
    for (const auto& [poly, colour] : pieces)
        c.polygon(fit(poly), colour, QColor(40, 40, 40), 9);
}

// Draws a square of half-side `half` and, down to depth 5, a copy of half the size on each corner.
// That makes 1 + 4 + 16 + 64 + 256 + 1024 = 1365 squares, and each further level would multiply
// the last number by four.
void tSquare(const Canvas& c, QPointF centre, double half, int depth) {
    // The half-size squares centred on a square's corners first, the square itself over them.
    if (depth < 5)
        for (QPointF corner : {QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1)})
            tSquare(c, centre + corner * half, half / 2, depth + 1);
    c.polygon(rect(centre.x() - half, centre.y() - half, 2 * half, 2 * half),
              hsv(45 + 45 * depth, 0.75, 0.95 - 0.07 * depth), QColor(60, 40, 20, 200), 2);
}

void fractalising(const Canvas& c) {
    c.fill(QColor(250, 250, 252));
    // With a half-side of 242 the smallest squares reach 242 + 121 + 60.5 + 30.25 + 15.125 +
    // 7.5625 = 476 from the centre, just inside the 500 available.
    tSquare(c, QPointF(kSide / 2, kSide / 2), 242, 0);
}

void ostrano(const Canvas& c) {
    c.fill(QColor(130, 130, 130)); // the mortar
    const double tile = 125, mortar = 7;
    // How far each row is moved, in tiles, repeating every four rows: out to half a tile and back.
    // The tiles are really upright rectangles; the shifts and the grey mortar make the rows seem
    // to slope.
    static constexpr std::array<double, 4> shift = {0.0, 0.25, 0.5, 0.25};
    for (int row = 0; row < 8; ++row) {
        const double y = row * tile + mortar / 2;
        const double offset = shift[std::size_t(row % 4)] * tile;
        // Starts one tile to the left of the poster to fill the gap that a shifted row leaves
        // there. What sticks out at either side is cut off by the clip set in drawPoster.
        for (int k = -1; k <= 8; ++k) {
            const QColor colour = k % 2 ? Qt::black : Qt::white;
            c.p.fillRect(QRectF(offset + k * tile, y, tile, tile - mortar), colour);
        }
    }
}

// The centre of the largest circle inside a triangle: the most room for a label.
QPointF incentre(const QPolygonF& t) {
    // Each corner is weighted by the length of the side opposite it. For (0, 0), (4, 0) and (0, 3)
    // the weights are 5, 3 and 4, which gives (1, 1), one unit from all three sides.
    const double a = QLineF(t[1], t[2]).length(), b = QLineF(t[2], t[0]).length(),
                 c = QLineF(t[0], t[1]).length();
    return (t[0] * a + t[1] * b + t[2] * c) / (a + b + c);
}

void baravellePoster(const Canvas& c) {
    c.fill(Qt::white);
    const QRectF target(0, 0, kSide, kSide);
    // Goes through baravellePoint with the whole model square as target, so this drawing and code
    // that calls baravellePoint for the same picture agree on the margins.
    auto onPoster = [&](const QPolygonF& unit) {
        QPolygonF out;
        for (QPointF q : unit)
            out << baravellePoint(q, target);
        return out;
    };
    for (int s = 0; s < baravelle::kSpirals; ++s)
        for (const QPolygonF& triangle : baravelle::spiral(s))
            c.polygon(onPoster(triangle), baravelleSpiralColour(s), QColor(), 0);
    if (c.medium == Medium::Print) {
        // The blue and the red spiral print as almost the same grey: stripes lighten the blue one,
        // which the questions name, and every spiral says its colour in its largest triangle.
        QPainterPath blue;
        for (const QPolygonF& triangle : baravelle::spiral(baravelle::kBlueSpiral))
            blue.addPolygon(onPoster(triangle));
        // The stripes come after the fills and before the outlines and labels, so they lighten the
        // blue without cutting through lines or text.
        hatch(c.p, blue, 24, 10);
    }
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(c.pen(QColor(20, 20, 40), 3));
    for (const QPolygonF& square : baravelle::squares())
        c.p.drawPolygon(onPoster(square));
    if (c.medium == Medium::Print) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(40);
        font.setBold(true);
        // The text is measured here in model units but painted at the scale of the target. Hinting
        // fits letters to the pixels of one size, so without it the measured width holds better at
        // another.
        font.setHintingPreference(QFont::PreferNoHinting);
        c.p.setFont(font);
        const QFontMetricsF metrics(font);
        for (int s = 0; s < baravelle::kSpirals; ++s) {
            const QString name = QString::fromLatin1(baravelleSpiralName(s));
            const QPointF at = incentre(onPoster(baravelle::spiral(s).front()));
            // The name with 12 units of space at each side and 4 above and below.
            const QSizeF box(metrics.horizontalAdvance(name) + 24, metrics.height() + 8);
            const QRectF label(at - QPointF(box.width() / 2, box.height() / 2), box);
            c.p.setPen(c.pen(QColor(20, 20, 40), 3));
            c.p.setBrush(Qt::white);
            c.p.drawRoundedRect(label, 10, 10);
            c.p.setPen(Qt::black);
            c.p.drawText(label, Qt::AlignCenter, name);
        }
    }
}

void gettingBigger(const Canvas& c) {
    c.fill(QColor(250, 250, 250));
    constexpr int n = 7;
    const double cell = 128, origin = (kSide - n * cell) / 2;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Layers of 1, 3, 5 and so on up to 13 squares add up to 49 = 7 x 7: the sum of the
            // first n odd numbers is n squared. Each layer has one hue.
            const int layer = std::max(x, y); // the L-shaped layer of 2 * layer + 1 squares
            // Counts rows from the bottom, so the growth starts in the lower left corner.
            c.polygon(rect(origin + x * cell + 4, origin + (n - 1 - y) * cell + 4, cell - 8, cell - 8),
                      hsv(layer * 300.0 / n, 0.7, 0.92), QColor(), 0);
        }
}

void squiris(const Canvas& c) {
    c.fill(QColor(240, 248, 255));
    // A square spiral on a grid: forward 1, turn right, forward 2, turn right, forward 3, ...
    constexpr int segments = 28;
    // Segments of up to 28 steps take the spiral at most 14 steps from the centre, 14 * 30 = 420
    // units, so it stays between 80 and 920.
    const double u = 30;
    c.p.setPen(c.pen(QColor(205, 220, 238), 1.5));
    // Starts a whole number of steps, 16, from the centre, at 20, so that the spiral runs along
    // the grid lines.
    for (double x = kSide / 2 - 16 * u; x <= kSide; x += u)
        c.p.drawLine(QPointF(x, 0), QPointF(x, kSide));
    for (double y = kSide / 2 - 16 * u; y <= kSide; y += u)
        c.p.drawLine(QPointF(0, y), QPointF(kSide, y));
    QPointF at(kSide / 2, kSide / 2), heading(u, 0);
    for (int length = 1; length <= segments; ++length) {
        const QPointF next = at + heading * length;
        c.p.setPen(c.pen(hsv(170 + 6.0 * length, 0.8, 0.75), 14));
        c.p.drawLine(at, next);
        at = next;
        heading = QPointF(-heading.y(), heading.x()); // a right turn, y pointing down
    }
}

void malvena(const Canvas& c) {
    c.fill(QColor(40, 20, 60));
    constexpr int n = 12;
    const QPointF centre(kSide / 2, kSide / 2);
    // The distance from the centre to a corner of the poster. Points at this distance stay where
    // they are under the warp.
    const double reach = kSide / 2 * std::sqrt(2.0);
    // Pulls every point towards the centre less than it is: the middle swells as if on a ball.
    auto warp = [&](QPointF q) {
        const QPointF d = q - centre;
        const double r = std::hypot(d.x(), d.y());
        // The centre is a corner of the board's middle cells, and dividing by its distance of zero
        // would spoil their outlines.
        if (r < 1e-9)
            return q;
        // Keeps the direction and changes the distance. A point half way to a corner moves out to
        // 0.5 to the power 0.6, or 0.66, of the way. The middles of the edges move out past the
        // poster and are clipped, which leaves no bare ground.
        return centre + d * (reach * std::pow(r / reach, 0.6) / r);
    };
    const double cell = kSide / n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            QPolygonF poly;
            const std::array<QPointF, 4> corners = {QPointF(x, y), QPointF(x + 1, y), QPointF(x + 1, y + 1),
                                                    QPointF(x, y + 1)};
            // Puts eight points on each side before warping, 32 for a cell. With the corners alone
            // the sides would stay straight and the swelling would look broken.
            for (int side = 0; side < 4; ++side)
                for (int k = 0; k < 8; ++k) {
                    const QPointF q =
                        corners[std::size_t(side)] +
                        (corners[std::size_t((side + 1) % 4)] - corners[std::size_t(side)]) * (k / 8.0);
                    poly << warp(q * cell);
                }
            c.polygon(poly, (x + y) % 2 ? QColor(250, 204, 21) : QColor(88, 28, 135), QColor(), 0);
        }
}

// An eight-pointed star from a square and the same square turned by 45 degrees, whose corners lie
// half * sqrt(2) from the centre. Uniting the two paths leaves a single outline, so the pen draws
// no lines across the inside.
QPainterPath octagram(QPointF centre, double half) {
    QPainterPath upright, turned;
    upright.addRect(QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half));
    QPolygonF diamond;
    const double d = half * std::sqrt(2.0);
    diamond << centre + QPointF(0, -d) << centre + QPointF(d, 0) << centre + QPointF(0, d)
            << centre + QPointF(-d, 0) << centre + QPointF(0, -d);
    turned.addPolygon(diamond);
    return upright.united(turned);
}

void islamic(const Canvas& c) {
    c.fill(QColor(12, 74, 96));
    const double cell = kSide / 3;
    // Stars on the corners of the 3 x 3 cells, hence four each way. Those on the border are
    // clipped to halves and quarters.
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 3; ++x) {
            const QPointF corner(x * cell, y * cell);
            c.p.setBrush(QColor(232, 93, 4));
            c.p.setPen(c.pen(QColor(255, 236, 200), 5));
            c.p.drawPath(octagram(corner, cell * 0.16));
        }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const QPointF centre((x + 0.5) * cell, (y + 0.5) * cell);
            c.p.setBrush(QColor(244, 196, 48));
            c.p.setPen(c.pen(QColor(255, 246, 220), 6));
            c.p.drawPath(octagram(centre, cell * 0.3));
            // A smaller star in the ground colour over the gold one leaves a gold band with what
            // looks like a hole.
            c.p.setBrush(QColor(12, 74, 96));
            c.p.setPen(c.pen(QColor(255, 246, 220), 4));
            c.p.drawPath(octagram(centre, cell * 0.15));
        }
}

void tilingSquares(const Canvas& c) {
    c.fill(Qt::white);
    // One big and one small square cover 9 + 4 = 13 square units, just the area between the
    // lattice steps (3, 2) and (-2, 3), so the pattern fills the plane. Other values of a and b
    // keep this, since the steps are built from them.
    const double a = 3, b = 2, unit = 62;
    for (int m = -12; m <= 12; ++m)
        for (int n = -12; n <= 12; ++n) {
            // Big squares on the lattice m (a, b) + n (-b, a); a small one beside each.
            const QPointF corner = (QPointF(a, b) * m + QPointF(-b, a) * n) * unit;
            // Skips pairs that lie wholly off the poster. A pair is a + b = 5 units wide, so one
            // that starts further left than that can't show.
            if (corner.x() > kSide || corner.y() > kSide || corner.x() < -(a + b) * unit ||
                corner.y() < -(a + b) * unit)
                continue;
            c.polygon(rect(corner.x(), corner.y(), a * unit, a * unit),
                      (m + 2 * n) % 2 ? QColor(59, 130, 246) : QColor(37, 99, 235), Qt::white, 5);
            c.polygon(rect(corner.x() + a * unit, corner.y(), b * unit, b * unit), QColor(251, 191, 36),
                      Qt::white, 5);
        }
}

void chomping(const Canvas& c) {
    c.fill(QColor(250, 228, 236));
    constexpr int cols = 7, rows = 5;
    const double cell = 124, x0 = (kSide - cols * cell) / 2, y0 = (kSide - rows * cell) / 2;
    // Bites taken from the top right: with a square, everything above it and to its right is gone
    // too. Four, two and one squares are missing from the top three rows, so 28 of the 35 remain.
    auto eaten = [](int x, int y) { return (y == 0 && x >= 3) || (y == 1 && x >= 5) || (y == 2 && x >= 6); };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (eaten(x, y))
                continue;
            const bool poison = x == 0 && y == rows - 1;
            const QColor base = poison ? QColor(46, 160, 67) : QColor(110, 60, 30);
            const QRectF r(x0 + x * cell, y0 + y * cell, cell, cell);
            c.p.fillRect(r, base.darker(140));
            // Three rectangles over each other look like a raised piece: the light one shows as a
            // strip at the left and top of the base colour, the dark one as a rim that is wider at
            // the right and bottom.
            c.p.fillRect(r.adjusted(6, 6, -14, -14), base.lighter(125));
            c.p.fillRect(r.adjusted(14, 14, -14, -14), base);
        }
}

void growing(const Canvas& c) {
    c.fill(QColor(255, 252, 245));
    const double unit = 44, x0 = (kSide - 21 * unit) / 2, y0 = kSide - (kSide - 21 * unit) / 2;
    double along = 0;
    for (int s = 1; s <= 6; ++s) {
        // Each square starts at the top right corner of the one before. For s = 3, `along` is 1 +
        // 2 = 3, so it spans units 3 to 6 both across and up. The six sides add up to 21, the
        // number used for the margins.
        const QRectF square(x0 + along * unit, y0 - (along + s) * unit, s * unit, s * unit);
        c.polygon(QPolygonF(square), hsv(200 - 30 * s, 0.65, 0.95), QColor(40, 40, 60), 5);
        c.p.setPen(c.pen(QColor(40, 40, 60, 120), 2));
        for (int k = 1; k < s; ++k) {
            c.p.drawLine(QPointF(square.left() + k * unit, square.top()),
                         QPointF(square.left() + k * unit, square.bottom()));
            c.p.drawLine(QPointF(square.left(), square.top() + k * unit),
                         QPointF(square.right(), square.top() + k * unit));
        }
        along += s;
    }
}

void overlapping(const Canvas& c) {
    c.fill(Qt::white);
    const std::array<QPointF, 5> centres = {QPointF(320, 320), QPointF(680, 320), QPointF(320, 680),
                                            QPointF(680, 680), QPointF(500, 500)};
    // The fill is mostly transparent, so the blue deepens with each square that covers a spot; the
    // coloured outlines tell the five squares apart.
    for (std::size_t i = 0; i < centres.size(); ++i)
        c.polygon(rect(centres[i].x() - 220, centres[i].y() - 220, 440, 440), QColor(30, 64, 175, 70),
                  hsv(72.0 * double(i), 0.85, 0.8), 7);
}

void notQuite(const Canvas& c) {
    c.fill(QColor(250, 250, 250));
    // Fifteen units across the poster leave room for the strip of 13 with one unit at each side,
    // and for the 8 x 8 square above it.
    const double u = kSide / 15;
    auto grid = [&](QPointF o, int w, int h) {
        c.p.setPen(c.pen(QColor(200, 200, 200), 1.5));
        for (int x = 0; x <= w; ++x)
            c.p.drawLine(o + QPointF(x * u, 0), o + QPointF(x * u, h * u));
        for (int y = 0; y <= h; ++y)
            c.p.drawLine(o + QPointF(0, y * u), o + QPointF(w * u, y * u));
    };
    // Takes the polygon by value because it moves the points into place.
    auto piece = [&](QPointF o, QPolygonF poly, const QColor& colour) {
        for (QPointF& q : poly)
            q = o + q * u;
        c.polygon(poly, colour, QColor(30, 30, 30), 3);
    };
    const QColor trapA(59, 130, 246), trapB(16, 185, 129), triA(249, 115, 22), triB(239, 68, 68);
    const QPointF square(3.5 * u, 0.5 * u), strip(1 * u, 9.5 * u);
    grid(square, 8, 8);
    // The two trapezia have an area of 20 each and the two triangles 12 each, 64 in all, which
    // fills the 8 x 8 square exactly. The strip below is 13 x 5 = 65.
    piece(square, QPolygonF({{0, 0}, {5, 0}, {3, 5}, {0, 5}}), trapA);
    piece(square, QPolygonF({{5, 0}, {8, 0}, {8, 5}, {3, 5}}), trapB);
    piece(square, QPolygonF({{0, 5}, {8, 5}, {0, 8}}), triA);
    piece(square, QPolygonF({{8, 5}, {8, 8}, {0, 8}}), triB);
    // The same four pieces laid out 13 wide and 5 high: the slopes 3/8 and 2/5 differ, so a thin
    // gap of one square's area runs along the diagonal.
    grid(strip, 13, 5);
    // The corners are listed in a new order and place, but the side lengths are those of the
    // square above. Keep both lists in step, or the pieces would no longer be the same.
    piece(strip, QPolygonF({{5, 3}, {5, 0}, {0, 0}, {0, 5}}), trapA);
    piece(strip, QPolygonF({{8, 2}, {8, 5}, {13, 5}, {13, 0}}), trapB);
    piece(strip, QPolygonF({{0, 5}, {8, 5}, {8, 2}}), triA);
    piece(strip, QPolygonF({{13, 0}, {5, 0}, {5, 3}}), triB);
}

void fibbing(const Canvas& c) {
    c.fill(QColor(255, 251, 240));
    // Squares of Fibonacci sides, each added on the next side of the rectangle so far (right, up,
    // left, down), with y upwards; the quarter circle in each carries the spiral on.
    struct Placed {
        QRectF square;
        QPointF centre;
        double fromDegrees;
    };
    std::vector<Placed> placed;
    double x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    // The first quarter circle runs from (0, 1) to (1, 0) about (1, 1).
    placed.push_back({QRectF(0, 0, 1, 1), QPointF(1, 1), 180});
    const std::array<int, 7> sides = {1, 2, 3, 5, 8, 13, 21};
    // Each case uses the bounds from before its square is added, so they are widened only after
    // the push. The side always matches the rectangle: after 1, 2, 3 and 5 it is 5 wide and 8
    // high, and the 8 goes on the right. The arcs join up, too: the second ends at (2, 1), where
    // the third, about (0, 1) with radius 2, begins.
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const double s = sides[i];
        switch (i % 4) {
        case 0:
            placed.push_back({QRectF(x1, y0, s, s), QPointF(x1, y0 + s), 270});
            x1 += s;
            break;
        case 1:
            placed.push_back({QRectF(x0, y1, s, s), QPointF(x0, y1), 0});
            y1 += s;
            break;
        case 2:
            placed.push_back({QRectF(x0 - s, y0, s, s), QPointF(x0, y0), 90});
            x0 -= s;
            break;
        case 3:
            placed.push_back({QRectF(x0, y0 - s, s, s), QPointF(x0 + s, y0), 180});
            y0 -= s;
            break;
        }
    }
    const QRectF all(x0, y0, x1 - x0, y1 - y0);
    const Fit fit(all, QRectF(40, 40, 920, 920));
    // Mirrors y within the bounds, so the flipped figure still fills the box that Fit was built
    // for: y0 becomes y1 and the other way round.
    auto map = [&](QPointF q) { return fit(QPointF(q.x(), y0 + y1 - q.y())); }; // y upwards
    QPainterPath spiral;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        QPolygonF poly;
        poly << map(p.square.topLeft()) << map(p.square.topRight()) << map(p.square.bottomRight())
             << map(p.square.bottomLeft());
        c.polygon(poly, hsv(30.0 + 40.0 * double(i), 0.35, 1.0), QColor(90, 70, 40), 4);
        const double r = p.square.width();
        // Steps along the quarter circle in 24 short lines. The last point of one arc is the first
        // of the next, so the path goes on without a break through all eight squares.
        for (int k = 0; k <= 24; ++k) {
            const double a = (p.fromDegrees + 90.0 * k / 24) * kPi / 180;
            const QPointF q = map(p.centre + QPointF(r * std::cos(a), r * std::sin(a)));
            if (i == 0 && k == 0)
                spiral.moveTo(q);
            else
                spiral.lineTo(q);
        }
    }
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(c.pen(QColor(160, 30, 30), 9));
    // Drawn after the squares are all painted, or later squares would cover parts of it.
    c.p.drawPath(spiral);
}

void translating(const Canvas& c) {
    c.fill(Qt::white);
    const double u = 90, o = 50;
    c.p.setPen(c.pen(QColor(210, 220, 235), 2));
    for (int k = 0; k <= 10; ++k) {
        c.p.drawLine(QPointF(o + k * u, o), QPointF(o + k * u, o + 10 * u));
        c.p.drawLine(QPointF(o, o + k * u), QPointF(o + 10 * u, o + k * u));
    }
    const QPointF start(1, 6), move(2, -1); // two across and one up each time
    for (int k = 0; k < 4; ++k) {
        // The top left corner in grid units. It goes from (1, 6) to (7, 3) in three moves, and the
        // 2 x 2 square stays on the 10 x 10 grid throughout.
        const QPointF at = start + move * k;
        c.polygon(rect(o + at.x() * u, o + at.y() * u, 2 * u, 2 * u), hsv(350 - 25 * k, 0.75, 0.95, 0.85),
                  QColor(60, 20, 20), 5);
    }
    for (int k = 0; k < 3; ++k) {
        // The head's polygon leaves the painter without a pen: set it for every shaft.
        c.p.setPen(c.pen(QColor(30, 30, 30), 6));
        // Arrows join the centres of the squares, one unit in from the corner both ways; four
        // squares have three moves between them.
        const QPointF from = QPointF(o, o) + (start + move * k + QPointF(1, 1)) * u;
        const QPointF to = QPointF(o, o) + (start + move * (k + 1) + QPointF(1, 1)) * u;
        c.p.drawLine(from, to);
        const QPointF dir = (to - from) / std::hypot((to - from).x(), (to - from).y());
        const QPointF side(-dir.y(), dir.x());
        QPolygonF head;
        // A triangle with its tip at the new centre, 40 long and 36 wide, built from the unit
        // vector along the arrow and the one at right angles to it.
        head << to << to - dir * 40 + side * 18 << to - dir * 40 - side * 18;
        c.polygon(head, QColor(30, 30, 30), QColor(), 0);
    }
}

using Routine = void (*)(const Canvas&);
// The order is the poster's number: entry 0 is poster 1, and baravellePoster is number 14. Adding
// a routine in the middle renumbers those after it, and the array's size has to change with the
// list.
constexpr std::array<Routine, 25> kRoutines = {
    kellendorp,    factorSquares, squareLegs,  tovrin,      sunflower,     pascal,   whirling,
    kolam,         clonedTurning, polysquares, squareParts, fractalising,  ostrano,  baravellePoster,
    gettingBigger, squiris,       malvena,     islamic,     tilingSquares, chomping, growing,
    overlapping,   notQuite,      fibbing,     translating};

} // namespace

// The colours are in the same order as the names in baravelleSpiralName; the printed labels are
// wrong if only one list is changed. The index wraps every four and must not be negative.
QColor baravelleSpiralColour(int spiral) {
    static const std::array<QColor, 4> colours = {QColor(29, 78, 216), QColor(250, 204, 21),
                                                  QColor(220, 38, 38), QColor(22, 163, 74)};
    return colours[std::size_t(spiral % 4)];
}

const char* baravelleSpiralName(int spiral) {
    static constexpr std::array<const char*, 4> names = {"blue", "yellow", "red", "green"};
    return names[std::size_t(spiral % 4)];
}

// Maps a point of the unit square to where drawPoster puts it for the same target. (0.5, 0.5) is
// the centre; (0, 0) in a target 164 wide lies 40 * 0.164 = 6.56 in from its left edge.
QPointF baravellePoint(QPointF unit, const QRectF& target) {
    // The squares fill the model square but for a margin of 40 each side.
    const QPointF model(unit.x() * 920 + 40, unit.y() * 920 + 40);
    return {target.left() + model.x() * (target.width() / kSide),
            target.top() + model.y() * (target.height() / kSide)};
}

void hatch(QPainter& painter, const QPainterPath& area, double pitch, double width) {
    painter.save();
    // Intersecting keeps a clip that is already set, such as the poster's own border. The restore
    // at the end brings back both the clip and the pen.
    painter.setClipPath(area, Qt::IntersectClip);
    QPen pen(Qt::white, width);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const QRectF box = area.boundingRect();
    // Lines rising at 45 degrees, x + y constant along each.
    const double from = std::floor((box.left() + box.top()) / pitch) * pitch;
    for (double k = from; k <= box.right() + box.bottom() + pitch; k += pitch)
        painter.drawLine(QPointF(k - box.bottom() - pitch, box.bottom() + pitch),
                         QPointF(k - box.top() + pitch, box.top() - pitch));
    painter.restore();
}

// Draws the poster into `target`, given in the painter's current coordinates, and leaves the
// painter's state as it was. A number outside the table draws nothing and reports nothing. A
// target that isn't square stretches the picture.
void drawPoster(QPainter& painter, int number, const QRectF& target, Medium medium) {
    if (number < 1 || number > int(kRoutines.size()))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The translation must come first: after the scaling, the target's corner would be read in
    // model units.
    painter.translate(target.topLeft());
    painter.scale(target.width() / kSide, target.height() / kSide);
    // Routines count on this clip, as several draw past the edge of the model square. It replaces
    // a clip set by the caller until the restore.
    painter.setClipRect(QRectF(0, 0, kSide, kSide));
    // Taken after the scaling above, so it is the size of a device pixel in model units: 10 for a
    // target 100 pixels wide. The lower limit avoids a division by zero for an empty target.
    const double devicePixel = 1.0 / std::max(1e-9, painter.deviceTransform().m11());
    kRoutines[std::size_t(number - 1)](Canvas{painter, devicePixel, medium});
    painter.restore();
}

} // namespace packgen
