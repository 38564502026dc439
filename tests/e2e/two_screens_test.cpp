// A projector beside the laptop, in a real X session: one screen of 3200 x 1080 (POSTERS_E2E_SCREEN)
// split into two RandR monitors, LAPTOP (1280 x 800, the primary) and PROJ (1920 x 1080) to its right.
// --screen and POSTERS_SCREEN, the launcher's projector action, --zoom fit and a zoom too large.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include <cmath>
#include <memory>
#include <optional>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

const QRect kLaptop(0, 0, 1280, 800);
const QRect kProjector(1280, 0, 1920, 1080);

// A point of a client area given in twips, at a scale factor.
QPoint at(const QRect& client, double x, double y, double scale) {
    return client.topLeft() + QPoint(int(std::lround(x / 15 * scale)), int(std::lround(y / 15 * scale)));
}

// The projector action of the built launcher: its name and its command line after "posters".
struct Action {
    QString name;
    QStringList arguments;
};
std::optional<Action> projectorAction() {
    QFile file(QStringLiteral(POSTERS_BUILD_DIR "/packaging/" POSTERS_APP_ID ".desktop"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Action action;
    bool inside = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith('['))
            inside = line == "[Desktop Action projector]";
        else if (inside && line.startsWith("Name="))
            action.name = line.mid(5);
        else if (inside && line.startsWith("Exec=")) {
            action.arguments = line.mid(5).split(' ', Qt::SkipEmptyParts);
            if (action.arguments.value(0) != "posters")
                return std::nullopt;
            action.arguments.removeFirst();
        }
    }
    return action;
}

class TwoScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() { monitors = e2e::splitIntoLaptopAndProjector(XSession::get()); }
    void SetUp() override {
        if (!monitors)
            GTEST_SKIP() << "xrandr cannot split the screen (install Debian's x11-xserver-utils)";
        // (xdotool's size of the display is the primary monitor's once the screen is split.)
        const QString root = run(x, "xwininfo", {"-root"}).value_or("");
        ASSERT_TRUE(root.contains("Width: 3200") && root.contains("Height: 1080"))
            << "run with POSTERS_E2E_SCREEN=3200x1080";
    }
    void TearDown() override {
        if (program && program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(3000);
        }
        // The monitors as the suite made them, for the next test.
        // (The first monitor listed is the primary: both go, and come back in their order.)
        if (changedMonitors) {
            run(x, "xrandr", {"--delmonitor", "LAPTOP"});
            run(x, "xrandr", {"--delmonitor", "PROJ"});
            e2e::splitIntoLaptopAndProjector(x);
            changedMonitors = false;
            e2e::waitUntil(
                [] {
                    QCoreApplication::processEvents();
                    return QGuiApplication::screens().size() == 2 &&
                           QGuiApplication::primaryScreen()->name() == "LAPTOP";
                },
                3000);
        }
    }
    // Passes the title window at `scale` and waits for the main menu.
    quint64 toMainMenu(double scale) {
        const quint64 title = x.waitForWindow(program->processId(), "^ $");
        if (!title)
            return 0;
        x.click(at(x.geometry(title), 1320 - 30 + 1335 / 2.0, 5880 - 120 + 375 / 2.0, scale));
        return x.waitForWindow(program->processId(), "^Vendaro$");
    }
    // Whether the window's frame is wholly on `screen`, centred on it, `height` pixels high.
    bool centredOn(quint64 window, const QRect& screen, int height) const {
        const QRect r = x.frameGeometry(window);
        return screen.contains(r) && std::abs(r.center().x() - screen.center().x()) <= 2 &&
               std::abs(r.center().y() - screen.center().y()) <= 2 && std::abs(r.height() - height) <= 3;
    }
    static QString describe(const QRect& r) {
        return QString("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    // Starts the program with its standard output and error kept apart for the test.
    void launch(const QStringList& args, const QStringList& env = {}) {
        program = std::make_unique<QProcess>();
        QProcessEnvironment e = x.environment();
        for (const QString& entry : env)
            e.insert(entry.section('=', 0, 0), entry.section('=', 1));
        program->setProcessEnvironment(e);
        program->setWorkingDirectory(pack.dir());
        program->start(QStringLiteral(POSTERS_PROGRAM), args);
        program->waitForStarted(5000);
    }
    QString standardError() { return QString::fromLocal8Bit(program->readAllStandardError()); }
    // What the monitor of that name shows (the harness's own screenshot is the primary monitor's).
    static QImage grab(const QString& monitor) {
        QCoreApplication::processEvents();
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == monitor)
                return s->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return {};
    }

    static inline bool monitors = false;
    bool changedMonitors = false;
    XSession& x = XSession::get();
    fixture::Pack pack;
    std::unique_ptr<QProcess> program;
};

