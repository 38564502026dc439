// Fuzzes the asset generator's GIF encoder by a round trip: an image built from the fuzz bytes is
// encoded, decoded again with Qt's own GIF reader, and compared pixel by pixel. What must hold, from
// the encoder's contract: the file decodes, at the image's size; a pixel with alpha below 128 comes
// back transparent; with at most 256 colours (255 beside transparency) every other pixel comes back
// exactly; with more, at most 256 colours come back. Equal images give equal bytes.
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gifencoder.h"

namespace {

[[noreturn]] void broken(const char* what, int w, int h) {
    std::fprintf(stderr, "gif round trip, %d x %d: %s\n", w, h, what);
    std::abort();
}

// Reads the fuzz bytes in order, and zeros once they run out.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    // Sizes up to 160 pixels a side: with a busy palette the code table fills and starts again.
    const int width = 1 + (in.next() | (in.next() << 8)) % 160;
    const int height = 1 + (in.next() | (in.next() << 8)) % 160;
    // A palette of 1 to 300 colours (more than 256 forces the reduction), some of them transparent.
    const int colours = 1 + (in.next() | (in.next() << 8)) % 300;
    QList<QRgb> palette;
    for (int i = 0; i < colours; ++i) {
        const std::uint8_t r = in.next(), g = in.next(), b = in.next(), a = in.next();
        palette.append(qRgba(r, g, b, a < 32 ? a : 255));
    }
    // The pixels: palette indices from the remaining bytes, repeated over the image in runs of
    // `run`, so that long runs and busy stretches both occur.
    const std::size_t start = in.at;
    const int run = 1 + in.next() % 16;
    QImage image(width, height, QImage::Format_ARGB32);
    std::size_t k = start;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t i = (k++ / std::size_t(run));
            const std::uint8_t pick = size > start ? data[start + i % (size - start)] : 0;
            const std::uint8_t high = size > start ? data[start + (i * 7 + 3) % (size - start)] : 0;
            line[x] = palette[(pick | (high << 8)) % colours];
        }
    }

    const QByteArray gif = packgen::encodeGif(image);
    if (gif.isEmpty())
        broken("no file for an image the format can hold", width, height);
    if (packgen::encodeGif(image) != gif)
        broken("two encodings of one image differ", width, height);

    QByteArray bytes = gif;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    reader.setDecideFormatFromContent(false);
    const QImage back = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (back.isNull())
        broken("Qt cannot read the file", width, height);
    if (back.size() != image.size())
        broken("the size changed", width, height);

    QSet<QRgb> opaque;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (qAlpha(image.pixel(x, y)) >= 128)
                opaque.insert(image.pixel(x, y));
    const bool anyTransparent = opaque.size() < width * height && [&] {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (qAlpha(image.pixel(x, y)) < 128)
                    return true;
        return false;
    }();
    const bool exact = opaque.size() <= (anyTransparent ? 255 : 256);
    QSet<QRgb> seen;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb was = image.pixel(x, y), now = back.pixel(x, y);
            if (qAlpha(was) < 128) {
                if (qAlpha(now) != 0)
                    broken("a transparent pixel came back opaque", width, height);
                continue;
            }
            if (qAlpha(now) != 255)
                broken("an opaque pixel came back transparent", width, height);
            if (exact && now != was)
                broken("a colour changed although the image has few enough", width, height);
            seen.insert(now);
        }
    if (seen.size() > 256)
        broken("more than 256 colours came back", width, height);
    return 0;
}
