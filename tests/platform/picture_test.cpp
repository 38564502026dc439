// Pictures and cursors from files: paths as the windows write them, formats, and every way a file
// can be bad.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QUrl>
#include <QtEndian>

#include <climits>
#include <cstdio>
#include <cstring>

#include "crafted.h"
#include "pack.h"
#include "platform/forms.h"
#include "platform/forms/internal.h"
#include "platform/pictures/curfile.h"
#include "platform/pictures/picturefile.h"
#include "platform/testing.h"
#include "program.h"

using namespace forms;

namespace {

class PictureTest : public fixture::ProgramTest {};

using fixture::expectPictureRefused;

TEST_F(PictureTest, PathsUseBackslashesAndMatchIgnoringCaseWhereNoExactMatchExists) {
    // The pack holds "Images/BOOK02.ICO" and "Images/5 Sunflower - small.jpg".
    for (const char* path : {"Images\\BOOK02.ICO", "images\\book02.ico", "IMAGES\\5 sunflower - SMALL.JPG"}) {
        const Picture p = loadPicture(path);
        EXPECT_FALSE(p.isNone()) << path;
    }
    EXPECT_EQ(loadPicture("Images\\5 Sunflower - small.jpg").pixelWidth(), 300);
    // An exact match wins over a file that differs only in case, where the file system tells the two
    // apart (not Windows').
    fixture::writePicture(pack->file("Images\\twin.bmp"), 10, 10, Qt::red);
    if (!QFile::exists(pack->file("Images\\TWIN.bmp"))) {
        fixture::writePicture(pack->file("Images\\TWIN.bmp"), 20, 20, Qt::blue);
        EXPECT_EQ(loadPicture("Images\\TWIN.bmp").pixelWidth(), 20);
    }
    EXPECT_EQ(loadPicture("Images\\twin.bmp").pixelWidth(), 10);
    EXPECT_TRUE(loadPicture("").isNone());
}

TEST_F(PictureTest, EveryFormatDecodes) {
    for (const auto& f : fixture::packPictures()) {
        const Picture p = loadPicture(f.path);
        EXPECT_EQ(p.pixelWidth(), f.width) << f.path;
        EXPECT_EQ(p.pixelHeight(), f.height) << f.path;
    }
}

TEST_F(PictureTest, ACursorKeepsItsOwnHotSpot) {
    const Picture hand = loadPicture("Images\\H_POINT.cur");
    EXPECT_TRUE(hand.isCursor());
    EXPECT_EQ(hand.hotSpotX(), 8);
    EXPECT_EQ(hand.hotSpotY(), 2);
    EXPECT_FALSE(loadPicture("Images\\BOOK02.ICO").isCursor());
}

TEST_F(PictureTest, AnIconShowsItsLargestImage) {
    QImage big(48, 48, QImage::Format_ARGB32), small(16, 16, QImage::Format_ARGB32);
    big.fill(Qt::red);
    small.fill(Qt::blue);
    // Two images in one icon file: the 16-pixel one first.
    QByteArray a = fixture::curBytes(small, 0, 0), b = fixture::curBytes(big, 0, 0);
    a[2] = 1;
    b[2] = 1;
    // Join the two single-image files: header, two directory entries, then the two images.
    const auto entry = [](const QByteArray& f, quint32 offset) {
        QByteArray e = f.mid(6, 16);
        qToLittleEndian<quint32>(offset, e.data() + 12);
        return e;
    };
    const QByteArray dataA = a.mid(22), dataB = b.mid(22);
    QByteArray both = a.left(4);
    both.append(char(2)).append(char(0));
    both += entry(a, 6 + 32) + entry(b, quint32(6 + 32 + dataA.size())) + dataA + dataB;
    pack->write("Images\\two.ico", both);
    const Picture p = loadPicture("Images\\two.ico");
    EXPECT_EQ(p.pixelWidth(), 48);
}

TEST_F(PictureTest, ABadFileFailsWithAMessageThatNamesIt) {
    QDir(pack->dir()).mkpath("Images/folder.jpg");
    const QByteArray jpeg = [&] {
        QFile f(pack->file("Images\\logo3.jpg"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    pack->write("Images\\empty.bmp", {});
    pack->write("Images\\garbage.jpg", QByteArray(500, 'x'));
    pack->write("Images\\half.jpg", jpeg.left(jpeg.size() / 2 - 300).left(40));
    pack->write("Images\\garbage.cur", QByteArray("\0\0\2\0\1\0garbage", 13));
    pack->write("Images\\notacursor.cur", QByteArray(100, '\0'));
    struct Case {
        const char* path;
        const char* mentions;
    };
    const Case cases[] = {
        {"Images\\nothere.jpg", "no such file"},
        {"Nowhere\\nothere.jpg", "Nowhere"},
        {"Images\\folder.jpg", "folder"},
        {"Images\\empty.bmp", "empty"},
        {"Images\\garbage.jpg", "not a readable JPG"},
        {"Images\\half.jpg", "half.jpg"},
        {"Images\\garbage.cur", "garbage.cur"},
        {"Images\\notacursor.cur", "not a cursor"},
    };
    for (const Case& c : cases)
        expectPictureRefused(c.path, c.mentions);
}

TEST(CursorFile, HotSpotComesFromTheFirstDirectoryEntry) {
    std::uint8_t cur[22] = {0, 0, 2, 0, 1, 0, 32, 32, 0, 0, 5, 0, 31, 0};
    auto hot = readCursorHotSpot(cur, sizeof cur);
    ASSERT_TRUE(hot);
    EXPECT_EQ(hot->x, 5);
    EXPECT_EQ(hot->y, 31);
    struct Case {
        const char* what;
        int byte;
        std::uint8_t value;
    };
    const Case bad[] = {
        {"icon type", 2, 1}, {"no images", 4, 0}, {"reserved set", 0, 1}, {"hot spot outside", 12, 32}};
    for (const Case& c : bad) {
        std::uint8_t copy[22];
        std::copy(std::begin(cur), std::end(cur), copy);
        copy[c.byte] = c.value;
        EXPECT_FALSE(readCursorHotSpot(copy, sizeof copy)) << c.what;
    }
    EXPECT_FALSE(readCursorHotSpot(cur, 21)) << "truncated";
    EXPECT_FALSE(readCursorHotSpot(nullptr, 0));
}

TEST_F(PictureTest, TheDesktopShellGetsAWebAddressAsItIsAndADocumentAsAFileUrl) {
    QFile(pack->dir() + "/Notes/5 SunflowerTN.doc").open(QIODevice::WriteOnly);
    EXPECT_EQ(DesktopShell::urlFor("http://www.tessellon.example"), "http://www.tessellon.example");
    const std::string doc = DesktopShell::urlFor("Notes\\5 sunflowerTN.doc");
    // A path from a drive ("C:/...") has a slash before it. Where the file system ignores case (Windows'),
    // the name as written finds the file as well as the name on the disc does.
    const std::string folder = QDir(pack->dir()).canonicalPath().toStdString();
    const std::string url = "file://" + std::string(folder.starts_with('/') ? "" : "/") + folder;
    const bool ignoresCase = QFile::exists(pack->dir() + "/NOTES/5 sunflowertn.doc");
    EXPECT_EQ(doc, url + (ignoresCase ? "/Notes/5%20sunflowerTN.doc" : "/Notes/5%20SunflowerTN.doc"));
    // A document name that looks like shell syntax stays a file name.
    const std::string odd = DesktopShell::urlFor("Notes\\a;b $(c).doc");
    EXPECT_EQ(odd.rfind("file://", 0), 0u) << odd;
    EXPECT_NE(odd.find("a;b%20$(c).doc"), std::string::npos) << odd;
}

} // namespace

namespace {

// Pictures at twice the size, NAME@2x.EXT beside NAME.EXT. The suite runs twice: at the screen's own
// scale (platform_tests) and with QT_SCALE_FACTOR=2 (the test PictureTwin.scale2).
class PictureTwin : public fixture::ProgramTest {
protected:
    static bool scaled() { return qApp->devicePixelRatio() > 1; }
    // A twin whose upper half is one colour and lower half another: a 1x picture scaled up, a single
    // colour in the test pack, can never look like it.
    static QImage halves(int width, int height) {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(Qt::red);
        for (int y = height / 2; y < height; ++y)
            for (int x = 0; x < width; ++x)
                img.setPixel(x, y, qRgb(0, 0, 255));
        return img;
    }
};

TEST_F(PictureTwin, WhereTheScreenScalesTheTwinIsLoadedAtItsOneTimesSize) {
    struct Case {
        const char* path;
        const char* twin;
        int width, height;
    };
    const Case cases[] = {
        {"Images\\tree0.bmp", "Images\\tree0@2x.bmp", 289, 377},
        {"Images\\opening.jpg", "Images\\opening@2x.jpg", 282, 282},
        {"Images\\quorlin.gif", "Images\\quorlin@2x.gif", 122, 60},
        {"Images\\BOOK02.ICO", "Images\\BOOK02@2x.ICO", 32, 32},
    };
    for (const Case& c : cases) {
        fixture::writeImage(pack->file(c.twin), halves(2 * c.width, 2 * c.height));
        const Picture p = loadPicture(c.path);
        // Layout, hit testing and AutoSize see the 1x size either way.
        EXPECT_EQ(p.pixelWidth(), c.width) << c.path;
        EXPECT_EQ(p.pixelHeight(), c.height) << c.path;
        const QImage& img = p.data()->image();
        EXPECT_EQ(img.devicePixelRatio(), scaled() ? 2.0 : 1.0) << c.path;
        EXPECT_EQ(img.width(), scaled() ? 2 * c.width : c.width) << c.path;
        const QColor top = img.pixelColor(img.width() / 2, 2);
        EXPECT_TRUE(fixture::near(top, scaled() ? QColor(Qt::red) : fixture::Pack::colourOf(c.path)))
            << c.path << " " << top.name().toStdString();
    }
    // A picture without a twin is the file it always was.
    const Picture plate = loadPicture("Images\\plate5.bmp");
    EXPECT_EQ(plate.data()->image().devicePixelRatio(), 1.0);
    EXPECT_EQ(plate.pixelWidth(), 107);
}

TEST_F(PictureTwin, ACursorTwinKeepsItsHotSpotOnTheSameLogicalPoint) {
    QImage hand(64, 64, QImage::Format_ARGB32);
    hand.fill(Qt::green);
    fixture::writeImage(pack->file("Images\\H_POINT@2x.cur"), hand, QPoint(17, 5)); // the 1x one: 8, 2
    const Picture cursor = loadPicture("Images\\H_POINT.cur");
    EXPECT_EQ(cursor.pixelWidth(), 32);
    // In logical pixels, rounded: 8.5, 2.5 of the twin.
    EXPECT_EQ(cursor.hotSpotX(), scaled() ? 9 : 8);
    EXPECT_EQ(cursor.hotSpotY(), scaled() ? 3 : 2);
    // The window's pointer: the pixmap at the picture's ratio, its hot spot in the pixmap's own pixels,
    // read from the file the pixmap comes from (17, 5 is no doubled 8, 2).
    startProgram();
    Form title = form("Titlefrm");
    title.setMouseIcon(cursor);
    title.setMousePointer(99);
    const QCursor shown = forms::testing::widgetOf(title)->cursor();
    EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown.pixmap().devicePixelRatio(), scaled() ? 2.0 : 1.0);
    EXPECT_EQ(shown.pixmap().width(), scaled() ? 64 : 32);
    EXPECT_EQ(shown.hotSpot(), scaled() ? QPoint(17, 5) : QPoint(8, 2));
}

TEST_F(PictureTwin, TheWindowDrawsTheTwinIntoThePicturesOneTimesPlace) {
    fixture::writeImage(pack->file("Images\\opening@2x.jpg"), halves(564, 564));
    startProgram();
    ASSERT_TRUE(failures.empty()) << failures.front();
    const Control box = form("Titlefrm").ctl("Picture1");
    // AutoSize: the box is the 1x picture and its border, whatever was loaded.
    EXPECT_EQ(box.width(), (282 + 2) * 15);
    const QImage shot = fixture::grab(form("Titlefrm"));
    const qreal r = shot.devicePixelRatio();
    EXPECT_EQ(r, scaled() ? 2.0 : 1.0);
    // The picture's place in the window, in device pixels: the box is 284 pixels wide, a one-pixel
    // border around the picture.
    const QPoint corner = ((forms::testing::centreOf(box) - QPoint(141, 141)) * r);
    const int side = int(282 * r);
    const auto at = [&](int x, int y) { return shot.pixelColor(corner + QPoint(x, y)); };
    if (scaled()) {
        // The twin, pixel for pixel: red above the middle, blue below, edges where the 1x picture has them.
        EXPECT_TRUE(fixture::near(at(4, 4), Qt::red));
        EXPECT_TRUE(fixture::near(at(side / 2, side / 2 - 8), Qt::red));
        EXPECT_TRUE(fixture::near(at(side / 2, side / 2 + 8), Qt::blue));
        EXPECT_TRUE(fixture::near(at(side - 3, side - 3), Qt::blue));
        EXPECT_FALSE(fixture::near(at(side + 2, side + 2), Qt::blue)) << "drawn past its place";
    } else {
        EXPECT_TRUE(fixture::near(at(side / 2, side / 2), fixture::Pack::colourOf("Images\\opening.jpg")));
    }
}

// A twin of another size than twice its picture's would show the picture at another size: where the
// screen scales, the picture itself is shown, and the twin is named once on standard error.
TEST_F(PictureTwin, ATwinOfAnotherSizeIsNotUsedAndIsNamedOnce) {
    fixture::writeImage(pack->file("Images\\tree0@2x.bmp"), halves(289, 377)); // the 1x size
    QImage hand(256, 256, QImage::Format_ARGB32);
    hand.fill(Qt::green);
    fixture::writeImage(pack->file("Images\\H_POINT@2x.cur"), hand, QPoint(17, 5));
    // Standard error into a file while the pictures load.
    QTemporaryFile err;
    ASSERT_TRUE(err.open());
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(err.handle(), 2);
    std::vector<Picture> loaded;
    for (int i = 0; i < 2; ++i)
        for (const char* path : {"Images\\tree0.bmp", "Images\\H_POINT.cur"})
            loaded.push_back(loadPicture(path));
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    const QString said = QString::fromUtf8(fixture::readFile(err.fileName()));
    for (const Picture& p : loaded) {
        EXPECT_EQ(p.data()->image().devicePixelRatio(), 1.0) << p.path();
        EXPECT_EQ(p.data()->file.find("@2x"), std::string::npos) << p.data()->file;
    }
    EXPECT_EQ(loaded[0].pixelWidth(), 289);
    EXPECT_TRUE(fixture::near(loaded[0].data()->image().pixelColor(10, 10),
                              fixture::Pack::colourOf("Images\\tree0.bmp")));
    EXPECT_EQ(loaded[1].pixelWidth(), 32);
    EXPECT_EQ(loaded[1].hotSpotX(), 8);
    if (!scaled()) {
        EXPECT_EQ(said, "") << "a twin is no matter where the screen does not scale";
        return;
    }
    const QString tree = QString::fromStdString(fixture::shownPath("Images\\tree0@2x.bmp")),
                  cursor = QString::fromStdString(fixture::shownPath("Images\\H_POINT@2x.cur"));
    EXPECT_EQ(said.count(tree), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("\"" + tree + "\" is 289 x 377, not twice the 289 x 377 of"))
        << said.toStdString();
    EXPECT_EQ(said.count(cursor), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("\"" + cursor + "\" is 256 x 256, not twice the 32 x 32 of"))
        << said.toStdString();
}

} // namespace

namespace {

using fixture::readFile;

// A JPEG's comments and application data are dropped as the file is read, in the loader's way: a
// read, then what the skipper says to skip unread. What stays is the picture without them.
TEST(JpegMetadata, CommentsAndApplicationSegmentsAreNeverKept) {
    const QByteArray plain = crafted::progressiveJpeg(64, 48);
    for (const int marker : {0xFE, 0xE1, 0xE2, 0xED}) {
        const QByteArray file = crafted::withMetadata(plain, marker, 700000);
        for (const std::size_t chunk : {std::size_t(1), std::size_t(4096), std::size_t(256 * 1024)}) {
            std::vector<std::uint8_t> kept(std::size_t(file.size()));
            picturefile::JpegMetadataSkipper skipper;
            std::size_t got = 0;
            std::uint64_t where = 0, unread = 0;
            std::size_t most = 0; // bytes held at once: the picture's own and one read
            while (where < std::uint64_t(file.size())) {
                const std::size_t n =
                    std::min<std::size_t>(chunk, std::size_t(file.size()) - std::size_t(where));
                std::memcpy(kept.data() + got, file.constData() + where, n);
                got += n;
                where += n;
                most = std::max(most, got);
                const std::uint64_t skip = skipper.advance(kept.data(), got);
                where += skip;
                unread += skip;
            }
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kept.data()), qsizetype(got)), plain)
                << std::hex << marker << std::dec << " in reads of " << chunk;
            EXPECT_LE(most, std::size_t(plain.size()) + chunk)
                << std::hex << marker << std::dec << " in reads of " << chunk;
            if (chunk == 4096) {
                EXPECT_GT(unread, 600000u) << "read, not skipped";
            }
        }
    }
    // The segments that say how its colours are coded stay: APP0 (JFIF) and APP14 (Adobe).
    for (const int marker : {0xE0, 0xEE}) {
        const QByteArray file = crafted::withMetadata(plain, marker, 20);
        std::vector<std::uint8_t> kept(file.begin(), file.end());
        std::size_t size = kept.size();
        EXPECT_EQ(picturefile::JpegMetadataSkipper().advance(kept.data(), size), 0u);
        EXPECT_EQ(size, std::size_t(file.size()));
    }
}