TEST_F(TwoScreens, TheListNamesEachScreenItsSizeAndWhichIsPrimary) {
    launch({"--screen", "list"});
    const auto status = e2e::waitForExit(*program);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << standardError().toStdString();
    EXPECT_EQ(QString::fromLocal8Bit(program->readAllStandardOutput()),
              "1 LAPTOP 1280 x 800 at 0,0 (primary)\n2 PROJ 1920 x 1080 at 1280,0\n");
    EXPECT_TRUE(x.windowsOf(program->processId()).isEmpty());
}

// The title window is centred on the screen named, whichever way it is named; with none on the
// primary, as ever.
TEST_F(TwoScreens, TheTitleWindowIsCentredOnTheScreenNamedWhicheverWayItIsNamed) {
    struct Case {
        QStringList args, env;
        QRect screen;
    };
    for (const Case& c :
         {Case{{}, {}, kLaptop}, Case{{"--screen", "PROJ"}, {}, kProjector},
          Case{{"--screen", "2"}, {}, kProjector}, Case{{"--screen", "projector"}, {}, kProjector},
          Case{{}, {"POSTERS_SCREEN=projector"}, kProjector},
          Case{{"--screen", "laptop"}, {"POSTERS_SCREEN=projector"}, kLaptop}}) {
        const QString what = (c.env + c.args).join(' ');
        SCOPED_TRACE(what.toStdString());
        launch(c.args, c.env);
        const quint64 title = x.waitForWindow(program->processId(), "^ $");
        ASSERT_NE(title, 0u) << standardError().toStdString();
        const QRect outer = x.frameGeometry(title);
        EXPECT_TRUE(c.screen.contains(outer)) << outer.x() << "," << outer.y();
        EXPECT_NEAR(outer.center().x(), c.screen.center().x(), 1) << outer.x() << "," << outer.y();
        EXPECT_NEAR(outer.center().y(), c.screen.center().y(), 1) << outer.x() << "," << outer.y();
        TearDown();
    }
}

