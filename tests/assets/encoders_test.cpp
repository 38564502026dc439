// The GIF, icon and cursor writers, checked by decoding their output with Qt's own readers.
#include "gifencoder.h"
#include "iconencoder.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

using packgen::encodeCursor;
using packgen::encodeGif;
using packgen::encodeIcon;

namespace {

QImage decode(QByteArray bytes, const char* format, int index = 0) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// A small linear congruential generator: the same "random" pixels on every run.
struct Lcg {
    std::uint32_t state;
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
};

QImage make(int w, int h, const std::function<QRgb(int, int)>& pixel) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, pixel(x, y));
    return image;
}

int firstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return y * a.width() + x;
    return -1;
}

struct ExactCase {
    const char* name;
    QImage image;
};

} // namespace

TEST(GifEncoder, KeepsEveryPixelOfImagesWithFewColours) {
    Lcg lcg{7};
    std::vector<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(qRgb(lcg.next() % 256, lcg.next() % 256, lcg.next() % 256) | 0xff000000u);
    const std::vector<ExactCase> cases = {
        {"one pixel", make(1, 1, [](int, int) { return qRgb(12, 34, 56); })},
        {"one colour", make(9, 5, [](int, int) { return qRgb(200, 0, 0); })},
        {"two colours: the smallest code size",
         make(7, 3, [](int x, int y) { return (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); })},
        {"three colours in a table of four",
         make(11, 4, [](int x, int) { return qRgb(80 * (x % 3), 10, 10); })},
        {"all 256 entries of the table",
         make(16, 16, [&](int x, int y) { return palette[std::size_t(y * 16 + x)]; })},
        // Noise from 256 colours fills the 4096-entry code table many times over, so the encoder
        // must send clear codes and restart its table in step with the decoder.
        {"noise past the code table", make(320, 240, [&](int, int) { return palette[lcg.next() >> 24]; })},
        {"long runs that build long codes",
         make(600, 90,
              [](int x, int y) { return ((x / 37 + y / 5) % 2) ? qRgb(1, 2, 3) : qRgb(250, 251, 252); })},
        {"one row", make(1000, 1, [&](int x, int) { return palette[std::size_t(x % 200)]; })},
        {"one column", make(1, 700, [&](int, int y) { return palette[std::size_t(y % 97)]; })},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray gif = encodeGif(c.image);
        ASSERT_TRUE(gif.startsWith("GIF89a"));
        const QImage back = decode(gif, "gif");
        ASSERT_EQ(back.size(), c.image.size());
        EXPECT_EQ(firstDifference(back, c.image), -1);
    }
}

TEST(GifEncoder, MakesPixelsBelowHalfAlphaTransparent) {
    // 255 opaque colours plus transparency: the transparent index takes the last table entry.
    const QImage image = make(40, 40, [](int x, int y) {
        if ((x * 7 + y) % 5 == 0)
            return qRgba(90, 90, 90, x % 2 ? 0 : 127);
        return qRgb((x * 40 + y) % 255, 0, 0);
    });
    const QImage back = decode(encodeGif(image), "gif");
    ASSERT_EQ(back.size(), image.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb want = image.pixel(x, y);
            if (qAlpha(want) < 128)
                ASSERT_EQ(qAlpha(back.pixel(x, y)), 0) << x << "," << y;
            else
                ASSERT_EQ(back.pixel(x, y), want) << x << "," << y;
        }
}

TEST(GifEncoder, ReducesRichImagesToCloseColours) {
    // 64k colours: every pixel must come back close to its original, none far off.
    const QImage image = make(256, 256, [](int x, int y) { return qRgb(x, y, (x + y) / 2); });
    const QImage back = decode(encodeGif(image), "gif");
    ASSERT_EQ(back.size(), image.size());
    long long total = 0;
    int worst = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y), b = back.pixel(x, y);
            const int e = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            total += e;
            worst = std::max(worst, e);
        }
    EXPECT_LE(worst, 24);
    EXPECT_LT(double(total) / (256 * 256), 6.0);
}

TEST(GifEncoder, RefusesWhatTheFormatCannotDescribe) {
    EXPECT_TRUE(encodeGif(QImage()).isEmpty());
    QImage tooWide(70000, 1, QImage::Format_RGB32);
    tooWide.fill(Qt::red);
    EXPECT_TRUE(encodeGif(tooWide).isEmpty());
}

