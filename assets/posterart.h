// The pictures of the 25 posters. One routine per poster draws it at any size: the entry icon, the
// small and medium pictures of the poster pages and the printable PDF all come from the same code.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace packgen {

// Draws poster `number` (1 to 25) filling `target`, a square in the painter's coordinates. Lines
// keep at least about a device pixel's width, so small renderings stay legible.
void drawPoster(QPainter& painter, int number, const QRectF& target);

// The colour that a spiral of the Baravelle poster is painted in (the first one is blue).
QColor baravelleSpiralColour(int spiral);

} // namespace packgen
