// The floors' plain Qt: nothing of the viewer's runtime, only what Qt itself needs to do the same work.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

std::int64_t nowNs(); // the monotonic clock, as the runtime's first-paint line writes it

// Reads a picture as the floors do: the file the viewer names (backslashes for folders), decoded by
// QImageReader. Throws where it cannot be read.
QImage readWithQt(std::string_view viewerPath);

// The same where the screen scales (a device pixel ratio above 1): NAME@2x.EXT where it exists,
// shown at the size of NAME.EXT (device pixel ratio 2), as the viewer does.
QImage readForScreen(std::string_view viewerPath);

// A bare Qt window of the given client size showing each picture, read with readForScreen, in a
// QLabel at its place. Not shown yet.
std::unique_ptr<QWidget> bareWindow(QSize clientSize,
                                    const std::vector<std::pair<std::string, QPoint>>& pictures);

// A font of the family at a size in points, at 96 dots an inch (a pixel size, as the viewer fixes it).
QFont pixelFont(const QString& family, double points, bool bold);

// One control of a window as a plain Qt program shows it: a text in a QLabel, a picture in a QLabel,
// a check box in a QCheckBox or a button in a QPushButton, with the same caption, font, colours,
// frame and place. (A frame is a text without one, filled.)
struct PlainControl {
    enum class Kind { Text, Picture, CheckBox, Button };
    Kind kind = Kind::Text;
    QRect at; // in the window's client area
    QString text;
    QFont font;
    QColor fore, back;
    bool opaque = false; // the background filled
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wordWrap = false;
    bool border = false;  // a text's sunken line, a picture's black one
    bool enabled = true;  // a disabled text is grey, engraved in white
    bool checked = false; // a check box
    bool boxRight = false;
    std::string picture; // a picture's file, as the viewer names it ("" for none)
};

// A window as a plain Qt program shows it: its client size, its background and its controls from
// back to front.
struct PlainWindow {
    QSize clientSize;
    QColor background;
    std::vector<PlainControl> controls;
};

// That window in Qt's own widgets, pictures read with readForScreen. Not shown yet.
std::unique_ptr<QWidget> plainWindow(const PlainWindow& window);

// The pixels in which two widgets, drawn afresh, differ (every pixel where their sizes differ).
long differingPixels(QWidget* a, QWidget* b);

} // namespace bench
