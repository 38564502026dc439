// The program on large screens, in a real X session of 1920 x 1080 or 2560 x 1440 (POSTERS_E2E_SCREEN):
// Qt's scale factor with the pack's NAME@2x pictures and without them, and --zoom fit.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <optional>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

// A point of a client area given in twips, at a scale factor.
QPoint at(const QRect& client, double x, double y, double scale) {
    return client.topLeft() + QPoint(int(std::lround(x / 15 * scale)), int(std::lround(y / 15 * scale)));
}

// The pack as the build writes it, @2x pictures included, in a folder of its own.
class GeneratedPack {
public:
    GeneratedPack() {
        QProcess gen;
        gen.setProcessChannelMode(QProcess::MergedChannels);
        gen.start(QStringLiteral(PACKGEN_EXECUTABLE), {dir()});
        m_ok = gen.waitForFinished(60000) && gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0;
        m_output = QString::fromLocal8Bit(gen.readAll());
    }
    QString dir() const { return m_dir.filePath("pack"); }
    bool ok() const { return m_ok; }
    QString output() const { return m_output; }
    QImage decode(const QString& relative) const {
        return QImage(QDir(dir()).filePath(relative)).convertToFormat(QImage::Format_RGB32);
    }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_output;
};

// Where `needle` lies in `shot` exactly, searching `radius` pixels around `near`.
std::optional<QPoint> findExactly(const QImage& shot, const QImage& needle, QPoint near, int radius) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = near + QPoint(dx, dy);
            if (shot.copy(QRect(p, needle.size())) == needle)
                return p;
        }
    return std::nullopt;
}

class LargeScreen : public ::testing::Test {
protected:
    // The screen the journey runs on (POSTERS_E2E_SCREEN).
    virtual QSize screen() const { return {1920, 1080}; }
    void SetUp() override {
        ASSERT_EQ(x.screenSize(), screen())
            << "run with POSTERS_E2E_SCREEN=" << screen().width() << "x" << screen().height();
    }
    void TearDown() override {
        if (program && program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(3000);
        }
    }
    // Starts the program and clicks "OK" on the title window (at 1320, 5880 in the frame at -30, -120);
    // returns the main menu's window.
    quint64 startToMainMenu(const QString& dir, const QStringList& args, const QStringList& env,
                            double scale) {
        program = x.launch(dir, args, env);
        const quint64 title = x.waitForWindow(program->processId(), "^ $");
        if (!title)
            return 0;
        titleClient = x.geometry(title);
        titleShot = e2e::settledScreenshot();
        x.click(at(titleClient, 1320 - 30 + 1335 / 2.0, 5880 - 120 + 375 / 2.0, scale));
        return x.waitForWindow(program->processId(), "^Vendaro$");
    }

    XSession& x = XSession::get();
    std::unique_ptr<QProcess> program;
    QRect titleClient;
    QImage titleShot;
};

// Scale 2 on a screen where the main menu fits at 2 (1600 x 1200 and its frame): 2560 x 1440. On a
// smaller screen the desktop's scale factor is reduced to the largest that fits, as a zoom is.
class ScaleTwo : public LargeScreen {
protected:
    QSize screen() const override { return {2560, 1440}; }
};

// The first entry's icon, Image1(0) at 10320, 1260 with a 1-pixel border, shows its @2x file as it is:
// every device pixel of the picture comes from the file, none is scaled up from the 1x picture.
TEST_F(ScaleTwo, AtScaleTwoAnIconIsItsTwinPixelForPixel) {
    const GeneratedPack pack;
    ASSERT_TRUE(pack.ok()) << pack.output().toStdString();
    const quint64 menu = startToMainMenu(pack.dir(), {}, {"QT_SCALE_FACTOR=2"}, 2);
    ASSERT_NE(menu, 0u) << "the main menu never appeared";
    const QRect client = x.geometry(menu);
    EXPECT_NEAR(client.width(), 2 * (800 - 2), 12) << "not at scale 2";
    const QImage shot = e2e::settledScreenshot();
    if (!qEnvironmentVariableIsEmpty("POSTERS_E2E_SHOTS"))
        shot.save(qEnvironmentVariable("POSTERS_E2E_SHOTS") + "/scale2-menu.png");

    const QImage twin = pack.decode("Images/1 Kellendorp - icon@2x.jpg");
    ASSERT_EQ(twin.size(), QSize(132, 132));
    const QPoint expected = at(client, 10320 + 15, 1260 + 15, 2);
    const auto found = findExactly(shot, twin, expected, 4);
    EXPECT_TRUE(found.has_value()) << "the @2x picture is not on the screen near " << expected.x() << ","
                                   << expected.y();
    const QImage upscaled = pack.decode("Images/1 Kellendorp - icon.jpg").scaled(132, 132);
    EXPECT_FALSE(findExactly(shot, upscaled, expected, 4).has_value()) << "the 1x picture, scaled up";

    // The title window's opening picture, 282 x 282 at 600, 1500 in the frame at -30, -120, too.
    const QImage opening = pack.decode("Images/opening@2x.jpg");
    EXPECT_TRUE(findExactly(titleShot, opening, at(titleClient, 600 - 30 + 15, 1500 - 120 + 15, 2), 4));
}

