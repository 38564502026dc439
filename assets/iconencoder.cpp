#include "iconencoder.h"

#include <cstdint>

namespace packgen {

namespace {

constexpr int kHeaderSize = 6, kEntrySize = 16, kInfoHeaderSize = 40;

void putU16(QByteArray& out, int v) {
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void putU32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

bool fits(const QImage& image) {
    return !image.isNull() && image.width() <= 256 && image.height() <= 256;
}

// The bitmap as stored in the file: a BITMAPINFOHEADER whose height counts the colour rows and the
// mask rows, then both bitmaps bottom-up.
QByteArray bitmap(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    putU32(out, kInfoHeaderSize);
    putU32(out, std::uint32_t(w));
    putU32(out, std::uint32_t(2 * h));
    putU16(out, 1);  // planes
    putU16(out, 32); // bits per pixel
    putU32(out, 0);  // no compression
    putU32(out, std::uint32_t(w * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i)
        putU32(out, 0); // resolution and palette fields, unused
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = qAlpha(line[x]) < 128 ? 0 : line[x];
            out.append(char(qBlue(c)));
            out.append(char(qGreen(c)));
            out.append(char(qRed(c)));
            out.append(char(qAlpha(c)));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) < 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

// Both file types: for an icon the two 16-bit fields of an entry are the planes and the bit depth,
// for a cursor the hot spot.
QByteArray container(int type, const QList<QImage>& images, QPoint hotSpot) {
    QByteArray out;
    putU16(out, 0);
    putU16(out, type);
    putU16(out, int(images.size()));
    QList<QByteArray> bitmaps;
    for (const QImage& image : images)
        bitmaps.append(bitmap(image));
    std::uint32_t offset = std::uint32_t(kHeaderSize + kEntrySize * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        out.append(char(images[i].width() & 0xff)); // 256 is written as 0
        out.append(char(images[i].height() & 0xff));
        out.append('\0'); // no palette
        out.append('\0');
        putU16(out, type == 1 ? 1 : hotSpot.x());
        putU16(out, type == 1 ? 32 : hotSpot.y());
        putU32(out, std::uint32_t(bitmaps[i].size()));
        putU32(out, offset);
        offset += std::uint32_t(bitmaps[i].size());
    }
    for (const QByteArray& b : bitmaps)
        out.append(b);
    return out;
}

} // namespace

QByteArray encodeIcon(const QList<QImage>& images) {
    if (images.isEmpty())
        return {};
    for (const QImage& image : images)
        if (!fits(image))
            return {};
    return container(1, images, {});
}

QByteArray encodeCursor(const QImage& image, QPoint hotSpot) {
    if (!fits(image) || !image.rect().contains(hotSpot))
        return {};
    return container(2, {image}, hotSpot);
}

} // namespace packgen
