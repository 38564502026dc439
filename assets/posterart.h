// The pictures of the 25 posters. One routine per poster draws it at any size: the entry icon, the
// small and medium pictures of the poster pages and the printable PDF all come from the same code.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace packgen {

// Where a drawing goes. On paper, which is often printed in black and white, colours that print as
// the same grey and that a text refers to are told apart by hatching and labels as well; on screen
// the pictures carry colour alone.
enum class Medium { Screen, Print };

// Draws poster `number` (1 to 25) filling `target`, a square in the painter's coordinates. Lines
// keep at least about a device pixel's width, so small renderings stay legible.
void drawPoster(QPainter& painter, int number, const QRectF& target, Medium medium = Medium::Screen);

// The colour that a spiral of the Baravelle poster is painted in (the first one is blue), and its
// name, which the printed poster writes in the spiral's largest triangle.
QColor baravelleSpiralColour(int spiral);
const char* baravelleSpiralName(int spiral);

// Where a point of the Baravelle poster's unit square (baravelle.h) lies on the poster drawn in
// `target`.
QPointF baravellePoint(QPointF unit, const QRectF& target);

// Hatches `area` with white stripes, as the printed poster marks the blue spiral: `pitch` apart and
// `width` wide, in the painter's coordinates.
void hatch(QPainter& painter, const QPainterPath& area, double pitch, double width);

} // namespace packgen
