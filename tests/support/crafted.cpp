/*
 * Builds small GIF, BMP, JPEG and cursor files in memory, sound or with chosen flaws. The GIF and
 * the BMPs are laid out field by field from little-endian helpers. The JPEG and the cursor start
 * as properly encoded files and then have scans repeated or bytes patched. Nothing is kept between
 * calls, so one result can feed another function, as when a progressive JPEG goes on to
 * withPrecision.
 */
#include "crafted.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include "pack.h"

namespace crafted {

namespace {

QByteArray le16(int v) {
    return QByteArray(1, char(v & 0xff)) + QByteArray(1, char((v >> 8) & 0xff));
}
QByteArray le32(quint32 v) {
    return le16(int(v & 0xffff)) + le16(int(v >> 16));
}

// Gives the size field of a GIF colour table, where a value n means 2 << n entries. Five colours
// give 2, since 2 and 4 entries are too few and 8 are enough.
int tableBits(int colours) {
    int bits = 0;
    while ((2 << bits) < colours)
        ++bits;
    return bits;
}

QByteArray table(int colours) {
    QByteArray t;
    for (int i = 0; i < colours; ++i)
        t += QByteArray(1, char(i * 60)) + QByteArray(1, char(255 - i * 60)) + QByteArray(1, char(i * 30));
    return t;
}

} // namespace

QByteArray gif(const Gif& g) {
    QByteArray out("GIF89a");
    out += le16(g.canvasWidth) + le16(g.canvasHeight);
    out += char(g.globalColours ? 0x80 | tableBits(g.globalColours) : 0);
    out += '\0';
    out += '\0';
    if (g.globalColours)
        out += table(2 << tableBits(g.globalColours));
    out += ',';
    out += le16(g.left) + le16(g.top) + le16(g.width) + le16(g.height);
    out += char(g.localColours ? 0x80 | tableBits(g.localColours) : 0);
    if (g.localColours)
        out += table(2 << tableBits(g.localColours));
    const int minimum = 3; // codes for 8 colours whatever the tables hold: indices past them can be coded
    out += char(minimum);
    const int clear = 1 << minimum, size = minimum + 1;
    QByteArray data;
    quint32 acc = 0;
    int bits = 0;
    // Codes are four bits wide and packed from the low bit up: the codes 8 (clear), 0, 1, 2 come
    // out as the bytes 0x08 0x21.
    auto code = [&](int c) {
        acc |= quint32(c) << bits;
        bits += size;
        while (bits >= 8) {
            data += char(acc & 0xff);
            acc >>= 8;
            bits -= 8;
        }
    };
    const int all = g.width * g.height;
    const int coded = g.codedPixels < 0 ? all : g.codedPixels;
    for (int i = 0; i < coded; ++i) {
        // After a clear, a decoder adds no entry for the first code and one for each later code,
        // from 10 up. Six codes take it to 14; going on would fill the table to 15 and widen the
        // codes to five bits.
        if (i % (clear - 2) == 0)
            code(clear);
        // The garbage code is 15, above any entry the decoder can have by then. Without garbage, a
        // pixels vector that is not empty must hold at least as many indices as are coded.
        code(g.garbage && i > 0 ? clear * 2 - 1 : g.pixels.empty() ? i % 4 : g.pixels[std::size_t(i)]);
    }
    code(clear + 1);
    if (bits > 0)
        data += char(acc & 0xff);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out += char(block.size());
        out += block;
    }
    out += '\0';
    out += ';';
    return out;
}

QByteArray rleBmp(int width, int height, const QByteArray& codes, int colours) {
    QByteArray palette;
    for (int i = 0; i < colours; ++i)
        palette += QByteArray(3, char(i)) + QByteArray(1, '\0');
    const quint32 offset = 14 + 40 + quint32(palette.size());
    const QByteArray info = le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(8) + le32(1) +
                            le32(quint32(codes.size())) + le32(0) + le32(0) + le32(quint32(colours)) + le32(0);
    return "BM" + le32(offset + quint32(codes.size())) + le32(0) + le32(offset) + info + palette + codes;
}

QByteArray indexedBmp(int width, int height, const std::vector<int>& indices, int colours, quint32 claimed) {
    QByteArray palette;
    for (int i = 0; i < colours; ++i)
        palette += QByteArray(3, char(i * 40)) + QByteArray(1, '\0');
    QByteArray rows;
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8.
    const int stride = (width + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x)
            row[x] = char(indices[std::size_t(y * width + x)]);
        rows += row;
    }
    const quint32 offset = 14 + 40 + quint32(palette.size());
    // A claimed count changes this header field alone; the palette and the pixel offset still
    // follow colours.
    const QByteArray info = le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(8) + le32(0) +
                            le32(quint32(rows.size())) + le32(0) + le32(0) +
                            le32(claimed ? claimed : quint32(colours)) + le32(0);
    return "BM" + le32(offset + quint32(rows.size())) + le32(0) + le32(offset) + info + palette + rows;
}

QByteArray progressiveJpeg(int width, int height, int scans) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(90);
    writer.write(img);
    if (scans <= 0)
        return jpeg;
    // The last scan, from its marker to the end marker: repeated, it is one more pass over the picture.
    const qsizetype last = jpeg.lastIndexOf("\xff\xda");
    const QByteArray scan = jpeg.mid(last, jpeg.size() - 2 - last);
    int have = 0;
    // Compressed data puts a zero after a 0xFF byte, so this marker is not met inside a scan's
    // data.
    for (qsizetype at = jpeg.indexOf("\xff\xda"); at >= 0; at = jpeg.indexOf("\xff\xda", at + 2))
        ++have;
    QByteArray out = jpeg.left(jpeg.size() - 2);
    for (; have < scans; ++have)
        out += scan;
    return out + "\xff\xd9";
}

QByteArray withPrecision(QByteArray jpeg, int bits) {
    for (const char* sof : {"\xff\xc0", "\xff\xc1", "\xff\xc2"})
        if (const qsizetype at = jpeg.indexOf(sof); at >= 0) {
            // The marker and the segment length take two bytes each, so the precision comes fifth.
            // A file with none of these frame headers is returned unchanged.
            jpeg[at + 4] = char(bits);
            break;
        }
    return jpeg;
}

QByteArray cursorClaiming(int side, QPoint hot) {
    QImage hand(32, 32, QImage::Format_ARGB32);
    hand.fill(Qt::black);
    QByteArray cur = fixture::curBytes(hand, 0, 0);
    // These two bytes are the width and height in the directory entry; the image behind them stays
    // 32 x 32. A side of 256 is stored as 0 too.
    cur[6] = char(side);
    cur[7] = char(side);
    qToLittleEndian<quint16>(quint16(hot.x()), cur.data() + 10);
    qToLittleEndian<quint16>(quint16(hot.y()), cur.data() + 12);
    return cur;
}

} // namespace crafted