TEST_F(PictureTest, AJpegFullOfMetadataIsDrawnAsItsPicture) {
    const QByteArray plain = crafted::progressiveJpeg(96, 80);
    pack->write("Images\\meta.jpg", crafted::withMetadata(plain, 0xFE, 3 * 1024 * 1024));
    QImage qt;
    ASSERT_TRUE(qt.loadFromData(plain));
    EXPECT_EQ(loadPicture("Images\\meta.jpg").data()->image(), qt);
}

QByteArray le16(int v) {
    return QByteArray(1, char(v & 0xff)) + QByteArray(1, char((v >> 8) & 0xff));
}
QByteArray le32(quint32 v) {
    return le16(int(v & 0xffff)) + le16(int(v >> 16));
}

// An 8-bit BMP of 4 x 4 pixels whose rows are run-length coded: `codes` after a grey palette.
QByteArray rleBmp(const QByteArray& codes) {
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette += QByteArray(3, char(i)) + QByteArray(1, '\0');
    const quint32 offset = 14 + 40 + 1024;
    QByteArray info = le32(40) + le32(4) + le32(4) + le16(1) + le16(8) + le32(1) +
                      le32(quint32(codes.size())) + le32(0) + le32(0) + le32(256) + le32(0);
    return "BM" + le32(offset + quint32(codes.size())) + le32(0) + le32(offset) + info + palette + codes;
}