// "Start on the Projector": the title window, the main menu fitted to the projector (1080 / 600,
// factor 1.8) and the backdrop covering it, the laptop's screen left as it was.
TEST_F(TwoScreens, TheLaunchersProjectorActionShowsEveryWindowOnTheProjectorFittedToIt) {
    const std::optional<Action> action = projectorAction();
    ASSERT_TRUE(action.has_value()) << "no projector action in the built launcher";
    EXPECT_EQ(action->name, "Start on the Projector");
    launch(action->arguments);
    const quint64 title = x.waitForWindow(program->processId(), "^ $");
    ASSERT_NE(title, 0u) << standardError().toStdString();
    const QRect titleOuter = x.frameGeometry(title);
    EXPECT_NEAR(titleOuter.center().x(), kProjector.center().x(), 1);
    EXPECT_NEAR(titleOuter.center().y(), kProjector.center().y(), 1);
    const double scale = 1.8;
    EXPECT_NEAR(x.geometry(title).width(), 5430 / 15 * scale, 2);
    // "OK" at 1320, 5880 in the frame at -30, -120.
    x.click(at(x.geometry(title), 1320 - 30 + 1335 / 2.0, 5880 - 120 + 375 / 2.0, scale));
    const quint64 menu = x.waitForWindow(program->processId(), "^Vendaro$");
    ASSERT_NE(menu, 0u) << "the main menu never appeared";
    const QRect menuOuter = x.frameGeometry(menu);
    EXPECT_NEAR(menuOuter.width(), 1440, 2) << menuOuter.width() << " x " << menuOuter.height();
    EXPECT_NEAR(menuOuter.height(), 1080, 2);
    EXPECT_NEAR(menuOuter.center().x(), kProjector.center().x(), 1) << menuOuter.x();
    // "Hide Desktop", Check1 at 120, 240, 1935 x 375.
    x.click(at(x.geometry(menu), 120 + 1935 / 2.0, 240 + 375 / 2.0, scale));
    const quint64 backdrop = x.waitForWindow(program->processId(), "^Form1$");
    ASSERT_NE(backdrop, 0u) << "no backdrop";
    ASSERT_TRUE(x.syncWithWindowManager());
    EXPECT_EQ(x.frameGeometry(backdrop), kProjector);
    const QList<quint64> stack = x.stacking();
    EXPECT_LT(stack.indexOf(backdrop), stack.indexOf(menu)) << "the backdrop is in front of the menu";
    for (const quint64 w : x.windowsOf(program->processId())) {
        const QRect r = x.frameGeometry(w);
        EXPECT_TRUE(kProjector.contains(r))
            << "window " << w << " at " << r.x() << "," << r.y() << " " << r.width() << " x " << r.height();
    }
    // The backdrop's colour in the projector's corners; the laptop's screen shows the desktop.
    const QColor backdropColour(48, 133, 214);
    const QImage projector = grab("PROJ"), laptop = grab("LAPTOP");
    ASSERT_EQ(projector.size(), kProjector.size());
    ASSERT_EQ(laptop.size(), kLaptop.size());
    EXPECT_EQ(projector.pixelColor(2, 2), backdropColour);
    EXPECT_EQ(projector.pixelColor(1917, 1077), backdropColour);
    EXPECT_NE(laptop.pixelColor(640, 400), backdropColour);
}

// A screen that is not there: a box says so, listing the screens there are, and the program ends
// with the status of a mistake once it is closed.
TEST_F(TwoScreens, AScreenThatIsNotThereIsAMessageListingTheScreensThereAre) {
    launch({"--screen", "VGA-1"});
    const quint64 box = x.waitForWindow(program->processId(), ".");
    ASSERT_NE(box, 0u) << "no message box";
    EXPECT_EQ(x.waitForWindow(program->processId(), "^ $", 500), 0u) << "the title window showed";
    x.key("Return");
    const auto status = e2e::waitForExit(*program);
    ASSERT_TRUE(status.has_value()) << "still running after the message";
    EXPECT_EQ(*status, 2);
    const QString err = standardError();
    EXPECT_TRUE(err.contains("There is no screen \"VGA-1\". The screens are: 1 LAPTOP (1280 x 800, primary), "
                             "2 PROJ (1920 x 1080)."))
        << err.toStdString();
}

// A message that ends the program shows on the screen named too, not under the pointer on the laptop.
TEST_F(TwoScreens, AFailuresMessageIsCentredOnTheScreenNamed) {
    pack.remove("Images\\opening.jpg");
    x.moveTo(kLaptop.center());
    launch({"--screen", "projector"});
    const quint64 box = x.waitForWindow(program->processId(), "^Posters about Squares$");
    ASSERT_NE(box, 0u) << "no message box";
    const QRect client = x.geometry(box);
    EXPECT_TRUE(kProjector.contains(client)) << client.x() << "," << client.y();
    EXPECT_NEAR(client.center().x(), kProjector.center().x(), 2) << client.x() << "," << client.y();
    EXPECT_NEAR(client.center().y(), kProjector.center().y(), 2) << client.x() << "," << client.y();
    x.key("Return");
    const auto status = e2e::waitForExit(*program);
    ASSERT_TRUE(status.has_value()) << "still running after the message";
    EXPECT_EQ(*status, 1);
}

