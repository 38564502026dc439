// Where the lesson goes when the screens change or a later start asks: which screen, at which factor,
// and whether the viewer has to start afresh for it.
#include "start/follow.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using screens::Info;

Info screen(std::string name, QRect geometry, bool primary = false, double desktopRatio = 1) {
    return {.name = std::move(name),
            .geometry = geometry,
            .available = QSizeF(geometry.size()),
            .primary = primary,
            .desktopRatio = desktopRatio};
}

const Info kLaptop = screen("LAPTOP", {0, 0, 1280, 800}, true);
const Info kProjector = screen("PROJ", {1280, 0, 1920, 1080});

TEST(Follow, TheScreenAndFactorAfterAChangeAndWhetherTheViewerStartsAfresh) {
    struct Case {
        const char* what;
        std::vector<Info> screens;
        std::optional<std::size_t> wanted;
        std::optional<std::string> zoom;
        double inForce;
        std::size_t screen;
        double factor;
        bool restart, reduced;
    };
    const Case cases[] = {
        // The projector unplugged under --zoom fit (1.8): the laptop fits 1.33.
        {"fit, projector gone", {kLaptop}, std::nullopt, "fit", 1.8, 0, 1.33, true, false},
        // Plugged in again and asked for by a later start: 1.8 there.
        {"fit, to the projector", {kLaptop, kProjector}, 1, "fit", 1.33, 1, 1.8, true, false},
        // No zoom: the desktop's scale stays, the windows only move.
        {"no zoom", {kLaptop}, std::nullopt, std::nullopt, 1, 0, 1, false, false},
        // A factor that still fits the screen it moves to: the same process.
        {"1.2 to the projector", {kLaptop, kProjector}, 1, "1.2", 1.2, 1, 1.2, false, false},
        // 1.5 fitted the projector; on the laptop it is reduced, with the line that says so.
        {"1.5 to the laptop", {kLaptop, kProjector}, 0, "1.5", 1.5, 0, 1.33, true, true},
        // A screen made smaller under a zoom that no longer fits it (1920 x 1080 to 1024 x 768).
        {"1.8, smaller", {screen("PROJ", {0, 0, 1024, 768}, true)}, 0, "1.8", 1.8, 0, 1.28, true, true},
        // A desktop that doubles its pixels (desktop ratio 2): fit counts Qt's factor above it.
        {"fit, HiDPI laptop",
         {screen("eDP-1", {0, 0, 2560, 1600}, true, 2)},
         std::nullopt,
         "fit",
         1.8,
         0,
         1.33,
         true,
         false},
        // The same factor written otherwise is no change.
        {"1.33 as 1.330", {kLaptop}, 0, "1.330", 1.33, 0, 1.33, false, false},
        // An index past the screens there are is the primary.
        {"a screen that is gone", {kProjector, kLaptop}, 5, std::nullopt, 1, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const follow::Where w = follow::decide(c.screens, c.wanted, c.zoom, c.inForce);
        EXPECT_EQ(w.screen, c.screen);
        EXPECT_DOUBLE_EQ(w.factor, c.factor);
        EXPECT_EQ(w.restart, c.restart);
        EXPECT_EQ(!w.reduced.empty(), c.reduced) << w.reduced;
    }
}

TEST(Follow, ABadZoomIsAMistakeNamingIt) {
    try {
        follow::decide({kLaptop}, std::nullopt, "huge", 1);
        FAIL() << "no mistake";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"huge\""), std::string::npos) << e.what();
    }
}

} // namespace
