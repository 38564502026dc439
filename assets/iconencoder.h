// Windows icon (.ico) and cursor (.cur) files, which share one layout and differ in the file type and
// in what the directory entries carry.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>

namespace packgen {

// An icon file holding each image as a 32-bit device-independent bitmap with alpha and an AND mask
// (alpha below 128 is masked out). Returns an empty array if there is no image, or an image is null
// or larger than 256 x 256.
QByteArray encodeIcon(const QList<QImage>& images);

// A cursor file with one image whose hot spot is the given pixel. Returns an empty array for a null
// image, one larger than 256 x 256, or a hot spot outside the image.
QByteArray encodeCursor(const QImage& image, QPoint hotSpot);

} // namespace packgen