// --zoom 1.5 on the laptop's 1280 x 800 would make the main menu 1200 x 900: it is shown at 1.33, the
// largest factor at which it fits, with one line saying so.
TEST_F(TwoScreens, AZoomLargerThanTheScreenAllowsIsReducedToTheLargestThatFits) {
    launch({"--screen", "LAPTOP", "--zoom", "1.5"});
    const quint64 title = x.waitForWindow(program->processId(), "^ $");
    ASSERT_NE(title, 0u) << standardError().toStdString();
    const double scale = 1.33;
    x.click(at(x.geometry(title), 1320 - 30 + 1335 / 2.0, 5880 - 120 + 375 / 2.0, scale));
    const quint64 menu = x.waitForWindow(program->processId(), "^Vendaro$");
    ASSERT_NE(menu, 0u) << "the main menu never appeared";
    const QRect outer = x.frameGeometry(menu);
    EXPECT_TRUE(kLaptop.contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << " x " << outer.height();
    EXPECT_NEAR(outer.height(), 600 * scale, 3);
    program->terminate();
    program->waitForFinished(3000);
    // The program's own lines (Qt may warn of its own set-up beside them).
    const QStringList lines =
        standardError().split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^posters: "));
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("1.5") && lines[0].contains("LAPTOP") && lines[0].contains("1.33"))
        << lines[0].toStdString();
}

