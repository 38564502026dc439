// Presenting to a class in a real X session: the laptop (LAPTOP, 1280 x 800, the primary) with a
// projector (PROJ, 1920 x 1080) to its right, one screen of 3200 x 1080 split in two. With --present
// the class's view covers the projector and follows every step on the laptop, the pointer shows and
// draws on it, B, W and F blank and freeze it; the laptop's windows are as they are without it. And
// with one screen only, --present says it needs two and starts as usual.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <memory>
#include <optional>
#include <vector>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

const QRect kLaptop(0, 0, 1280, 800);
const QRect kProjector(1280, 0, 1920, 1080);
const QString kAudience = QStringLiteral("^Posters about Squares: the class's view$");
const QColor kDot(255, 32, 32), kInk(255, 0, 160);
// The poster's larger picture, which only the class's view shows: four quarters of four colours, so
// that where each lands shows the picture placed and scaled whole. The first is the top left.
const QColor kLarger(40, 200, 120);
const QColor kQuarters[4] = {kLarger, QColor(200, 60, 40), QColor(60, 60, 200), QColor(220, 200, 40)};

// What the monitor of that name shows.
QImage grab(const QString& monitor) {
    QCoreApplication::processEvents();
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == monitor)
            return s->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    return {};
}

// Waits until the projector shows something other than `before` and stays so; the new picture.
QImage nextProjection(const QImage& before) {
    QImage now;
    if (!e2e::waitUntil([&] {
            now = grab("PROJ");
            return now != before;
        }))
        ADD_FAILURE() << "the projector did not change";
    QThread::msleep(150);
    return grab("PROJ");
}

// The box of the pixels of that colour (within a JPEG's rounding).
QRect boxOf(const QImage& image, QColor colour) {
    QRect box;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (fixture::near(image.pixelColor(x, y), colour))
                box |= QRect(x, y, 2, 2);
    return box;
}

// The box of the poster's larger picture: its four quarters together.
QRect posterIn(const QImage& image) {
    QRect box;
    for (const QColor& c : kQuarters)
        box |= boxOf(image, c);
    return box;
}

bool holds(const QImage& image, QColor colour, int atLeast) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (fixture::near(image.pixelColor(x, y), colour, 40) && ++n >= atLeast)
                return true;
    return false;
}

bool allOf(const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}

void saveShot(const QImage& image, const char* name) {
    if (!qEnvironmentVariableIsEmpty("POSTERS_E2E_SHOTS"))
        image.save(qEnvironmentVariable("POSTERS_E2E_SHOTS") + "/" + name);
}

class Presenting : public ::testing::Test {
protected:
    static void SetUpTestSuite() { monitors = e2e::splitIntoLaptopAndProjector(XSession::get()); }
    void SetUp() override {
        if (!monitors)
            GTEST_SKIP() << "xrandr cannot split the screen (install Debian's x11-xserver-utils)";
        const QString root = run(x, "xwininfo", {"-root"}).value_or("");
        ASSERT_TRUE(root.contains("Width: 3200") && root.contains("Height: 1080"))
            << "run with POSTERS_E2E_SCREEN=3200x1080";
        QImage larger(1000, 1000, QImage::Format_RGB32);
        for (int q = 0; q < 4; ++q)
            for (int y = 0; y < 500; ++y)
                for (int x = 0; x < 500; ++x)
                    larger.setPixelColor(x + (q % 2) * 500, y + (q / 2) * 500, kQuarters[q]);
        fixture::writeImage(pack.file("Images\\14 Baravelle - medium@2x.jpg"), larger);
        // The real pack where asked, for screenshots a reader can look at.
        if (const QString real = qEnvironmentVariable("POSTERS_E2E_PRESENT_PACK"); !real.isEmpty())
            packDir = real;
        else
            packDir = pack.dir();
    }
    void TearDown() override {
        if (program && program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(3000);
        }
    }
    void launch(const QStringList& args) {
        program = x.launch(packDir, args, QStringList{});
        pid = program->processId();
    }
    // From the title window to the Baravelle Spirals page: its window.
    quint64 toBaravelle() {
        const quint64 menu = e2e::passTitleWindow(x, pid);
        if (!menu)
            return 0;
        const QRect client = x.geometry(menu);
        x.click(e2e::centreOf(client, 435, 1500 + 2 * 795, 1755, 495)); // "Menu 3"
        x.click(e2e::centreOf(client, 6360, 5520, 3495, 495));          // "Baravelle Spirals"
        return x.waitForWindow(pid, "^Baravelle Spirals$");
    }

