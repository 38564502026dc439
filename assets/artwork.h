// Every picture of the pack other than the poster drawings themselves: logos, the menu plate, the tree
// pictures, the small icons and the hand cursor.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>

namespace packgen {

// The background of the main menu and the title frame; pictures that sit on them without a border
// are painted in it so they blend in.
inline const QColor kNavy(39, 63, 137);

// While one lives, every picture below is drawn at `factor` times its pixel size, from the same
// drawing: sizes and coordinates stay those of the picture at 1x (a cursor's hot spot too).
class DrawingScale {
public:
    explicit DrawingScale(int factor);
    ~DrawingScale();
    DrawingScale(const DrawingScale&) = delete;
    DrawingScale& operator=(const DrawingScale&) = delete;

private:
    int m_previous;
};

QImage posterPicture(int number, QSize size);
QImage openingPicture(QSize size);
QImage publisherLogo(QSize size);
QImage partnerLogo(QSize size);
QImage institutionLogo(QSize size);
QImage menuPlate(QSize size);
QImage treePicture(int menu, QSize size); // menu 1 to 5
QImage bookIcon(int side);
QImage printerIcon(int side);

struct Cursor {
    QImage image;
    QPoint hotSpot;
};
Cursor handCursor(int side);

} // namespace packgen
