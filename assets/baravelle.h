// The geometry of the "Baravelle Spirals" poster, shared by its drawing and its teachers' notes.
#pragma once

#include <QPolygonF>

#include <vector>

namespace packgen::baravelle {

// Squares nested one inside another, the corners of each at the midpoints of the sides of the one
// around it. Between two neighbouring squares lie four corner triangles; taking one of them from
// every layer, each turned one corner on from the last, gives a spiral, and four such spirals fill
// the picture. The innermost square is left plain.
inline constexpr int kLayers = 10; // layers of triangles, so kLayers + 1 squares
inline constexpr int kSpirals = 4;
inline constexpr int kBlueSpiral = 0; // the spiral the questions call "the blue spiral"

// The nested squares in the unit square [0,1] x [0,1], the outer one first.
std::vector<QPolygonF> squares();

// The triangles of one spiral, the largest first.
std::vector<QPolygonF> spiral(int which);

// The area of one spiral as drawn, exactly: the triangles are 1/8, 1/16, ... of the unit square.
// The numerator over 2^(kLayers + 2).
constexpr long long spiralAreaNumerator() {
    return (1LL << kLayers) - 1;
}
constexpr long long spiralAreaDenominator() {
    return 1LL << (kLayers + 2);
}

} // namespace packgen::baravelle