// The projector unplugged during a lesson started with "--screen projector --zoom fit": the poster page
// on its second question page, "Hide Desktop" ticked. Within a second or so the page is on the laptop,
// centred, at the factor that fits it (800 / 600: 1.33), on the same page, and the backdrop covers
// the laptop's screen. (At 1.8 the page would not fit: the viewer starts afresh, the same process.)
TEST_F(TwoScreens, AScreenUnpluggedMovesTheLessonToTheScreenThatIsThereAtAZoomThatFits) {
    launch({"--screen", "projector", "--zoom", "fit"});
    const quint64 menu = toMainMenu(1.8);
    ASSERT_NE(menu, 0u) << standardError().toStdString();
    const QRect client = x.geometry(menu);
    x.click(at(client, 120 + 1935 / 2.0, 240 + 375 / 2.0, 1.8)); // "Hide Desktop"
    ASSERT_NE(x.waitForWindow(program->processId(), "^Form1$"), 0u) << "no backdrop";
    x.click(at(client, 435 + 1755 / 2.0, 1500 + 2 * 795 + 495 / 2.0, 1.8)); // "Menu 3"
    x.click(at(client, 6360 + 3495 / 2.0, 5520 + 495 / 2.0, 1.8));          // "Baravelle Spirals"
    quint64 page = x.waitForWindow(program->processId(), "^Baravelle Spirals$");
    ASSERT_NE(page, 0u) << "no poster page";
    ASSERT_TRUE(e2e::waitUntil([&] { return centredOn(page, kProjector, 1080); }))
        << describe(x.frameGeometry(page)).toStdString();
    const QRect pageClient = x.geometry(page);
    x.click(at(pageClient, 120 + 3165 / 2.0, 7920 + 495 / 2.0, 1.8));  // "Show Questions"
    x.click(at(pageClient, 3600 + 3165 / 2.0, 7920 + 495 / 2.0, 1.8)); // "Next Questions"
    ASSERT_TRUE(x.syncWithWindowManager());

    changedMonitors = true;
    ASSERT_TRUE(run(x, "xrandr", {"--delmonitor", "PROJ"}));
    QElapsedTimer clock;
    clock.start();
    const double scale = 1.33;
    quint64 backdrop = 0;
    const bool moved = e2e::waitUntil(
        [&] {
            page = x.waitForWindow(program->processId(), "^Baravelle Spirals$", 0);
            backdrop = x.waitForWindow(program->processId(), "^Form1$", 0);
            return page && backdrop && centredOn(page, kLaptop, int(600 * scale)) &&
                   x.frameGeometry(backdrop) == kLaptop;
        },
        5000);
    const qint64 took = clock.elapsed();
    ASSERT_TRUE(moved) << "page at " << (page ? describe(x.frameGeometry(page)).toStdString() : "none")
                       << ", backdrop at "
                       << (backdrop ? describe(x.frameGeometry(backdrop)).toStdString() : "none");
    // What it took, for the record (a journey times nothing: the wait above only gives up).
    std::printf("the lesson moved to the laptop in %lld ms\n", static_cast<long long>(took));
    ASSERT_TRUE(x.syncWithWindowManager());
    const QList<quint64> stack = x.stacking();
    EXPECT_LT(stack.indexOf(backdrop), stack.indexOf(page)) << "the backdrop is in front of the page";
    for (const quint64 w : x.windowsOf(program->processId()))
        EXPECT_TRUE(kLaptop.contains(x.frameGeometry(w))) << describe(x.frameGeometry(w)).toStdString();
    // The same page: "Previous Questions" (Label3(3), black) shows, as on the second question page.
    const QImage laptop = e2e::settledScreenshot();
    const QPoint previous = at(x.geometry(page), 7080 + 60, 7920 + 60, scale);
    EXPECT_EQ(laptop.pixelColor(previous), QColor(0, 0, 0)) << "not on the second question page";
    EXPECT_EQ(program->state(), QProcess::Running);
    // Every window opened later is on the laptop too, at its size: the help, and the main menu.
    x.key("F1");
    const quint64 help = x.waitForWindow(program->processId(), "^Posters about Squares: help$");
    ASSERT_NE(help, 0u) << "no help";
    EXPECT_TRUE(kLaptop.contains(x.frameGeometry(help))) << describe(x.frameGeometry(help)).toStdString();
    x.key("Escape");
    ASSERT_TRUE(x.waitForNoWindow(program->processId(), "^Posters about Squares: help$"));
    x.key("Escape"); // "Menu"
    const quint64 menuAgain = x.waitForWindow(program->processId(), "^Vendaro$");
    ASSERT_NE(menuAgain, 0u) << "no main menu";
    EXPECT_TRUE(centredOn(menuAgain, kLaptop, int(600 * scale)))
        << describe(x.frameGeometry(menuAgain)).toStdString();
}

// Unplugged where the zoom stays (none was asked for): the same windows move, in the same process.
// The projector's screen unplugged, and the laptop's own the other way.
TEST_F(TwoScreens, AScreenUnpluggedUnderTheDesktopsScaleMovesTheSameWindows) {
    struct Case {
        QStringList args;
        QRect from, to;
        QString gone;
    };
    for (const Case& c : {Case{{"--screen", "projector"}, kProjector, kLaptop, "PROJ"},
                          Case{{}, kLaptop, kProjector, "LAPTOP"}}) {
        SCOPED_TRACE(c.gone.toStdString());
        launch(c.args);
        const quint64 menu = toMainMenu(1);
        ASSERT_NE(menu, 0u) << standardError().toStdString();
        const int height = x.frameGeometry(menu).height();
        ASSERT_TRUE(centredOn(menu, c.from, height)) << describe(x.frameGeometry(menu)).toStdString();
        x.click(at(x.geometry(menu), 120 + 1935 / 2.0, 240 + 375 / 2.0, 1)); // "Hide Desktop"
        const quint64 backdrop = x.waitForWindow(program->processId(), "^Form1$");
        ASSERT_NE(backdrop, 0u) << "no backdrop";
        changedMonitors = true;
        ASSERT_TRUE(run(x, "xrandr", {"--delmonitor", c.gone}));
        EXPECT_TRUE(e2e::waitUntil(
            [&] { return centredOn(menu, c.to, height) && x.frameGeometry(backdrop) == c.to; }, 3000))
            << "menu at " << describe(x.frameGeometry(menu)).toStdString() << ", backdrop at "
            << describe(x.frameGeometry(backdrop)).toStdString();
        TearDown();
    }
}