    static inline bool monitors = false;
    XSession& x = XSession::get();
    fixture::Pack pack;
    QString packDir;
    std::unique_ptr<QProcess> program;
    qint64 pid = 0;
};

// The class's view covers the projector and changes with every step: the opening picture, the poster
// from its larger file, its questions beside it; the presenter's window stands beside the page.
TEST_F(Presenting, TheClasssViewCoversTheProjectorAndFollowsEveryStep) {
    launch({"--present"});
    const quint64 audience = x.waitForWindow(pid, kAudience);
    ASSERT_NE(audience, 0u) << "no class's view";
    const quint64 presenter = x.waitForWindow(pid, "^Presenter$");
    ASSERT_NE(presenter, 0u) << "no presenter's window";
    const quint64 title = x.waitForWindow(pid, "^ $");
    ASSERT_NE(title, 0u) << "no title window";
    ASSERT_TRUE(x.syncWithWindowManager());
    EXPECT_TRUE(e2e::waitUntil([&] { return x.activeWindow() == title; }))
        << "the class's or the presenter's window took the focus from the title window";
    EXPECT_EQ(x.frameGeometry(audience), kProjector);
    EXPECT_TRUE(kLaptop.contains(x.frameGeometry(presenter)));
    QImage shown = grab("PROJ");
    ASSERT_EQ(shown.size(), kProjector.size());
    if (packDir == pack.dir()) {
        EXPECT_TRUE(boxOf(shown, fixture::Pack::colourOf("Images\\opening.jpg")).height() > 900)
            << "no opening picture across the projector";
    }

    const quint64 page = toBaravelle();
    ASSERT_NE(page, 0u) << "the poster page did not open";
    shown = nextProjection(shown);
    saveShot(shown, "present-picture-projector.png");
    saveShot(grab("LAPTOP"), "present-picture-laptop.png");
    EXPECT_FALSE(x.frameGeometry(presenter).intersects(x.frameGeometry(page)))
        << "the presenter's window is over the page";
    const QRect client = x.geometry(page);
    if (packDir == pack.dir()) {
        // The poster from its larger file, as high as the projector less a margin, each quarter in its
        // place: the picture scaled whole. The page keeps its own.
        const QRect poster = posterIn(shown);
        EXPECT_GT(poster.height(), 950) << poster.height();
        EXPECT_NEAR(poster.width(), poster.height(), 4);
        EXPECT_NEAR(poster.center().x(), 960, 4);
        for (int q = 0; q < 4; ++q) {
            const QRect quarter = boxOf(shown, kQuarters[q]);
            const QRect expected(poster.left() + (q % 2) * poster.width() / 2,
                                 poster.top() + (q / 2) * poster.height() / 2, poster.width() / 2,
                                 poster.height() / 2);
            EXPECT_NEAR(quarter.left(), expected.left(), 6) << "quarter " << q;
            EXPECT_NEAR(quarter.top(), expected.top(), 6) << "quarter " << q;
            EXPECT_NEAR(quarter.width(), expected.width(), 8) << "quarter " << q;
            EXPECT_NEAR(quarter.height(), expected.height(), 8) << "quarter " << q;
        }
        EXPECT_TRUE(fixture::near(x.screenshot().pixelColor(e2e::onScreen(client, 6000, 3870)),
                                  fixture::Pack::colourOf("Images\\14 Baravelle - medium.jpg")));
    }

    x.click(e2e::centreOf(client, 120, 7920, 3165, 495)); // "Show Questions"
    shown = nextProjection(shown);
    saveShot(shown, "present-questions-projector.png");
    saveShot(grab("LAPTOP"), "present-questions-laptop.png");
    // The questions in the page's blue on white, at the right; the poster at the left.
    const QRect text = boxOf(shown.copy(960, 0, 960, 1080), QColor(0, 0, 255));
    EXPECT_GT(text.height(), 200) << "no questions beside the picture";
    if (packDir == pack.dir()) {
        const QRect poster = posterIn(shown);
        EXPECT_LT(poster.right(), 960);
        EXPECT_GT(poster.width(), 500);
        // The folding figure of the first page beside the poster, black on its white ground.
        EXPECT_TRUE(holds(shown.copy(0, 0, 960, 1080), Qt::black, 100));
    }
    x.key("Next");
    shown = nextProjection(shown);
    x.key("Prior");
    shown = nextProjection(shown);
    EXPECT_TRUE(holds(shown.copy(0, 0, 960, 1080), Qt::black, 100)) << "back on the first page";
}

