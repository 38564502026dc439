// Pictures and cursors from files: paths as the windows write them, formats, and every way a file
// can be bad.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include "pack.h"
#include "platform/curfile.h"
#include "platform/forms.h"
#include "platform/testing.h"
#include "program.h"

using namespace forms;

namespace {

class PictureTest : public fixture::ProgramTest {};

TEST_F(PictureTest, PathsUseBackslashesAndMatchIgnoringCaseWhereNoExactMatchExists) {
    // The pack holds "Images/BOOK02.ICO" and "Images/5 Sunflower - small.jpg".
    for (const char* path : {"Images\\BOOK02.ICO", "images\\book02.ico", "IMAGES\\5 sunflower - SMALL.JPG"}) {
        const Picture p = loadPicture(path);
        EXPECT_FALSE(p.isNone()) << path;
    }
    EXPECT_EQ(loadPicture("Images\\5 Sunflower - small.jpg").pixelWidth(), 300);
    // An exact match wins over a file that differs only in case.
    fixture::writePicture(pack->file("Images\\twin.bmp"), 10, 10, Qt::red);
    fixture::writePicture(pack->file("Images\\TWIN.bmp"), 20, 20, Qt::blue);
    EXPECT_EQ(loadPicture("Images\\TWIN.bmp").pixelWidth(), 20);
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
    for (const Case& c : cases) {
        try {
            loadPicture(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const Failure& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find(c.path), std::string::npos) << m;
            EXPECT_NE(m.find(c.mentions), std::string::npos) << c.path << ": " << m;
        }
    }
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
    EXPECT_EQ(doc,
              "file://" + QDir(pack->dir()).canonicalPath().toStdString() + "/Notes/5%20SunflowerTN.doc");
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
        const QImage& img = p.data()->image;
        EXPECT_EQ(img.devicePixelRatio(), scaled() ? 2.0 : 1.0) << c.path;
        EXPECT_EQ(img.width(), scaled() ? 2 * c.width : c.width) << c.path;
        const QColor top = img.pixelColor(img.width() / 2, 2);
        EXPECT_TRUE(fixture::near(top, scaled() ? QColor(Qt::red) : fixture::Pack::colourOf(c.path)))
            << c.path << " " << top.name().toStdString();
    }
    // A picture without a twin is the file it always was.
    const Picture plate = loadPicture("Images\\plate5.bmp");
    EXPECT_EQ(plate.data()->image.devicePixelRatio(), 1.0);
    EXPECT_EQ(plate.pixelWidth(), 107);
}

TEST_F(PictureTwin, ACursorTwinKeepsItsHotSpotOnTheSameLogicalPoint) {
    QImage hand(64, 64, QImage::Format_ARGB32);
    hand.fill(Qt::green);
    fixture::writeImage(pack->file("Images\\H_POINT@2x.cur"), hand, QPoint(16, 4)); // the 1x one: 8, 2
    const Picture cursor = loadPicture("Images\\H_POINT.cur");
    EXPECT_EQ(cursor.pixelWidth(), 32);
    EXPECT_EQ(cursor.hotSpotX(), 8);
    EXPECT_EQ(cursor.hotSpotY(), 2);
    // The window's pointer: the pixmap at the picture's ratio, its hot spot in logical pixels.
    startProgram();
    Form title = form("Titlefrm");
    title.setMouseIcon(cursor);
    title.setMousePointer(99);
    const QCursor shown = forms::testing::widgetOf(title)->cursor();
    EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown.pixmap().devicePixelRatio(), scaled() ? 2.0 : 1.0);
    EXPECT_EQ(shown.pixmap().width(), scaled() ? 64 : 32);
    EXPECT_EQ(shown.hotSpot(), QPoint(8, 2));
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

} // namespace