// An icon file of one entry holding `image` (a PNG or a bitmap) as its pixels.
QByteArray iconHolding(const QByteArray& image, int side) {
    QByteArray entry = QByteArray(1, char(side & 0xff)) + QByteArray(1, char(side & 0xff)) +
                       QByteArray(2, '\0') + le16(1) + le16(32) + le32(quint32(image.size())) + le32(22);
    return QByteArray("\0\0\1\0\1\0", 6) + entry + image;
}

QByteArray pngOf(int side) {
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "png");
    return png;
}

TEST_F(PictureTest, AFileWhoseDataIsNotAllThereOrLiesIsRefusedSayingWhatIsWrong) {
    const QByteArray book = readFile(pack->file("Images\\BOOK02.ICO"));
    const QByteArray quorlin = readFile(pack->file("Images\\quorlin.gif"));
    // An icon whose image header claims 5600 x 5600 pixels (its directory says 32 x 32).
    QByteArray bigDib = book;
    const quint32 image = qFromLittleEndian<quint32>(bigDib.constData() + 18);
    qToLittleEndian<qint32>(5600, bigDib.data() + image + 4);
    qToLittleEndian<qint32>(11200, bigDib.data() + image + 8);
    // An icon whose image starts inside the directory.
    QByteArray inside = book;
    qToLittleEndian<quint32>(10, inside.data() + 6 + 12);
    const QByteArray png = pngOf(48);
    struct Case {
        const char* path;
        QByteArray bytes;
        const char* says;
    };
    const Case cases[] = {
        {"Images\\rle.bmp", rleBmp(QByteArray("\x04\x10\x00\x00\x04\x20", 6)),
         "before the compressed picture's end code"},
        {"Images\\nobmp.bmp", QByteArray("XX") + QByteArray(60, '\0'),
         "does not start as a BMP picture does"},
        {"Images\\inheader.bmp",
         [] {
             QByteArray b = readFile(QStringLiteral("Images/plate5.bmp"));
             qToLittleEndian<quint32>(20, b.data() + 10);
             return b;
         }(),
         "inside its header"},
        {"Images\\notrailer.gif", quorlin.left(quorlin.size() - 1), "before the picture's trailer"},
        {"Images\\cutgif.gif", quorlin.left(quorlin.size() / 2), "before the picture's trailer"},
        {"Images\\bigdib.ico", bigDib, "claims 5600 x 5600"},
        {"Images\\inside.ico", inside, "image 1 of 1 lies at bytes 10"},
        {"Images\\noentries.ico", QByteArray("\0\0\1\0\0\0", 6) + QByteArray(40, '\0'), "lists 0 images"},
        {"Images\\cutpng.ico", iconHolding(png.left(png.size() - 20), 48), "before the PNG's end"},
        {"Images\\bigpng.ico", iconHolding(pngOf(300), 0), "claims 300 x 300"},
        {"Images\\cursor.ico", readFile(pack->file("Images\\H_POINT.cur")), "not an icon file"},
        // 24-bit rows of 5 pixels, 15 bytes padded to 16: cut by less than the padding of its rows.
        {"Images\\padding.bmp", crafted::rgbBmp(5).chopped(1), "the data ends at byte 101 of 102"},
    };
    for (const Case& c : cases) {
        pack->write(c.path, c.bytes);
        expectPictureRefused(c.path, c.says);
    }
    // The sound ones of the same kinds load: a complete run-length picture, an icon stored as PNG.
    pack->write("Images\\rle.bmp",
                rleBmp(QByteArray("\x04\x10\x00\x00\x04\x20\x00\x00\x04\x30\x00\x00\x04\x40\x00\x01", 16)));
    EXPECT_EQ(loadPicture("Images\\rle.bmp").pixelWidth(), 4);
    EXPECT_EQ(loadPicture("Images\\rle.bmp").data()->image().pixelColor(0, 3), QColor(0x10, 0x10, 0x10));
    pack->write("Images\\png.ico", iconHolding(png, 48));
    EXPECT_EQ(loadPicture("Images\\png.ico").pixelWidth(), 48);
}