// The pointer over the page's picture shows as a dot at the same place of the class's picture; with
// Ctrl held it draws there, and C clears it.
TEST_F(Presenting, ThePointerShowsAsADotAndDrawsWithCtrlHeld) {
    launch({"--present"});
    const quint64 page = toBaravelle();
    ASSERT_NE(page, 0u);
    ASSERT_NE(x.waitForWindow(pid, kAudience), 0u);
    QImage shown = grab("PROJ");
    e2e::waitUntil([&] { return (shown = grab("PROJ")), posterIn(shown).height() > 900; });
    const QRect poster = posterIn(shown);
    const QRect client = x.geometry(page);
    // A quarter of the way across the page's picture (500 x 500 pixels centred, at top 120 twips), and
    // a third of the way down.
    const QPoint onPage = e2e::onScreen(client, (12000 - 7500) / 2.0 + 7500 / 4.0, 120 + 7500 / 3.0);
    x.moveTo(onPage);
    shown = nextProjection(shown);
    const QPoint mapped(poster.left() + poster.width() / 4, poster.top() + poster.height() / 3);
    EXPECT_TRUE(fixture::near(shown.pixelColor(mapped), kDot, 20))
        << "at " << mapped.x() << "," << mapped.y() << " the projector shows "
        << shown.pixelColor(mapped).name().toStdString();
    // A stroke to the right, Ctrl held.
    x.xdotool({"keydown", "ctrl"});
    for (int dx = 0; dx <= 100; dx += 10)
        x.moveTo(onPage + QPoint(dx, 0));
    x.xdotool({"keyup", "ctrl"});
    x.moveTo(onPage + QPoint(100, 60));
    shown = nextProjection(shown);
    saveShot(shown, "present-stroke-projector.png");
    const double across = double(poster.width()) / 500; // projector pixels to a page pixel
    const QPoint middle = mapped + QPoint(int(50 * across), 0);
    EXPECT_TRUE(fixture::near(shown.pixelColor(middle), kInk, 30))
        << "the stroke's middle is " << shown.pixelColor(middle).name().toStdString();
    x.key("c");
    shown = nextProjection(shown);
    EXPECT_TRUE(fixture::near(shown.pixelColor(middle), kLarger)) << "C left the stroke";
}

// B blanks the class's view to black and W to white, each again to show it; F freezes it while the
// page steps on, and again shows the page as it is now. The laptop goes on meanwhile.
TEST_F(Presenting, BlankAndFreezeAndBackAgain) {
    launch({"--present"});
    const quint64 page = toBaravelle();
    ASSERT_NE(page, 0u);
    ASSERT_NE(x.waitForWindow(pid, kAudience), 0u);
    QImage shown;
    e2e::waitUntil(
        [&] { return (shown = grab("PROJ")), !boxOf(shown, kLarger).isEmpty() || packDir != pack.dir(); });
    const QImage poster = grab("PROJ");
    x.key("b");
    shown = nextProjection(poster);
    EXPECT_TRUE(allOf(shown, Qt::black));
    x.key("b");
    shown = nextProjection(shown);
    EXPECT_EQ(shown, poster);
    x.key("w");
    shown = nextProjection(shown);
    EXPECT_TRUE(allOf(shown, Qt::white));
    x.key("w");
    shown = nextProjection(shown);
    EXPECT_EQ(shown, poster);
    x.key("period");
    shown = nextProjection(shown);
    EXPECT_TRUE(allOf(shown, Qt::black)) << "the remote's blank key";
    x.key("period");
    shown = nextProjection(shown);

    x.key("f");
    const QImage laptopBefore = grab("LAPTOP");
    x.key("Next"); // "Show Questions" on the laptop
    QImage laptop;
    ASSERT_TRUE(e2e::waitUntil([&] { return (laptop = grab("LAPTOP")) != laptopBefore; }))
        << "the page did not step";
    QThread::msleep(300);
    EXPECT_EQ(grab("PROJ"), poster) << "the frozen view changed";
    x.key("f");
    shown = nextProjection(poster);
    EXPECT_GT(boxOf(shown.copy(960, 0, 960, 1080), QColor(0, 0, 255)).height(), 200)
        << "after F again the questions show";
}

