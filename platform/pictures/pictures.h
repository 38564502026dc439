// The picture loader's own types beneath Picture, and what it needs of the windows: the places their
// definitions give pictures and the screen they use. Qt Gui alone: a program that loads pictures and
// shows no window (the pack's check) builds on this without the rest of the runtime (internal.h).
#pragma once

#include "platform/forms.h"

#include <optional>
#include <string>
#include <string_view>

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>

class QScreen;

namespace forms {

class PictureData {
public:
    std::string givenPath;
    std::string file; // the file read (the twin, where one was), absolute
    bool cursor = false;
    QPoint hotSpot; // in the image's own pixels

    // What an Image or PictureBox shows; device pixel ratio 2 for a NAME@2x twin.
    const QImage& image() const;
    // A window icon's sizes: the one image of a file, or those made in memory.
    const QList<QImage>& images() const;
    // The image at `size` (in its own pixels), smoothly reduced; decoded at that size where it was not
    // decoded yet.
    QImage imageAt(QSize size) const;
    QSize pixelSize() const { return m_pixels; } // in the image's own pixels
    qreal pixelRatio() const { return m_ratio; }
    // The size the file stores, larger than pixelSize() where the picture was reduced to fit.
    QSize storedSize() const { return m_stored.isValid() ? m_stored : m_pixels; }

    void set(QImage image, QList<QImage> images);
    // Bytes that decoded without fault before in this process, as a picture of `pixels` (reduced from
    // the `stored` size where that is larger): their decoding waits until the pixels are first drawn (a
    // hidden window's picture may never be).
    void decodeLater(QByteArray bytes, QByteArray format, QSize pixels, QSize stored, qreal ratio);
    void setStoredSize(QSize stored) { m_stored = stored; }

private:
    mutable QImage m_image;
    mutable QList<QImage> m_images;
    mutable QByteArray m_bytes; // until decoded
    QByteArray m_format;
    QSize m_pixels;
    QSize m_stored;
    qreal m_ratio = 1;
};

QColor toQColor(Color c);
// A window's client area, in logical pixels: the largest noted is the most a picture may claim before
// it is decoded (twice that for a twin).
void notePicturePlace(int width, int height);
// The picture as its place of `width` x `height` logical pixels shows it: itself where it fits, else
// reduced to fit, its sides in the same proportion, smoothly (from its bytes at that size where it
// was not decoded yet).
Picture fittedPicture(const Picture& p, int width, int height);
// Where the picture is larger than its place of `width` x `height` logical pixels, of `control` in
// `window`, the line saying it is shown reduced, naming the file; "" where it fits.
std::string reductionNote(const Picture& p, std::string_view window, std::string_view control, int width,
                          int height);
// The place a definition gives a control, inside the border it has, in logical pixels; nothing for a
// stretched picture, drawn at its control's size whatever its own.
std::optional<QSize> placeOf(const FormDef& form, const ControlDef& control, int borderStyle);
// "Name" or "Name(index)".
std::string describe(std::string_view name, int index);
// The working directory, absolute, as the system's bytes: remembered when the program starts (so that
// messages name the pack's folder even once it is gone), else the current one.
const std::string& workingFolder();
void rememberWorkingFolder();
void forgetWorkingFolder();
Picture makePicture(std::string given, QImage image, QList<QImage> images = {});
// The program's own window icon (a 32 x 32 and a 64 x 64 image of 256 colours).
Picture programIcon();

// The screen the windows use (see useScreen): the only place that picks one.
QScreen* screenInUse();
// The name given to useScreen; "" the primary.
const std::string& screenNameInUse();

} // namespace forms