// A copied pack without the @2x files: at scale 2 the 1x pictures show, twice as large, and the
// clicks reach their controls.
TEST_F(ScaleTwo, WithoutTwinsScaleTwoStillWorks) {
    fixture::Pack pack; // the small pack: no @2x file
    const quint64 menu = startToMainMenu(pack.dir(), {}, {"QT_SCALE_FACTOR=2"}, 2);
    ASSERT_NE(menu, 0u) << "the main menu never appeared";
    const QPoint inOpening = at(titleClient, 600 - 30 + 15 + 141 * 15, 1500 - 120 + 15 + 141 * 15, 2);
    EXPECT_TRUE(
        fixture::near(titleShot.pixelColor(inOpening), fixture::Pack::colourOf("Images\\opening.jpg")))
        << titleShot.pixelColor(inOpening).name().toStdString();
    const QRect client = x.geometry(menu);
    const QImage shot = e2e::settledScreenshot();
    // Image1(0), 66 x 66 inside its border, is 132 x 132 device pixels of its picture's colour.
    const QColor icon = fixture::Pack::colourOf("Images\\1 Kellendorp - icon.jpg");
    for (const QPoint& p : {at(client, 10320 + 30, 1260 + 30, 2), at(client, 10320 + 990, 1260 + 990, 2)})
        EXPECT_TRUE(fixture::near(shot.pixelColor(p), icon)) << shot.pixelColor(p).name().toStdString();
    // An entry title opens its poster page: Label3(3) on menu 3 is "Baravelle Spirals".
    x.click(at(client, 435 + 1755 / 2.0, 1500 + 2 * 795 + 495 / 2.0, 2)); // "Menu 3"
    x.click(at(client, 6360 + 3495 / 2.0, 5520 + 495 / 2.0, 2));
    EXPECT_NE(x.waitForWindow(program->processId(), "^Baravelle Spirals$"), 0u);
}

// A desktop's own QT_SCALE_FACTOR=2 on 1920 x 1080 would make the main menu 1200 device pixels high,
// its title bar above the screen: it follows the rule of a zoom, reduced to 1.8, the largest at which
// it fits, with one line saying so.
TEST_F(LargeScreen, ADesktopsScaleFactorTooLargeForTheScreenIsReducedToTheLargestThatFits) {
    fixture::Pack pack;
    // Started here rather than by the session, so that its standard error comes to the test.
    program = std::make_unique<QProcess>();
    QProcessEnvironment env = x.environment();
    env.insert("QT_SCALE_FACTOR", "2");
    program->setProcessEnvironment(env);
    program->setWorkingDirectory(pack.dir());
    program->start(QStringLiteral(POSTERS_PROGRAM), QStringList{});
    const quint64 title = x.waitForWindow(program->processId(), "^ $");
    ASSERT_NE(title, 0u) << "no title window";
    x.click(at(x.geometry(title), 1320 - 30 + 1335 / 2.0, 5880 - 120 + 375 / 2.0, 1.8));
    const quint64 menu = x.waitForWindow(program->processId(), "^Vendaro$");
    ASSERT_NE(menu, 0u) << "the main menu never appeared";
    const QRect outer = x.frameGeometry(menu);
    EXPECT_NEAR(outer.height(), 1080, 2) << outer.width() << " x " << outer.height();
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << " x " << outer.height();
    program->terminate();
    program->waitForFinished(3000);
    const QStringList lines = QString::fromLocal8Bit(program->readAllStandardError())
                                  .split('\n', Qt::SkipEmptyParts)
                                  .filter(QRegularExpression("^posters: "));
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("QT_SCALE_FACTOR") && lines[0].contains(" 2 ") && lines[0].contains("1.8"))
        << lines[0].toStdString();
}