// The projector plugged in during the lesson, then the launcher's "Start on the Projector" (a second
// start with --screen projector --zoom fit): the running lesson moves there, fitted to it, and the
// second start ends at once.
TEST_F(TwoScreens, ASecondStartWithAScreenAndAZoomMovesTheRunningLessonThere) {
    launch({});
    const quint64 menu = toMainMenu(1);
    ASSERT_NE(menu, 0u) << standardError().toStdString();
    ASSERT_TRUE(centredOn(menu, kLaptop, x.frameGeometry(menu).height()))
        << describe(x.frameGeometry(menu)).toStdString();
    QProcess second;
    second.setProcessEnvironment(x.environment());
    second.setWorkingDirectory(pack.dir());
    second.start(QStringLiteral(POSTERS_PROGRAM), {"--screen", "projector", "--zoom", "fit"});
    const auto status = e2e::waitForExit(second, 5000);
    ASSERT_TRUE(status.has_value()) << "the second start is still running";
    EXPECT_EQ(*status, 0) << QString::fromLocal8Bit(second.readAllStandardError()).toStdString();
    quint64 moved = 0;
    EXPECT_TRUE(e2e::waitUntil(
        [&] {
            moved = x.waitForWindow(program->processId(), "^Vendaro$", 0);
            return moved && centredOn(moved, kProjector, 1080);
        },
        5000))
        << (moved ? describe(x.frameGeometry(moved)).toStdString() : "no main menu");
    EXPECT_EQ(x.windowsOf(second.processId()).size(), 0);
    // A second start without either only brings the viewer forward: nothing moves.
    QProcess third;
    third.setProcessEnvironment(x.environment());
    third.setWorkingDirectory(pack.dir());
    third.start(QStringLiteral(POSTERS_PROGRAM), QStringList{});
    ASSERT_TRUE(e2e::waitForExit(third, 5000).has_value());
    ASSERT_TRUE(x.syncWithWindowManager());
    EXPECT_TRUE(centredOn(x.waitForWindow(program->processId(), "^Vendaro$"), kProjector, 1080));
}

// The projector's screen made smaller while the main menu shows on it (1920 x 1080 to 1024 x 768, its
// monitor replaced by a smaller one of the same name): the menu is centred on it again, wholly on it.
TEST_F(TwoScreens, AScreenMadeSmallerHasTheWindowsCentredOnItAgain) {
    launch({"--screen", "PROJ"});
    const quint64 menu = toMainMenu(1);
    ASSERT_NE(menu, 0u) << standardError().toStdString();
    const int height = x.frameGeometry(menu).height();
    ASSERT_TRUE(centredOn(menu, kProjector, height)) << describe(x.frameGeometry(menu)).toStdString();
    changedMonitors = true;
    ASSERT_TRUE(run(x, "xrandr", {"--delmonitor", "PROJ"}));
    ASSERT_TRUE(run(x, "xrandr", {"--setmonitor", "PROJ", "1024/270x768/203+1280+0", "screen"}));
    const QRect smaller(1280, 0, 1024, 768);
    EXPECT_TRUE(e2e::waitUntil([&] { return centredOn(menu, smaller, height); }, 3000))
        << describe(x.frameGeometry(menu)).toStdString();
}

} // namespace