std::uint32_t u32(const QByteArray& b, qsizetype at) {
    return std::uint32_t(uchar(b[at])) | std::uint32_t(uchar(b[at + 1])) << 8 |
           std::uint32_t(uchar(b[at + 2])) << 16 | std::uint32_t(uchar(b[at + 3])) << 24;
}

// The AND mask of image `index` of an icon file, read as a viewer that ignores the alpha channel
// reads it: one bit a pixel with the leftmost pixel in the highest bit, rows from the bottom up,
// each row padded to four bytes; a set bit is a transparent pixel. Qt's reader takes the alpha
// channel of a 32-bit image and never looks at the mask, so it cannot tell.
std::vector<std::vector<bool>> andMask(const QByteArray& file, int index) {
    const qsizetype bitmap = u32(file, 6 + 16 * index + 12);
    const int w = int(u32(file, bitmap + 4)), h = int(u32(file, bitmap + 8)) / 2;
    const int bitsPerPixel = uchar(file[bitmap + 14]) | (uchar(file[bitmap + 15]) << 8);
    EXPECT_EQ(bitsPerPixel, 32);
    const qsizetype mask = bitmap + u32(file, bitmap) + qsizetype(w) * h * 4;
    const int stride = ((w + 31) / 32) * 4;
    if (file.size() < mask + qsizetype(stride) * h) {
        ADD_FAILURE() << "the mask runs past the end of the file";
        return {};
    }
    std::vector<std::vector<bool>> transparent(std::size_t(h), std::vector<bool>(std::size_t(w), false));
    for (int y = 0; y < h; ++y) {
        const qsizetype row = mask + qsizetype(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x)
            transparent[std::size_t(y)][std::size_t(x)] = (uchar(file[row + x / 8]) >> (7 - x % 8)) & 1;
    }
    return transparent;
}

TEST(IconEncoder, IconsAndCursorsDecodeWithTheirMasks) {
    const QImage small =
        make(16, 16, [](int x, int y) { return x < y ? qRgba(0, 0, 0, 0) : qRgb(x * 15, y * 15, 100); });
    const QImage big = make(48, 48, [](int x, int y) {
        return (x - 24) * (x - 24) + (y - 24) * (y - 24) > 400 ? qRgba(0, 0, 0, 0) : qRgb(200, x * 5, y * 5);
    });
    const QByteArray ico = encodeIcon({small, big});
    ASSERT_GE(ico.size(), 6);
    EXPECT_EQ(ico[2], 1); // type 1: icon
    EXPECT_EQ(ico[4], 2); // two images
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QImage& want = i == 0 ? small : big;
        const QImage back = decode(ico, "ico", i);
        ASSERT_EQ(back.size(), want.size());
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                if (qAlpha(want.pixel(x, y)) == 0)
                    ASSERT_EQ(qAlpha(back.pixel(x, y)), 0) << x << "," << y;
                else
                    ASSERT_EQ(back.pixel(x, y), want.pixel(x, y)) << x << "," << y;
            }
        // Viewers that draw an icon by its AND mask see the same transparent area.
        const auto mask = andMask(ico, i);
        ASSERT_EQ(mask.size(), std::size_t(want.height()));
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                ASSERT_EQ(mask[std::size_t(y)][std::size_t(x)], qAlpha(want.pixel(x, y)) == 0)
                    << "mask at " << x << "," << y;
    }

    QByteArray cur = encodeCursor(big, QPoint(24, 5));
    ASSERT_GE(cur.size(), 22);
    EXPECT_EQ(cur[2], 2); // type 2: cursor
    EXPECT_EQ(uchar(cur[10]) | (uchar(cur[11]) << 8), 24);
    EXPECT_EQ(uchar(cur[12]) | (uchar(cur[13]) << 8), 5);
    cur[2] = 1; // the bitmap is laid out as in an icon
    EXPECT_EQ(decode(cur, "ico").size(), big.size());

    EXPECT_TRUE(encodeCursor(big, QPoint(48, 0)).isEmpty());
    EXPECT_TRUE(encodeCursor(big, QPoint(-1, 3)).isEmpty());
    EXPECT_TRUE(encodeIcon({}).isEmpty());
    EXPECT_TRUE(encodeIcon({small, QImage(257, 16, QImage::Format_ARGB32)}).isEmpty());
}
