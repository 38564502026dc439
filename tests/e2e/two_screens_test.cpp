// A projector beside the laptop, in a real X session: one screen of 3200 x 1080 (POSTERS_E2E_SCREEN)
// split into two RandR monitors, LAPTOP (1280 x 800, the primary) and PROJ (1920 x 1080) to its right.
// --screen and POSTERS_SCREEN, the launcher's projector action, --zoom fit and a zoom too large.
#include <gtest/gtest.h>

#include <QCoreApplication>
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

// Runs `command` in the session; its standard output, or nothing where it failed.
std::optional<QString> run(const XSession& x, const QString& command, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(x.environment());
    p.start(command, args);
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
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
    static void SetUpTestSuite() {
        XSession& x = XSession::get();
        // The first of two monitors without an output of their own would be the primary, and the
        // whole screen would stay a third; the projector takes the screen's one output instead.
        monitors = run(x, "xrandr", {"--setmonitor", "LAPTOP", "1280/338x800/211+0+0", "none"}) &&
                   run(x, "xrandr", {"--setmonitor", "PROJ", "1920/508x1080/286+1280+0", "screen"});
    }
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

} // namespace
