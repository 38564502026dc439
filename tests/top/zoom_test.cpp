// The zoom setting: its texts, the factor that fits a screen, which setting wins, and what reaches Qt.
#include "start/zoom.h"

#include "start/screens.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(Zoom, AFactorOrFitIsReadAndAnythingElseFailsNamingTheText) {
    struct Good {
        const char* text;
        bool fit;
        double factor;
    };
    for (const Good& g : {Good{"2", false, 2}, Good{"1.5", false, 1.5}, Good{" 1.25 ", false, 1.25},
                          Good{"0.5", false, 0.5}, Good{"8", false, 8}, Good{"fit", true, 1}}) {
        SCOPED_TRACE(g.text);
        const zoom::Request r = zoom::parse(g.text);
        EXPECT_EQ(r.fit, g.fit);
        if (!g.fit) {
            EXPECT_DOUBLE_EQ(r.factor, g.factor);
        }
    }
    for (const char* text : {"", "0", "-1", "8.5", "two", "2x", "1,5", "nan", "inf", "Fit", "fit2"}) {
        SCOPED_TRACE(text);
        try {
            zoom::parse(text);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + std::string(text) + "\""), std::string::npos)
                << e.what();
        }
    }
}

// The program runs in the desktop's locale (the application object sets it), and in many a comma
// stands for the decimal point. The setting is read alike in every one.
TEST(Zoom, AFactorIsReadWithAPointWhateverTheLocale) {
    QTemporaryDir locales;
    // German by its POSIX name, then by the two names Windows' C runtime knows it by.
    const char* name = nullptr;
    for (const char* n : {"de_DE.UTF-8", "German_Germany.1252", "de-DE"})
        if (std::setlocale(LC_NUMERIC, n)) {
            name = n;
            break;
        }
    if (!name) {
        // Made from the locales package's sources where the machine has none compiled.
        name = "de_DE.UTF-8";
        ASSERT_EQ(QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", locales.filePath(name)}), 0);
        qputenv("LOCPATH", QFile::encodeName(locales.path()));
        ASSERT_NE(std::setlocale(LC_NUMERIC, name), nullptr) << "no " << name << " locale";
    }
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    double factor = 0;
    bool commaAccepted = true;
    try {
        factor = zoom::parse("1.5").factor;
        zoom::parse("1,5");
    } catch (const std::invalid_argument&) {
        commaAccepted = false;
    }
    std::setlocale(LC_NUMERIC, "C");
    qunsetenv("LOCPATH");
    EXPECT_DOUBLE_EQ(factor, 1.5);
    EXPECT_FALSE(commaAccepted);
}

// The largest window is 800 x 600 pixels at factor 1, frame included.
TEST(Zoom, FitIsTheLargestFactorAtWhichTheLargestWindowFits) {
    struct Case {
        double width, height, factor;
    };
    for (const Case& c :
         {Case{1920, 1080, 1.8}, Case{3840, 2160, 3.6}, Case{1280, 1024, 1.6}, Case{800, 600, 1},
          Case{1366, 728, 1.21}, Case{1024, 768, 1.28}, Case{640, 480, 0.8},
          Case{1400, 678, 1.13}}) { // 678 / 600 * 100 is a hair below 113 in doubles
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const double f = zoom::fitFactor({c.width, c.height});
        EXPECT_DOUBLE_EQ(f, c.factor);
        EXPECT_LE(800 * f, c.width + 1e-9);
        EXPECT_LE(600 * f, c.height + 1e-9);
    }
}

// A factor at which the largest window would reach past the screen's free area is reduced to fit's,
// with a line saying so; one that fits stays as asked. The desktop's own ratio divides.
TEST(Zoom, AFactorLargerThanTheScreenAllowsIsReducedToTheLargestThatFits) {
    struct Case {
        const char* text;
        QSizeF available;
        double desktopRatio, factor;
        bool reduced;
    };
    for (const Case& c : {Case{"1.5", {1024, 768}, 1, 1.28, true}, Case{"1.28", {1024, 768}, 1, 1.28, false},
                          Case{"1.5", {1920, 1080}, 1, 1.5, false}, Case{"2", {1920, 1080}, 1, 1.8, true},
                          Case{"2", {1920, 1080}, 2, 0.9, true}, Case{"1", {1366, 728}, 1, 1, false},
                          Case{"1", {800, 560}, 1, 0.93, true}, Case{"fit", {1024, 768}, 1, 1.28, false}}) {
        SCOPED_TRACE(std::string(c.text) + " on " + std::to_string(c.available.width()));
        const zoom::Factor f = zoom::factorFor(
            c.text, {.available = c.available, .desktopRatio = c.desktopRatio, .name = "HDMI-1"});
        EXPECT_DOUBLE_EQ(f.factor, c.factor);
        EXPECT_EQ(!f.reduced.empty(), c.reduced) << f.reduced;
        if (c.reduced) {
            EXPECT_NE(f.reduced.find("HDMI-1"), std::string::npos) << f.reduced;
            EXPECT_NE(f.reduced.find(QByteArray::number(c.factor).toStdString()), std::string::npos)
                << f.reduced;
        }
    }
    // Where no screen is known a factor stays, and fit has nothing to fit.
    EXPECT_DOUBLE_EQ(zoom::factorFor("3", {}).factor, 3);
    EXPECT_THROW(zoom::factorFor("fit", {}), std::invalid_argument);
}

class ZoomEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        qunsetenv("POSTERS_ZOOM");
        qunsetenv("QT_SCALE_FACTOR");
    }
    void TearDown() override { SetUp(); }
    // On a screen where every factor below fits.
    static std::optional<double> apply(std::optional<std::string> commandLine) {
        const auto applied = zoom::apply(commandLine, {.available = {3840, 2160}, .name = "large"});
        return applied ? std::optional<double>(applied->factor) : std::nullopt;
    }
    // On the screen the window system reports first, asked as main.cpp asks.
    static std::optional<double> applyOnTheWindowSystemsScreen(std::optional<std::string> commandLine) {
        char name[] = "posters";
        char* argv[] = {name, nullptr};
        const std::vector<screens::Info> all = screens::ask(1, argv);
        if (all.empty())
            return std::nullopt;
        const auto applied = zoom::apply(
            commandLine,
            {.available = all[0].available, .desktopRatio = all[0].desktopRatio, .name = all[0].name});
        return applied ? std::optional<double>(applied->factor) : std::nullopt;
    }
};

