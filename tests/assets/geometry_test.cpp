// The teachers' notes quote angles and areas computed from the poster constants; these tests measure
// the same quantities on the shapes that are actually drawn.
#include "baravelle.h"
#include "sunflower.h"

#include <QLineF>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr double kEps = 1e-9;

bool same(QPointF a, QPointF b) {
    return QLineF(a, b).length() < 1e-9;
}

double cross(QPointF a, QPointF b) {
    return a.x() * b.y() - a.y() * b.x();
}

double area(const QPolygonF& p) {
    double twice = 0;
    for (qsizetype i = 0; i < p.size(); ++i)
        twice += cross(p[i], p[(i + 1) % p.size()]);
    return std::abs(twice) / 2;
}

// Interior angles of a simple polygon, in degrees, reflex ones above 180.
std::vector<double> interiorAngles(const QPolygonF& p) {
    const double orientation = [&] {
        double twice = 0;
        for (qsizetype i = 0; i < p.size(); ++i)
            twice += cross(p[i], p[(i + 1) % p.size()]);
        return twice > 0 ? 1.0 : -1.0;
    }();
    std::vector<double> out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QPointF prev = p[(i + p.size() - 1) % p.size()] - p[i], next = p[(i + 1) % p.size()] - p[i];
        double a = std::atan2(cross(next, prev) * orientation, QPointF::dotProduct(next, prev)) * 180 /
                   std::numbers::pi;
        if (a < 0)
            a += 360;
        out.push_back(a);
    }
    return out;
}

// The angle at `from` between the rays to a and to b, at most 180 degrees.
double angleBetween(QPointF from, QPointF a, QPointF b) {
    const QPointF u = a - from, v = b - from;
    return std::atan2(std::abs(cross(u, v)), QPointF::dotProduct(u, v)) * 180 / std::numbers::pi;
}

void expectSquare(const QPolygonF& p) {
    ASSERT_EQ(p.size(), 4);
    const double side = QLineF(p[0], p[1]).length();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(QLineF(p[i], p[(i + 1) % 4]).length(), side, 1e-9);
        EXPECT_NEAR(interiorAngles(p)[std::size_t(i)], 90.0, 1e-7);
    }
}

} // namespace

TEST(SunflowerGeometry, AnglesInTheNotesAreThoseOfTheDrawnSquares) {
    using namespace packgen::sunflower;
    const std::vector<Square> all = squares();
    ASSERT_EQ(all.size(), std::size_t(kRings * kSquaresPerRing));
    auto at = [&](int ring, int index) -> const QPolygonF& {
        return all[std::size_t(ring * kSquaresPerRing + (index + kSquaresPerRing) % kSquaresPerRing)].corners;
    };
    const Angles notes = angles();
    EXPECT_NEAR(notes.arrowTip + 2 * notes.arrowSide + notes.arrowReflex, 360.0, kEps);

    for (int ring = 0; ring < kRings; ++ring)
        for (int k = 0; k < kSquaresPerRing; ++k) {
            SCOPED_TRACE(testing::Message() << "ring " << ring << ", square " << k);
            const QPolygonF& sq = at(ring, k);
            expectSquare(sq);
            // Neighbours touch corner to corner, and the next one is this one turned about the
            // centre of the flower by the rotation the notes give.
            const QPolygonF& next = at(ring, k + 1);
            EXPECT_TRUE(same(sq[2], next[0]));
            const QPolygonF turned = QTransform().rotate(kRotationDegrees).map(sq);
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(same(turned[c], next[c]));
            // Outside the two squares, where they touch.
            EXPECT_NEAR(angleBetween(sq[2], next[1], sq[1]), notes.outsideCorner, 1e-7);
            if (ring + 1 == kRings)
                continue;
            // The arrowhead between them is closed by the square of the next ring in whose side
            // corners are the two squares' inner corners.
            const QPolygonF* inner = nullptr;
            for (int m = 0; m < kSquaresPerRing; ++m)
                if (same(at(ring + 1, m)[0], sq[3]) && same(at(ring + 1, m)[2], next[3]))
                    inner = &at(ring + 1, m);
            ASSERT_NE(inner, nullptr);
            QPolygonF arrow;
            arrow << sq[2] << sq[3] << (*inner)[1] << next[3];
            const std::vector<double> measured = interiorAngles(arrow);
            EXPECT_NEAR(measured[0], notes.arrowTip, 1e-7);
            EXPECT_NEAR(measured[1], notes.arrowSide, 1e-7);
            EXPECT_NEAR(measured[2], notes.arrowReflex, 1e-7);
            EXPECT_NEAR(measured[3], notes.arrowSide, 1e-7);
            // The enlarged arrowhead of the worksheet is drawn from this one, its corners in the
            // order its angles are lettered.
            const QPolygonF drawn = arrowhead(ring, k);
            ASSERT_EQ(drawn.size(), 4);
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(same(drawn[c], arrow[c])) << "corner " << c;
            EXPECT_NEAR(QLineF(QPointF(), (*inner)[0]).length() / QLineF(QPointF(), sq[0]).length(),
                        ringScale(), 1e-9);
        }
    EXPECT_NEAR(QLineF(QPointF(), at(0, 0)[1]).length(), outerReach(), 1e-9);
}