// --zoom fit on 1920 x 1080: the main menu (12000 x 9000 twips, 800 x 600 at factor 1) takes the
// screen's height, factor 1.8, centred; no window of the program reaches past the screen's edges.
TEST_F(LargeScreen, ZoomFitTakesTheScreensHeightAndNoWindowReachesPastItsEdges) {
    const GeneratedPack pack;
    ASSERT_TRUE(pack.ok()) << pack.output().toStdString();
    const quint64 menu = startToMainMenu(pack.dir(), {"--zoom", "fit"}, {}, 1.8);
    ASSERT_NE(menu, 0u) << "the main menu never appeared";
    ASSERT_TRUE(x.waitForNoWindow(program->processId(), "^ $")) << "the title window stayed";
    const QRect outer = x.frameGeometry(menu);
    EXPECT_NEAR(outer.height(), 1080, 2) << outer.width() << " x " << outer.height();
    EXPECT_NEAR(outer.width(), 1440, 2);
    EXPECT_NEAR(outer.center().x(), 1920 / 2, 2);
    for (const quint64 w : x.windowsOf(program->processId())) {
        const QRect r = x.frameGeometry(w);
        EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(r))
            << "window " << w << " at " << r.x() << "," << r.y() << " " << r.width() << " x " << r.height();
    }
}

// The nested squares of the fourth Baravelle Spirals page at --zoom fit (1.8) as the screen shows them:
// every side of both upright squares is there (drawn with a one-pixel pen, the top and left sides
// fell just outside their control at this factor).
TEST_F(LargeScreen, AtZoomFitTheNestedSquaresAreWholeOnTheScreen) {
    fixture::Pack pack;
    const double scale = 1.8;
    const quint64 menu = startToMainMenu(pack.dir(), {"--zoom", "fit"}, {}, scale);
    ASSERT_NE(menu, 0u) << "the main menu never appeared";
    const QRect client = x.geometry(menu);
    x.click(at(client, 435 + 1755 / 2.0, 1500 + 2 * 795 + 495 / 2.0, scale)); // "Menu 3"
    x.click(at(client, 6360 + 3495 / 2.0, 5520 + 495 / 2.0, scale));          // "Baravelle Spirals"
    const quint64 page = x.waitForWindow(program->processId(), "^Baravelle Spirals$");
    ASSERT_NE(page, 0u) << "no poster page";
    ASSERT_TRUE(x.syncWithWindowManager());
    const QRect pageClient = x.geometry(page);
    // PageDown: "Show Questions", then "Next Questions" three times (clicks in one place this quickly
    // would be double clicks).
    for (int i = 0; i < 4; ++i)
        x.key("Next");
    const QImage shot = e2e::settledScreenshot();
    if (!qEnvironmentVariableIsEmpty("POSTERS_E2E_SHOTS"))
        shot.save(qEnvironmentVariable("POSTERS_E2E_SHOTS") + "/fit-nested-squares.png");
    // A dark pixel across the side, within the logical pixel it runs through.
    const auto drawn = [&](double x0, double y0, bool across) {
        const QPoint middle = at(pageClient, x0, y0, scale);
        for (int d = -2; d <= 3; ++d) {
            const QColor c = shot.pixelColor(middle + (across ? QPoint(0, d) : QPoint(d, 0)));
            if (c.red() < 80 && c.green() < 80 && c.blue() < 80)
                return true;
        }
        return false;
    };
    struct Square {
        const char* name;
        double left, top, size;
    };
    for (const Square& q : {Square{"Shape2(0)", 2160, 3840, 975}, Square{"Shape2(1)", 2400, 4080, 495}}) {
        SCOPED_TRACE(q.name);
        // A quarter along each side: the tilted squares' corners touch the sides' middles.
        const double last = q.size - 15, quarter = q.size / 4; // the last logical pixel's row and column
        EXPECT_TRUE(drawn(q.left + quarter, q.top + 7, true)) << "no top";
        EXPECT_TRUE(drawn(q.left + quarter, q.top + last + 7, true)) << "no bottom";
        EXPECT_TRUE(drawn(q.left + 7, q.top + quarter, false)) << "no left";
        EXPECT_TRUE(drawn(q.left + last + 7, q.top + quarter, false)) << "no right";
    }
}

