// Fuzzes the asset generator's cursor and icon writers against the viewer's own reader: a cursor
// built from the fuzz bytes must give back its hot spot through readCursorHotSpot, and its pixels
// through Qt's icon decoder read the way the viewer reads a cursor (file type 2 shown to it as 1);
// an icon of several such images must give back each of them. A hot spot outside the image, or an
// image over 256 pixels a side, gives no file.
#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "iconencoder.h"
#include "platform/pictures/curfile.h"

namespace {

[[noreturn]] void broken(const char* what, int w, int h) {
    std::fprintf(stderr, "cursor round trip, %d x %d: %s\n", w, h, what);
    std::abort();
}

struct Bytes {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

// An image of up to 260 pixels a side (a few too many on purpose), fully opaque or fully clear
// pixels from a small palette drawn by the bytes.
QImage imageFrom(Bytes& in) {
    const int w = 1 + in.next() % 260, h = 1 + in.next() % 260;
    QRgb palette[4];
    for (QRgb& c : palette) {
        const std::uint8_t r = in.next(), g = in.next(), b = in.next();
        c = in.next() < 64 ? qRgba(0, 0, 0, 0) : qRgba(r, g, b, 255);
    }
    QImage img(w, h, QImage::Format_ARGB32);
    std::uint8_t bits = 0;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if ((x + y * w) % 4 == 0)
                bits = in.next();
            line[x] = palette[(bits >> ((x + y * w) % 4 * 2)) & 3];
        }
    }
    return img;
}

QList<QImage> decode(QByteArray bytes, bool cursor) {
    if (cursor)
        bytes[2] = 1;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    reader.setDecideFormatFromContent(false);
    QList<QImage> images;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        images.append(reader.read().convertToFormat(QImage::Format_ARGB32));
    }
    return images;
}

void sameImage(const QImage& was, const QImage& now) {
    if (now.size() != was.size())
        broken("the size changed", was.width(), was.height());
    for (int y = 0; y < was.height(); ++y)
        for (int x = 0; x < was.width(); ++x) {
            const QRgb a = was.pixel(x, y), b = now.pixel(x, y);
            if (qAlpha(a) == 0 ? qAlpha(b) != 0 : b != a)
                broken("a pixel changed", was.width(), was.height());
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    const int hotX = in.next() % 270, hotY = in.next() % 270;
    const QImage image = imageFrom(in);
    const int w = image.width(), h = image.height();
    const bool fits = w <= 256 && h <= 256;

    const QByteArray cur = packgen::encodeCursor(image, QPoint(hotX, hotY));
    const bool valid = fits && hotX < w && hotY < h;
    if (cur.isEmpty() != !valid)
        broken(valid ? "no cursor for a valid image and hot spot" : "a cursor for an invalid one", w, h);
    if (valid) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(cur.constData());
        if (!forms::looksLikeCursor(raw, std::size_t(cur.size())))
            broken("the file does not start like a cursor", w, h);
        const auto hot = forms::readCursorHotSpot(raw, std::size_t(cur.size()));
        if (!hot || hot->x != hotX || hot->y != hotY)
            broken("the hot spot did not come back", w, h);
        const QList<QImage> back = decode(cur, true);
        if (back.size() != 1)
            broken("a cursor of one image decodes to another count", w, h);
        sameImage(image, back.front());
    }

    // An icon of this image and a second one from the remaining bytes.
    const QImage second = imageFrom(in);
    const QByteArray ico = packgen::encodeIcon({image, second});
    const bool both = fits && second.width() <= 256 && second.height() <= 256;
    if (ico.isEmpty() != !both)
        broken(both ? "no icon for two valid images" : "an icon with an image too large", w, h);
    if (both) {
        if (forms::looksLikeCursor(reinterpret_cast<const std::uint8_t*>(ico.constData()),
                                   std::size_t(ico.size())))
            broken("an icon reads as a cursor", w, h);
        const QList<QImage> back = decode(ico, false);
        if (back.size() != 2)
            broken("an icon of two images decodes to another count", w, h);
        sameImage(image, back[0]);
        sameImage(second, back[1]);
    }
    return 0;
}