TEST(SunflowerGeometry, SquaresNeverOverlap) {
    const auto all = packgen::sunflower::squares();
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            if (std::abs(all[i].ring - all[j].ring) > 1)
                continue;
            const double shared = area(all[i].corners.intersected(all[j].corners));
            ASSERT_LT(shared, 1e-9 * area(all[i].corners))
                << all[i].ring << "/" << all[i].index << " and " << all[j].ring << "/" << all[j].index;
        }
}

TEST(BaravelleGeometry, SpiralsHaveTheAreasTheNotesGive) {
    using namespace packgen::baravelle;
    const std::vector<QPolygonF> nested = squares();
    ASSERT_EQ(nested.size(), std::size_t(kLayers + 1));
    for (std::size_t i = 0; i < nested.size(); ++i) {
        expectSquare(nested[i]);
        EXPECT_NEAR(area(nested[i]), std::ldexp(1.0, -int(i)), kEps);
    }
    double covered = area(nested.back()); // the plain square in the middle
    for (int s = 0; s < kSpirals; ++s) {
        SCOPED_TRACE(s);
        const std::vector<QPolygonF> spiral = packgen::baravelle::spiral(s);
        ASSERT_EQ(spiral.size(), std::size_t(kLayers));
        double total = 0;
        for (std::size_t layer = 0; layer < spiral.size(); ++layer) {
            const QPolygonF& t = spiral[layer];
            // Right-angled and isosceles, an eighth of the unit square halved every layer.
            const std::vector<double> angles = interiorAngles(t);
            EXPECT_NEAR(angles[1], 90.0, 1e-7);
            EXPECT_NEAR(QLineF(t[0], t[1]).length(), QLineF(t[1], t[2]).length(), kEps);
            EXPECT_NEAR(area(t), std::ldexp(1.0, -int(layer) - 3), kEps);
            total += area(t);
            // Each triangle is joined to the next: the midpoint of its long side is a corner of it.
            if (layer + 1 < spiral.size()) {
                const QPointF mid = (t[0] + t[2]) / 2;
                const QPolygonF& n = spiral[layer + 1];
                EXPECT_TRUE(same(n[0], mid) || same(n[1], mid) || same(n[2], mid)) << "layer " << layer;
            }
        }
        EXPECT_NEAR(total, double(spiralAreaNumerator()) / double(spiralAreaDenominator()), kEps);
        covered += total;
    }
    // The spirals and the middle square fill the picture exactly.
    EXPECT_NEAR(covered, 1.0, kEps);
}
