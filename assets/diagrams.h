// The diagrams of the worksheets and teachers' notes, drawn from the posters' own geometry, in black
// on white with pale fills so that they print in black and white.
#pragma once

#include <QImage>

namespace packgen {

// The Baravelle question pages' two small figures: the creases of a square with its corners folded
// into the centre, and four squares nested through the midpoints of their sides.
QImage foldingFigure(int side);
QImage nestedFigure(int side);

// One arrowhead of the Sunflower poster enlarged, between the squares around it, its angles marked
// and lettered a (the tip), b, c (the reflex angle) and d, in the order sunflower::Angles gives:
// 1700 x 1150 pixels, or `scale` times that, drawn the same.
QImage arrowheadDiagram();
QImage arrowheadDiagram(double scale);

// Room to draw the nested squares in: the small figure "as shown" beside a large square with the
// midpoints of its sides marked and the first square inside it dashed: 1800 x 1200 pixels, or
// `scale` times that, drawn the same.
QImage nestedSquaresTemplate();
QImage nestedSquaresTemplate(double scale);

// The poster's squares drawn large, the first triangles of the blue spiral shaded, for the spiral to
// be continued into the centre.
QImage spiralTemplate();

} // namespace packgen
