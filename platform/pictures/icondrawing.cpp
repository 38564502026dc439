// The program's icon: a square turned through its midpoints, three times, drawn in code so that the
// program carries it without a resource file.
#include "programicon.h"

// Standard library
#include <algorithm>

// Qt
#include <QPainter>
#include <QPolygonF>

namespace forms {

QImage drawProgramIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal m = size / 16.0;
    QPolygonF square{{m, m}, {size - m, m}, {size - m, size - m}, {m, size - m}};
    const QColor colours[] = {QColor(39, 63, 137), QColor(255, 255, 0), QColor(49, 135, 214),
                              QColor(255, 255, 255)};
    for (const QColor& c : colours) {
        p.setPen(QPen(QColor(0, 0, 0), std::max(1.0, size / 32.0)));
        p.setBrush(c);
        p.drawPolygon(square);
        QPolygonF inner;
        for (int i = 0; i < 4; ++i)
            inner << (square[i] + square[(i + 1) % 4]) / 2;
        square = inner;
    }
    p.end();
    // 256 colours, as an icon of this kind holds.
    return img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace forms
