#include "baravelle.h"

namespace packgen::baravelle {

std::vector<QPolygonF> squares() {
    std::vector<QPolygonF> out;
    QPolygonF square;
    square << QPointF(0, 0) << QPointF(1, 0) << QPointF(1, 1) << QPointF(0, 1);
    for (int i = 0; i <= kLayers; ++i) {
        out.push_back(square);
        QPolygonF next;
        for (int c = 0; c < 4; ++c)
            next << (square[c] + square[(c + 1) % 4]) / 2;
        square = next;
    }
    return out;
}

std::vector<QPolygonF> spiral(int which) {
    const std::vector<QPolygonF> nested = squares();
    std::vector<QPolygonF> out;
    for (int layer = 0; layer < kLayers; ++layer) {
        // The long side of the triangle at corner c + 1 is side c of the next square in, and its
        // midpoint is a corner of the triangle at corner c + 1 of that square: keeping the same corner
        // number keeps the triangles joined, turning the spiral 45 degrees a layer.
        const int c = which;
        const QPolygonF& outer = nested[std::size_t(layer)];
        const QPolygonF& inner = nested[std::size_t(layer) + 1];
        QPolygonF triangle;
        triangle << inner[c] << outer[(c + 1) % 4] << inner[(c + 1) % 4];
        out.push_back(triangle);
    }
    return out;
}

} // namespace packgen::baravelle
