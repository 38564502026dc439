// A later start's --screen and --zoom on the one-viewer request line: written, read back, and any
// other line taken for no move.
#include <gtest/gtest.h>

#include "platform/desktop/laterstart.h"

using forms::LaterStartMove;

namespace {

TEST(LaterStart, TheScreenAndZoomReadBackAsTheyWereSent) {
    for (const LaterStartMove& m : {LaterStartMove{"PROJ", "fit"}, LaterStartMove{"projector", std::nullopt},
                                    LaterStartMove{std::nullopt, "1.5"}, LaterStartMove{"HDMI-1", "2"},
                                    LaterStartMove{std::string(24, 'x'), "fit"}}) {
        const std::string line = forms::laterStartRequest(m.screen, m.zoom);
        SCOPED_TRACE(line);
        EXPECT_EQ(forms::laterStartMove(line), m);
    }
    EXPECT_EQ(forms::laterStartRequest("PROJ", "fit"), "front\tPROJ\tfit\n");
}

// Neither, or one that cannot travel on the line (too long, a blank, a control character): the plain
// request, which only brings the viewer forward.
TEST(LaterStart, WithNothingToSendTheRequestIsThePlainOne) {
    struct Case {
        std::optional<std::string> screen, zoom;
    };
    for (const Case& c : {Case{}, Case{std::string(25, 'x'), "fit"}, Case{"my screen", std::nullopt},
                          Case{"PROJ", "fi\tt"}, Case{"PROJ\n", std::nullopt}, Case{"", ""}}) {
        EXPECT_EQ(forms::laterStartRequest(c.screen, c.zoom), forms::kFrontRequest);
    }
}

TEST(LaterStart, AnyOtherLineAsksForNoMove) {
    for (const char* line : {"front\n", "front\t\t\n", "front\tPROJ\tfit", "front\tPROJ\n",
                             "front\tPROJ\tfit\tx\n", "Front\tPROJ\tfit\n", " front\tPROJ\tfit\n",
                             "front\tPRO J\tfit\n", "front\tPROJ\tfit\r\n", "front \tPROJ\tfit\n", ""}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(forms::laterStartMove(line).has_value());
    }
    EXPECT_FALSE(forms::laterStartMove("front\t" + std::string(25, 'x') + "\tfit\n").has_value());
}

} // namespace
