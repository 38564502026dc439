#include "sunflower.h"

#include <cmath>

namespace packgen::sunflower {

namespace {
QPointF polar(double radius, double radians) {
    return {radius * std::cos(radians), radius * std::sin(radians)};
}
} // namespace

std::vector<Square> squares() {
    const double step = 2 * std::numbers::pi / kSquaresPerRing;
    const double half = step / 2;
    std::vector<Square> out;
    double radius = 1.0; // of the ring's touching corners
    for (int ring = 0; ring < kRings; ++ring) {
        const double turn = ring * half;
        for (int k = 0; k < kSquaresPerRing; ++k) {
            const double a0 = turn + k * step, a1 = a0 + step, mid = a0 + half;
            // The diagonal is the chord between two touching corners; the other diagonal is as long
            // and lies along the radius through the chord's midpoint.
            const double midRadius = radius * std::cos(half);
            const double halfDiagonal = radius * std::sin(half);
            QPolygonF corners;
            corners << polar(radius, a0) << polar(midRadius + halfDiagonal, mid) << polar(radius, a1)
                    << polar(midRadius - halfDiagonal, mid);
            out.push_back({ring, k, corners});
        }
        radius *= ringScale();
    }
    return out;
}

QPolygonF arrowhead(int ring, int index) {
    const std::vector<Square> all = squares();
    auto at = [&](int r, int k) -> const QPolygonF& {
        return all[std::size_t(r * kSquaresPerRing +
                               (k % kSquaresPerRing + kSquaresPerRing) % kSquaresPerRing)]
            .corners;
    };
    // The square of the next ring in with the same index has its side corners at the inner corners
    // of these two, and its outer corner between them.
    const QPolygonF& here = at(ring, index);
    const QPolygonF& next = at(ring, index + 1);
    QPolygonF out;
    out << here[2] << here[3] << at(ring + 1, index)[1] << next[3];
    return out;
}

double outerReach() {
    const double t = kRingTurnDegrees * std::numbers::pi / 180.0;
    return std::cos(t) + std::sin(t);
}

} // namespace packgen::sunflower