TEST_F(ZoomEnvironment, TheCommandLineWinsOverPostersZoomAndNeitherLeavesTheDesktopsScale) {
    qputenv("QT_SCALE_FACTOR", "1.5"); // as a desktop may set it
    EXPECT_EQ(apply(std::nullopt), std::nullopt);
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "1.5");

    qputenv("POSTERS_ZOOM", "2");
    EXPECT_EQ(apply(std::nullopt), 2.0);
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "2");

    EXPECT_EQ(apply("1.25"), 1.25);
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "1.25");

    qputenv("POSTERS_ZOOM", "");
    qputenv("QT_SCALE_FACTOR", "1.5");
    EXPECT_EQ(apply(std::nullopt), std::nullopt);
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "1.5");
}

TEST_F(ZoomEnvironment, ABadSettingFailsAndLeavesTheScaleAsItWas) {
    qputenv("QT_SCALE_FACTOR", "1.5");
    qputenv("POSTERS_ZOOM", "huge");
    EXPECT_THROW(apply(std::nullopt), std::invalid_argument);
    EXPECT_THROW(apply(""), std::invalid_argument); // --zoom with nothing after it
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "1.5");
}

// The offscreen platform's one screen is 800 x 600: the largest window fits it at 1, whatever factor
// was set before, since fit measures the screen in device pixels.
TEST_F(ZoomEnvironment, FitAsksTheWindowSystemForTheScreen) {
    EXPECT_EQ(applyOnTheWindowSystemsScreen("fit"), 1.0);
    qputenv("QT_SCALE_FACTOR", "2");
    EXPECT_EQ(applyOnTheWindowSystemsScreen("fit"), 1.0);
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "1");
}

} // namespace