// Files whose every structure is whole, but whose pixels would not all come from the file, whose
// decoding costs more than a picture may, or that the decoder cannot read: each refused saying why.
TEST_F(PictureTest, APictureThatWouldShowPixelsNobodyCodedIsRefusedSayingWhy) {
    const QByteArray jpeg = readFile(pack->file("Images\\opening.jpg"));
    const QByteArray progressive = crafted::progressiveJpeg(64, 64);
    const QByteArray grey = [] {
        QImage img(24, 16, QImage::Format_Grayscale8);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(x * 10, x * 10, x * 10));
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "jpeg");
        return out;
    }();
    std::vector<int> twelve(12, 1);
    twelve[5] = 9;
    struct Case {
        const char* path;
        QByteArray bytes;
        const char* says;
    };
    const Case cases[] = {
        // Run-length codes: only ends of lines; a run past its row; literal pixels past it; a move.
        {"Images\\eols.bmp", crafted::rleBmp(4, 4, QByteArray("\0\0\0\0\0\0\0\0\0\1", 10)),
         "its compressed rows leave pixels unwritten (row 1 of 4 ends after 0 of 4 pixels)"},
        {"Images\\longrun.bmp", crafted::rleBmp(4, 1, QByteArray("\x06\x10\x00\x01", 4)),
         "runs past the row's end (6 of 4 pixels)"},
        {"Images\\longliteral.bmp",
         crafted::rleBmp(4, 1, QByteArray("\x00\x05\x01\x02\x03\x04\x05\x00\x00\x01", 10)),
         "runs past the row's end (5 of 4 pixels)"},
        {"Images\\move.bmp",
         crafted::rleBmp(4, 2, QByteArray("\x04\x10\x00\x00\x00\x02\x01\x00\x00\x01", 10)), "skips pixels"},
        {"Images\\shortrows.bmp", crafted::rleBmp(4, 2, QByteArray("\x04\x10\x00\x00\x02\x10\x00\x01", 8)),
         "row 2 of 2 ends after 2 of 4 pixels"},
        {"Images\\rlecolour.bmp", crafted::rleBmp(4, 1, QByteArray("\x04\x09\x00\x01", 4), 4),
         "is colour 9 of a palette of 4"},
        // Indices past the palette, a palette no pixel size can use.
        {"Images\\colour9.bmp", crafted::indexedBmp(4, 3, twelve, 4),
         "pixel 2 of row 2 is colour 9 of a palette of 4"},
        {"Images\\palette2g.bmp", crafted::indexedBmp(4, 3, std::vector<int>(12, 1), 4, 0x80000000u),
         "the palette claims 2147483648 colours"},
        // LZW data ending early, garbage codes, no colour table, an image off its canvas or not
        // covering it, an index past the colour table.
        {"Images\\early.gif", crafted::gif({.codedPixels = 10}), "codes only 10 of its image's 40 pixels"},
        {"Images\\garbage.gif", crafted::gif({.garbage = true}), "its compressed data is corrupt"},
        {"Images\\notable.gif", crafted::gif({.globalColours = 0}), "has no colour table"},
        {"Images\\offcanvas.gif", crafted::gif({.left = 4, .top = 3}), "lies outside its canvas of 8 x 5"},
        {"Images\\small.gif", crafted::gif({.width = 4, .height = 5}), "does not cover its canvas of 8 x 5"},
        {"Images\\colour6.gif", crafted::gif({.pixels = std::vector<int>(40, 6)}),
         "pixel 1 is colour 6 of a colour table of 4"},
        // JPEG: a precision the decoder does not read; more passes than any picture needs.
        {"Images\\twelve.jpg", crafted::withPrecision(jpeg, 12), "12-bit JPEG is not supported"},
        {"Images\\passes.jpg", crafted::progressiveJpeg(64, 64, 65), "it is drawn in more than 64 passes"},
        // Qt's BMP reader refuses alpha masks without a word.
        {"Images\\alpha.bmp",
         [] {
             QByteArray b = crafted::indexedBmp(4, 3, std::vector<int>(12, 0), 0);
             qToLittleEndian<quint16>(32, b.data() + 28);
             qToLittleEndian<quint32>(6, b.data() + 30);
             return b + QByteArray(64, '\0');
         }(),
         "alpha mask"},
        // A cursor whose hot spot lies in the size its directory claims, outside the image stored.
        {"Images\\claims256.cur", crafted::cursorClaiming(0, QPoint(100, 100)),
         "its hot spot (100, 100) lies outside its 32 x 32 image"},
        // Icons and cursors whose directory entry and image header disagree: the decoder would size
        // the image by the entry (a book as a line of pixels, a cursor with its hot spot off it).
        {"Images\\flatbook.ico",
         [&] {
             QByteArray b = readFile(pack->file("Images\\BOOK02.ICO"));
             for (int i = 0; i < qFromLittleEndian<quint16>(b.constData() + 4); ++i)
                 b[6 + 16 * i + 1] = 1;
             return b;
         }(),
         "pixels by its directory entry but 32 x 32 by its own header"},
        {"Images\\flathand.cur",
         [&] {
             QByteArray b = readFile(pack->file("Images\\H_POINT.cur"));
             b[7] = 1;
             return b;
         }(),
         "image 1 of 1 is 32 x 1 pixels by its directory entry but 32 x 32 by its own header"},
        {"Images\\depth.ico",
         [&] {
             QByteArray b = readFile(pack->file("Images\\BOOK02.ICO"));
             for (int i = 0; i < qFromLittleEndian<quint16>(b.constData() + 4); ++i)
                 qToLittleEndian<quint16>(4, b.data() + 6 + 16 * i + 6);
             return b;
         }(),
         "has 4 bits per pixel by its directory entry but 32 by its own header"},
        // JPEG scans that leave coefficients out: a progressive picture cut after its first pass (the
        // blocks' averages alone) or after half of its passes, an end marker added; a picture of
        // three colour components whose scans carry only the first, or the first two; two frames.
        {"Images\\firstpass.jpg", crafted::firstScans(progressive, 1),
         "its scans leave out the lowest bit of coefficient 0 of colour component 1 of 3"},
        {"Images\\halfpasses.jpg", crafted::firstScans(progressive, 5),
         "its scans leave out the lowest bit of coefficient 0 of colour component 1 of 3"},
        {"Images\\lastpasses.jpg", crafted::firstScans(progressive, 9),
         "its scans leave out the lowest bit of coefficients 1 to 63 of colour component 1 of 3"},
        {"Images\\greyonly.jpg", crafted::withComponents(grey, 3, 1),
         "its scans leave out coefficients 0 to 63 of colour component 2 of 3"},
        {"Images\\nocr.jpg", crafted::withComponents(grey, 3, 2),
         "its scans leave out coefficients 0 to 63 of colour component 3 of 3"},
        {"Images\\twoframes.jpg", crafted::withTwoFrames(jpeg), "it holds more than one picture frame"},
        // Colour masks with no bits, sharing bits, or with a gap: the decoder draws black or nonsense.
        {"Images\\nomasks.bmp", crafted::maskedBmp(0, 0, 0), "its red colour mask is empty"},
        {"Images\\samemasks.bmp", crafted::maskedBmp(0xFFFF, 0xFFFF, 0xFFFF),
         "its green colour mask (0xFFFF) shares bits with another"},
        {"Images\\gapmask.bmp", crafted::maskedBmp(0xFF00FF, 0xFF00, 0x00FF0000),
         "its red colour mask (0xFF00FF) is not one run of bits in its 32-bit pixels"},
        {"Images\\nobluemask.bmp", crafted::maskedBmp(0xFF0000, 0xFF00, 0), "its blue colour mask is empty"},
    };
    for (const Case& c : cases) {
        pack->write(c.path, c.bytes);
        expectPictureRefused(c.path, c.says);
    }
    // The sound ones of the same kinds load: every pixel coded, inside palette, canvas and bounds.
    pack->write("Images\\sound.gif", crafted::gif({}));
    EXPECT_EQ(loadPicture("Images\\sound.gif").pixelWidth(), 8);
    pack->write("Images\\sound.bmp", crafted::indexedBmp(4, 3, std::vector<int>(12, 3), 4));
    EXPECT_EQ(loadPicture("Images\\sound.bmp").pixelHeight(), 3);
    pack->write("Images\\progressive.jpg", crafted::progressiveJpeg(64, 64));
    EXPECT_EQ(loadPicture("Images\\progressive.jpg").pixelWidth(), 64);
    pack->write("Images\\hot.cur", crafted::cursorClaiming(32, QPoint(31, 31)));
    EXPECT_EQ(loadPicture("Images\\hot.cur").hotSpotX(), 31);
    pack->write("Images\\threescans.jpg", crafted::withComponents(grey, 3, 3));
    EXPECT_EQ(loadPicture("Images\\threescans.jpg").pixelWidth(), 24);
    pack->write("Images\\masks.bmp", crafted::maskedBmp(0xFF0000, 0xFF00, 0xFF));
    EXPECT_EQ(loadPicture("Images\\masks.bmp").data()->image().pixelColor(1, 1), QColor(0xFF, 0x80, 0x40));
    pack->write("Images\\padded.bmp", crafted::rgbBmp(5));
    EXPECT_EQ(loadPicture("Images\\padded.bmp").pixelWidth(), 5);
}

