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

namespace {

// The launcher's activation token rides along, with or without a move, and reads back as sent.
TEST(LaterStart, TheActivationTokenReadsBackWithOrWithoutAMove) {
    const std::string mutters = "0f4c7e1a-2b3d-4e5f-8a9b-0c1d2e3f4a5b_TIME1234567";
    for (const LaterStartMove& m :
         {LaterStartMove{std::nullopt, std::nullopt, mutters}, LaterStartMove{"PROJ", "fit", "kwin-7"},
          LaterStartMove{std::nullopt, "1.5", std::string(160, 't')},
          LaterStartMove{"HDMI-1", std::nullopt, "a"}}) {
        const std::string line = forms::laterStartRequest(m.screen, m.zoom, m.token);
        SCOPED_TRACE(line);
        EXPECT_EQ(forms::laterStartMove(line), m);
    }
    EXPECT_EQ(forms::laterStartRequest(std::nullopt, std::nullopt, "abc"), "front\t\t\ttoken:abc\n");
    EXPECT_EQ(forms::laterStartRequest("PROJ", "fit", "abc"), "front\tPROJ\tfit\ttoken:abc\n");
}

// A token that cannot travel (too long, a blank, a control character, empty) is left off; the rest of
// the request goes as it would without one.
TEST(LaterStart, ATokenThatCannotTravelIsLeftOff) {
    for (const std::string& token :
         {std::string(161, 't'), std::string("ab c"), std::string("ab\tc"), std::string("ab\nc"),
          std::string(""), std::string("ab\x7f"), std::string("caf\xc3\xa9")}) {
        SCOPED_TRACE(token);
        EXPECT_EQ(forms::laterStartRequest(std::nullopt, std::nullopt, token), forms::kFrontRequest);
        EXPECT_EQ(forms::laterStartRequest("PROJ", "fit", token), "front\tPROJ\tfit\n");
    }
}

// A line with a token field is taken only in the one shape written above.
TEST(LaterStart, ALineWithATokenOfAnyOtherShapeAsksForNothing) {
    for (const std::string& line :
         {std::string("front\t\t\ttoken:\n"), std::string("front\t\t\ttoken:a b\n"),
          std::string("front\ttoken:abc\n"), std::string("front\tPROJ\ttoken:abc\n"),
          std::string("front\t\t\ttoken:abc"), std::string("front\t\t\ttoken:a\ttoken:b\n"),
          std::string("front\t\t\ttoken:abc\r\n"), std::string("front\t\t\tToken:abc\n"),
          std::string("front\t\t\ttoken:") + std::string(161, 't') + "\n",
          std::string("front\t\t\t\ttoken:abc\n")}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(forms::laterStartMove(line).has_value());
    }
}

} // namespace
