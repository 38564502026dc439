// A small GIF writer: Qt reads GIF but cannot write it.
#pragma once

#include <QByteArray>
#include <QImage>

namespace packgen {

// Encodes the image as a single-frame GIF89a file. Pixels with alpha below 128 become transparent,
// all others opaque. An image with at most 256 colours (255 when some pixels are transparent) keeps
// its colours exactly; a richer one is reduced by median cut, without dithering. The output depends
// only on the pixels, so equal images give equal bytes. Returns an empty array for a null image or
// one wider or higher than 65535 pixels, which the format cannot describe.
QByteArray encodeGif(const QImage& image);

} // namespace packgen
