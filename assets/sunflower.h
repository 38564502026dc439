// The geometry of the "Sunflower" poster. The drawing and the teachers' notes both come from here, so
// that every number in the notes describes the picture that was actually drawn.
#pragma once

#include <QPolygonF>

#include <numbers>
#include <vector>

namespace packgen::sunflower {

// Rings of squares around a centre. Each square stands on a corner with its diagonal across the ring,
// touching its two neighbours corner to corner; the ring inside is turned by half a step so that each
// of its squares pokes its outer corner into the gap between two squares of the ring around it. That
// leaves a white arrowhead (a dart) in every gap, and the squares line up in spirals.
inline constexpr int kSquaresPerRing = 16;
inline constexpr int kRings = 9;

// Going once round a ring turns a square through 360 degrees in this many equal steps.
inline constexpr double kRotationDegrees = 360.0 / kSquaresPerRing;
// Each ring is turned against the one outside it by half a step.
inline constexpr double kRingTurnDegrees = kRotationDegrees / 2;

// How much smaller each ring is than the one around it (lengths). The inner corner of a square sits
// at (cos t - sin t) times the radius of the ring's touching corners, with t half a step, and it is
// where two squares of the next ring in touch.
inline double ringScale() {
    const double t = kRingTurnDegrees * std::numbers::pi / 180.0;
    return std::cos(t) - std::sin(t);
}

// The angles of one arrowhead and at a corner where two squares of a ring touch, in degrees.
struct Angles {
    double arrowTip;      // where two squares of a ring touch, between them on the inside
    double arrowSide;     // at each of the two corners it shares with the square of the ring inside
    double arrowReflex;   // at the tip of the inner square that pokes into the gap
    double outsideCorner; // where two squares of a ring touch, between them on the outside
};
inline constexpr Angles angles() {
    // The touching corners of a ring form a regular polygon with interior angle 180 - 360/n; each
    // square's diagonal lies along one side, so a square takes 45 degrees either side of it.
    const double interior = 180.0 - 360.0 / kSquaresPerRing;
    const double tip = interior - 45.0 - 45.0;
    const double reflex = 360.0 - 90.0;
    return {tip, (360.0 - tip - reflex) / 2.0, reflex, 360.0 - 90.0 - 90.0 - tip};
}

struct Square {
    int ring;  // 0 is the outermost ring
    int index; // 0 to kSquaresPerRing - 1, anticlockwise in model coordinates
    // Corners in order: the corner touching the previous square, the outer corner, the corner
    // touching the next square, the inner corner.
    QPolygonF corners;
};

// Every square, centred on the origin, with the outermost ring's touching corners at radius 1.
std::vector<Square> squares();

// The arrowhead between square `index` of ring `ring` (any but the innermost) and the next square of
// that ring, with its corners in the order of Angles: the tip where the two squares touch, a side
// corner, the reflex corner where the square of the next ring in pokes into the gap, the other side.
QPolygonF arrowhead(int ring, int index);

// How far the outermost corners reach, as a multiple of the outermost touching radius.
double outerReach();

} // namespace packgen::sunflower