// The projector unplugged: the class's view goes, and never over the laptop's windows; plugged in
// again, it comes back covering the projector, on the page the laptop shows now.
TEST_F(Presenting, TheProjectorUnpluggedAndPluggedInAgain) {
    launch({"--present"});
    const quint64 page = toBaravelle();
    ASSERT_NE(page, 0u);
    const quint64 audience = x.waitForWindow(pid, kAudience);
    ASSERT_NE(audience, 0u);
    ASSERT_TRUE(run(x, "xrandr", {"--delmonitor", "PROJ"}));
    const bool gone = e2e::waitUntil([&] { return !x.isViewable(audience); });
    x.click(e2e::centreOf(x.geometry(page), 120, 7920, 3165, 495)); // "Show Questions"
    QThread::msleep(300);
    ASSERT_TRUE(run(x, "xrandr", {"--setmonitor", "PROJ", "1920/508x1080/286+1280+0", "screen"}));
    EXPECT_TRUE(gone) << "the class's view stayed with its screen gone (Qt moves it over the laptop's)";
    ASSERT_TRUE(e2e::waitUntil([&] { return x.isViewable(audience); }))
        << "the class's view did not come back";
    ASSERT_TRUE(x.syncWithWindowManager());
    EXPECT_TRUE(e2e::waitUntil([&] { return x.frameGeometry(audience) == kProjector; }))
        << "the class's view is not on the projector";
    QImage shown;
    EXPECT_TRUE(e2e::waitUntil([&] {
        shown = grab("PROJ");
        return boxOf(shown.copy(960, 0, 960, 1080), QColor(0, 0, 255)).height() > 200;
    })) << "the class's view does not show the questions the laptop shows";
}

// The laptop's windows are pixel for pixel what they are without --present: the title window, the
// main menu, the poster page in either view.
TEST_F(Presenting, TheLaptopsWindowsAreAsWithoutPresenting) {
    std::vector<QImage> shots[2];
    for (const bool presenting : {false, true}) {
        std::vector<QImage>& out = shots[presenting];
        launch(presenting ? QStringList{"--present"} : QStringList{});
        if (presenting) {
            ASSERT_NE(x.waitForWindow(pid, "^Presenter$"), 0u);
        }
        const auto take = [&](quint64 window) {
            x.moveTo(QPoint(5, 795));
            QThread::msleep(300);
            out.push_back(e2e::settledScreenshot(300, 5000).copy(x.frameGeometry(window)));
        };
        const quint64 title = x.waitForWindow(pid, "^ $");
        ASSERT_NE(title, 0u);
        take(title);
        const quint64 menu = e2e::passTitleWindow(x, pid);
        ASSERT_NE(menu, 0u);
        take(menu);
        const QRect client = x.geometry(menu);
        x.click(e2e::centreOf(client, 435, 1500 + 2 * 795, 1755, 495)); // "Menu 3"
        take(menu);
        x.click(e2e::centreOf(client, 6360, 5520, 3495, 495)); // "Baravelle Spirals"
        const quint64 page = x.waitForWindow(pid, "^Baravelle Spirals$");
        ASSERT_NE(page, 0u);
        take(page);
        x.click(e2e::centreOf(x.geometry(page), 120, 7920, 3165, 495)); // "Show Questions"
        take(page);
        TearDown();
    }
    ASSERT_EQ(shots[0].size(), 5u);
    ASSERT_EQ(shots[1].size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(shots[1][i], shots[0][i]) << "step " << i << " differs with --present";
}

// The launcher's "Present on the Projector" starts the viewer with --present and nothing else.
TEST(PresentOneScreen, TheLaunchersActionPresents) {
    QFile file(QStringLiteral(POSTERS_BUILD_DIR "/packaging/" POSTERS_APP_ID ".desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no built launcher";
    QString name, exec;
    bool inside = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith('['))
            inside = line == "[Desktop Action present]";
        else if (inside && line.startsWith("Name="))
            name = line.mid(5);
        else if (inside && line.startsWith("Exec="))
            exec = line.mid(5);
        else if (line.startsWith("Actions=")) {
            EXPECT_TRUE(line.split('=').value(1).split(';').contains("present")) << line.toStdString();
        }
    }
    EXPECT_EQ(name, "Present on the Projector");
    EXPECT_EQ(exec, "posters --present");
}

// With one screen, --present says that it needs two, and the viewer starts as usual.
TEST(PresentOneScreen, SaysItNeedsTwoAndStartsAsUsual) {
    fixture::Pack pack;
    XSession& x = XSession::get();
    auto program = x.launch(pack.dir(), QStringList{"--present"}, QStringList{});
    const qint64 pid = program->processId();
    const quint64 box = x.waitForWindow(pid, "^Posters about Squares$");
    ASSERT_NE(box, 0u) << "no message";
    EXPECT_EQ(x.waitForWindow(pid, "^ $", 300), 0u) << "the title window came before the message was read";
    x.key("Return");
    EXPECT_NE(x.waitForWindow(pid, "^ $"), 0u) << "no title window after the message";
    EXPECT_EQ(x.waitForWindow(pid, kAudience, 500), 0u);
    EXPECT_EQ(x.waitForWindow(pid, "^Presenter$", 100), 0u);
    program->kill();
    program->waitForFinished(3000);
}

} // namespace
