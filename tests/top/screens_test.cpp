// Which screen a setting names, what the list says, and which setting wins.
#include "start/screens.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace {

using screens::Info;

Info screen(std::string name, QRect geometry, bool primary = false) {
    return {.name = std::move(name),
            .geometry = geometry,
            .available = QSizeF(geometry.size()),
            .primary = primary};
}

// A laptop with a projector to its right, a second projector of the same size, a lone screen, and a
// primary that the window system lists last.
const std::vector<Info> kLaptopAndProjector{screen("eDP-1", {0, 0, 1280, 800}, true),
                                            screen("HDMI-1", {1280, 0, 1920, 1080})};
const std::vector<Info> kThree{screen("DP-1", {0, 0, 1024, 768}), screen("eDP-1", {1024, 0, 1366, 768}, true),
                               screen("HDMI-1", {2390, 0, 1920, 1200})};
const std::vector<Info> kOne{screen("eDP-1", {0, 0, 1920, 1080}, true)};
const std::vector<Info> kTwins{screen("eDP-1", {0, 0, 3840, 2160}, true),
                               screen("DP-1", {3840, 0, 1920, 1080}), screen("DP-2", {5760, 0, 1920, 1080})};

TEST(ScreenChoice, ANameANumberOrTheProjectorNamesOneScreen) {
    struct Case {
        const std::vector<Info>* screens;
        const char* setting;
        std::size_t index;
    };
    for (const Case& c : {
             Case{&kLaptopAndProjector, "HDMI-1", 1},
             Case{&kLaptopAndProjector, "hdmi-1", 1}, // typed in another case
             Case{&kLaptopAndProjector, "eDP-1", 0},
             Case{&kLaptopAndProjector, "1", 0},
             Case{&kLaptopAndProjector, "2", 1},
             Case{&kLaptopAndProjector, "projector", 1},
             // The largest that is not the primary, even where the primary is larger still or first.
             Case{&kThree, "projector", 2},
             Case{&kTwins, "projector", 1}, // of two the same size, the first
             // One screen: it is the projector too.
             Case{&kOne, "projector", 0},
             Case{&kOne, "1", 0},
             Case{&kThree, "3", 2},
         }) {
        SCOPED_TRACE(std::string(c.setting) + " among " + std::to_string(c.screens->size()));
        const screens::Choice choice = screens::choose(*c.screens, c.setting);
        ASSERT_TRUE(choice.index.has_value()) << choice.message;
        EXPECT_EQ(*choice.index, c.index);
    }
}

// The class's screen with --present: the largest other than the windows' one; none where there is no
// other, or where the other shows the same place (a mirror) or holds the windows' screen.
TEST(ScreenChoice, TheClasssScreenIsTheLargestOtherOne) {
    const std::vector<Info> kMirror{screen("eDP-1", {0, 0, 1280, 800}, true),
                                    screen("HDMI-1", {0, 0, 1280, 800})};
    const std::vector<Info> kWhole{screen("LAPTOP", {0, 0, 1280, 800}, true),
                                   screen("PROJ", {1280, 0, 1920, 1080}),
                                   screen("screen", {0, 0, 3200, 1080})};
    struct Case {
        const std::vector<Info>* screens;
        std::size_t windows;
        std::optional<std::size_t> audience;
    };
    for (const Case& c :
         {Case{&kLaptopAndProjector, 0, 1}, Case{&kLaptopAndProjector, 1, 0}, Case{&kThree, 1, 2},
          Case{&kThree, 2, 1}, Case{&kTwins, 0, 1}, Case{&kOne, 0, std::nullopt},
          Case{&kMirror, 0, std::nullopt}, Case{&kWhole, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.screens->size()) + " screens, the windows on " +
                     std::to_string(c.windows));
        EXPECT_EQ(screens::audienceFor(*c.screens, c.windows), c.audience);
    }
}

TEST(ScreenChoice, AScreenThatIsNotThereIsAMessageListingTheScreensThereAre) {
    for (const char* setting : {"VGA-1", "3", "0", "-1", "", "2x", "Projector2"}) {
        SCOPED_TRACE(setting);
        const screens::Choice choice = screens::choose(kLaptopAndProjector, setting);
        EXPECT_FALSE(choice.index.has_value());
        EXPECT_EQ(choice.message, "There is no screen \"" + std::string(setting) +
                                      "\". The screens are: 1 eDP-1 (1280 x 800, primary), 2 HDMI-1 "
                                      "(1920 x 1080). Name one by its name or number, or \"projector\".");
    }
    EXPECT_FALSE(screens::choose({}, "projector").index.has_value());
    EXPECT_FALSE(screens::choose({}, "projector").message.empty());
}

TEST(ScreenChoice, TheListNumbersTheScreensAndSaysWhichIsPrimary) {
    EXPECT_EQ(screens::listing(kThree), "1 DP-1 1024 x 768 at 0,0\n"
                                        "2 eDP-1 1366 x 768 at 1024,0 (primary)\n"
                                        "3 HDMI-1 1920 x 1200 at 2390,0\n");
    EXPECT_EQ(screens::primaryOf(kThree), 1u);
}

TEST(ScreenChoice, TheCommandLineWinsOverPostersScreen) {
    qunsetenv("POSTERS_SCREEN");
    EXPECT_EQ(screens::setting(std::nullopt), std::nullopt);
    qputenv("POSTERS_SCREEN", "projector");
    EXPECT_EQ(screens::setting(std::nullopt), "projector");
    EXPECT_EQ(screens::setting("HDMI-1"), "HDMI-1");
    qputenv("POSTERS_SCREEN", " ");
    EXPECT_EQ(screens::setting(std::nullopt), std::nullopt);
    qunsetenv("POSTERS_SCREEN");
}

} // namespace