// The title window at scale 2 and 1.5 (QT_SCALE_FACTOR): centred on the screen to the device pixel
// the window manager's frame allows, and in the same place when the exit confirmation shows it again.
TEST_F(ScaleTwo, AtEveryScaleTheTitleWindowIsCentredAndStaysWhereItWasWhenShownAgain) {
    fixture::Pack pack;
    for (const double scale : {2.0, 1.5}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const quint64 menu =
            startToMainMenu(pack.dir(), {}, {"QT_SCALE_FACTOR=" + QString::number(scale)}, scale);
        ASSERT_NE(menu, 0u) << "the main menu never appeared";
        const std::optional<QMargins> frame = x.frameOf(x.waitForWindow(program->processId(), "^Vendaro$"));
        ASSERT_TRUE(frame.has_value()) << "the window manager reported no frame";
        const QRect first = titleClient.marginsAdded(*frame);
        // A window is placed in Qt's pixels: half of one at scale 2 is a device pixel.
        const QPointF centre(first.x() + first.width() / 2.0, first.y() + first.height() / 2.0);
        EXPECT_NEAR(centre.x(), screen().width() / 2.0, scale / 2 + 0.5) << first.x() << "," << first.y();
        EXPECT_NEAR(centre.y(), screen().height() / 2.0, scale / 2 + 0.5) << first.x() << "," << first.y();
        EXPECT_NEAR(titleClient.height(), 6660 / 15 * scale, 1);
        x.key("Escape"); // the main menu's "Exit": the title window asks to confirm
        const quint64 again = x.waitForWindow(program->processId(), "^ $");
        ASSERT_NE(again, 0u) << "no exit confirmation";
        ASSERT_TRUE(x.syncWithWindowManager());
        EXPECT_EQ(x.geometry(again), titleClient)
            << "first at " << titleClient.x() << "," << titleClient.y() << ", again at "
            << x.geometry(again).x() << "," << x.geometry(again).y();
        TearDown();
    }
}

// The hand over the main menu's "Exit" at scale 2: the server shows the @2x cursor with its own hot
// spot, as the file has it (u16 at offsets 10 and 12), not the 1x one's. A journey of its own.
class ScaledCursor : public ScaleTwo {};

TEST_F(ScaledCursor, AtScaleTwoTheHandsHotSpotIsThatOfTheTwinItIsDrawnFrom) {
    if (QStringLiteral(POSTERS_POINTER_CURSOR).isEmpty())
        GTEST_SKIP() << "no pointer_cursor helper (install Debian's libxfixes-dev and build again)";
    const GeneratedPack pack;
    ASSERT_TRUE(pack.ok()) << pack.output().toStdString();
    QFile twinFile(QDir(pack.dir()).filePath("Images/H_POINT@2x.cur"));
    ASSERT_TRUE(twinFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = twinFile.readAll();
    ASSERT_GE(bytes.size(), 14);
    const auto u16 = [&](int at) { return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8; };
    const QPoint hotSpot(u16(10), u16(12));
    const QImage twin = pack.decode("Images/H_POINT@2x.cur");

    const quint64 menu = startToMainMenu(pack.dir(), {}, {"QT_SCALE_FACTOR=2"}, 2);
    ASSERT_NE(menu, 0u) << "the main menu never appeared";
    // "Exit", Label2(8) at 10320, 7920, 1515 x 495.
    x.moveTo(at(x.geometry(menu), 10320 + 1515 / 2.0, 7920 + 495 / 2.0, 2));
    QString shown;
    const QString expected =
        QString("%1x%2 %3,%4").arg(twin.width()).arg(twin.height()).arg(hotSpot.x()).arg(hotSpot.y());
    const QDeadlineTimer deadline(5000);
    do {
        QProcess helper;
        helper.setProcessEnvironment(x.environment());
        helper.start(QStringLiteral(POSTERS_POINTER_CURSOR), {});
        helper.waitForFinished(5000);
        shown = QString::fromLocal8Bit(helper.readAllStandardOutput()).trimmed();
        if (shown == expected)
            break;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    EXPECT_EQ(shown.toStdString(), expected.toStdString())
        << "the pointer's cursor (size and hot spot) over \"Exit\"";
}

} // namespace