// Pictures that pass every check are decoded as they always were: Qt's own decoders, pixel for pixel.
TEST_F(PictureTest, ASoundPictureIsDrawnAsQtDecodesIt) {
    const QByteArray progressive = crafted::progressiveJpeg(96, 80);
    const QByteArray rle = crafted::rleBmp(4, 2, QByteArray("\x02\x10\x02\x20\x00\x00\x04\x30\x00\x01", 10));
    for (const auto& [path, bytes] :
         {std::pair{"Images\\progressive.jpg", progressive}, std::pair{"Images\\rle.bmp", rle},
          std::pair{"Images\\literal.gif", crafted::gif({})}}) {
        pack->write(path, bytes);
        QImage qt;
        ASSERT_TRUE(qt.loadFromData(bytes)) << path;
        EXPECT_EQ(loadPicture(path).data()->image(), qt) << path;
    }
}

// A picture larger than its place is shown reduced to fit it, its sides in the same proportion,
// smoothly: decoded no larger than the largest window's client area, then reduced to its control's
// place when a control is given it. One that fits is shown as it is.
TEST_F(PictureTest, APictureLargerThanItsPlaceIsShownReducedToFitIt) {
    startProgram();
    ASSERT_TRUE(failures.empty()) << failures.front();
    // The main menu's client area is the largest: 11910 x 8655 twips, 794 x 577 pixels. Each side on
    // its own, a BMP and a JPEG (which its decoder reduces as it decodes).
    struct Case {
        const char* path;
        int width, height;
        QSize decoded;
    };
    for (const Case& c :
         {Case{"Images\\wide.bmp", 1588, 100, {794, 50}}, Case{"Images\\tall.jpg", 100, 1154, {50, 577}},
          Case{"Images\\fits.bmp", 794, 577, {794, 577}}}) {
        fixture::writePicture(pack->file(c.path), c.width, c.height, Qt::red);
        const Picture p = loadPicture(c.path);
        EXPECT_EQ(QSize(p.pixelWidth(), p.pixelHeight()), c.decoded) << c.path;
        EXPECT_EQ(p.data()->image().size(), c.decoded) << c.path;
        EXPECT_EQ(QSize(p.storedWidth(), p.storedHeight()), QSize(c.width, c.height)) << c.path;
        EXPECT_TRUE(fixture::near(p.data()->image().pixelColor(c.decoded.width() / 2, c.decoded.height() / 2),
                                  Qt::red))
            << c.path;
    }
    // The title window's picture box: 4260 twips a side, 282 pixels inside its border. A picture of
    // 564 x 400 whose pixels alternate black and white: reduced smoothly, grey; to 282 x 200.
    QImage stripes(564, 400, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    fixture::writeImage(pack->file("Images\\big.bmp"), stripes);
    Control box = form("Titlefrm").ctl("Picture1");
    const Picture big = loadPicture("Images\\big.bmp");
    const std::string note = pictureReducedIn(big, "Titlefrm", "Picture1");
    EXPECT_NE(note.find("\"" + fixture::shownPath("Images\\big.bmp") + "\" is shown reduced"),
              std::string::npos)
        << note;
    EXPECT_NE(
        note.find("big.bmp is 564 x 400 pixels, larger than its place in the window Titlefrm (Picture1, "
                  "282 x 282 pixels), and is drawn 282 x 200"),
        std::string::npos)
        << note;
    box.setPicture(big);
    EXPECT_EQ(box.picture().pixelWidth(), 282);
    EXPECT_EQ(box.picture().pixelHeight(), 200);
    EXPECT_EQ(box.width(), (282 + 2) * 15) << "AutoSize takes the reduced picture";
    EXPECT_EQ(box.height(), (200 + 2) * 15);
    const QColor middle = box.picture().data()->image().pixelColor(141, 100);
    EXPECT_NEAR(middle.red(), 128, 24) << "not smooth: " << middle.name().toStdString();
    // A JPEG decoded before waits for its pixels until drawn: then decoded at the reduced size.
    fixture::writeImage(pack->file("Images\\big.jpg"), stripes);
    loadPicture("Images\\big.jpg").data()->image();
    const Picture again = loadPicture("Images\\big.jpg");
    box.setPicture(again);
    EXPECT_EQ(box.picture().data()->image().size(), QSize(282, 200));
    EXPECT_NEAR(box.picture().data()->image().pixelColor(141, 100).red(), 128, 24);
    // Each place on its own: the main menu's tree has room for one that the box has not.
    fixture::writePicture(pack->file("Images\\tree.bmp"), 289, 283, Qt::red);
    const Picture tree = loadPicture("Images\\tree.bmp");
    EXPECT_EQ(pictureReducedIn(tree, "intro0", "Image3"), "");
    EXPECT_NE(pictureReducedIn(tree, "Titlefrm", "Picture1"), "");
    // A picture that fits takes the box's AutoSize as before, smaller than its place too, and is the
    // picture loaded, pixel for pixel.
    for (const int side : {282, 200}) {
        fixture::writePicture(pack->file("Images\\big.jpg"), side, side, Qt::red);
        const Picture fits = loadPicture("Images\\big.jpg");
        EXPECT_EQ(pictureReducedIn(fits, "Titlefrm", "Picture1"), "");
        box.setPicture(fits);
        EXPECT_TRUE(box.picture() == fits);
        EXPECT_EQ(box.width(), (side + 2) * 15);
    }
}

// The bound where no window says otherwise: sides of 4096, and no more pixels than 2048 such rows.
TEST(PictureBound, BothSidesAndTheAreaAreBounded) {
    EXPECT_TRUE(picturefile::fitsPixelBound(4096, 2048));
    EXPECT_FALSE(picturefile::fitsPixelBound(4096, 2049)) << "the area";
    EXPECT_FALSE(picturefile::fitsPixelBound(4097, 1));
    EXPECT_FALSE(picturefile::fitsPixelBound(1, 4097));
    EXPECT_FALSE(picturefile::fitsPixelBound(0, 1));
}

TEST_F(PictureTest, AJpegTheDecoderWarnsAboutIsRefusedWithTheDecodersWords) {
    // Whole in its structure (segments, end marker), but one byte of its compressed data is a
    // restart marker where none belongs.
    QByteArray jpeg = readFile(pack->file("Images\\opening.jpg"));
    const qsizetype scan = jpeg.indexOf("\xff\xda");
    ASSERT_GT(scan, 0);
    const qsizetype at = scan + 2 + ((uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3])) + 40;
    jpeg[at] = char(0xff);
    jpeg[at + 1] = char(0xd3);
    pack->write("Images\\warned.jpg", jpeg);
    expectPictureRefused("Images\\warned.jpg", "the decoder reports: Corrupt JPEG data");
}

TEST_F(PictureTest, ATooLargeFileIsRefusedWithoutBeingRead) {
    // Sparse: as long as the size says, with nothing written. A picture bound and an icon bound.
    for (const auto& [path, size] : {std::pair{"Images\\opening.jpg", 16 * 1024 * 1024 + 1},
                                     std::pair{"Images\\BOOK02.ICO", 1024 * 1024 + 1}}) {
        QFile f(pack->file(path));
        ASSERT_TRUE(f.resize(size));
        expectPictureRefused(path, "is " + std::to_string(size) + " bytes, larger than");
    }
}

} // namespace
