// The command line, argument by argument: what goes on to the program, what ends it with a status,
// and what each mistake prints.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "start/commandline.h"

namespace {

struct Case {
    const char* name;
    QStringList arguments; // after the program's name
    // Where the program goes on:
    std::optional<QString> pack;
    bool check = false;
    std::optional<std::string> zoom;
    std::optional<std::string> screen;
    // Where it ends here: the status, and what standard output and standard error begin with.
    int status = 0;
    const char* out = "";
    const char* err = "";
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, GoesOnWithTheOptionsOrEndsWithAStatus) {
    const Case& c = GetParam();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const Parsed parsed = parseCommandLine(QStringList{QStringLiteral("posters")} + c.arguments);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (c.pack) {
        ASSERT_TRUE(parsed.options.has_value()) << err;
        EXPECT_EQ(parsed.options->pack, *c.pack);
        EXPECT_EQ(parsed.options->check, c.check);
        EXPECT_EQ(parsed.options->zoom, c.zoom);
        EXPECT_EQ(parsed.options->screen, c.screen);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "");
        return;
    }
    EXPECT_FALSE(parsed.options.has_value());
    EXPECT_EQ(parsed.exitStatus, c.status);
    EXPECT_TRUE(out.starts_with(c.out)) << out;
    EXPECT_TRUE(err.starts_with(c.err)) << err;
    // A mistake is followed by the usage, on standard error; help and version print nothing there.
    if (c.status == 2)
        EXPECT_NE(err.find("[options] [PACK]"), std::string::npos) << err;
    else
        EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryArgument, CommandLine,
    ::testing::Values(
        Case{"Nothing", {}, QString()},
        Case{"APack", {"some/pack"}, QString("some/pack")},
        Case{"CheckAndAPack", {"--check", "p"}, QString("p"), true},
        Case{"CheckAfterThePack", {"p", "--check"}, QString("p"), true},
        Case{"ZoomWithItsValueApart", {"--zoom", "1.5"}, QString(), false, "1.5"},
        Case{"ZoomWithItsValueJoined", {"--zoom=fit", "p"}, QString("p"), false, "fit"},
        // The value goes on as given: the zoom judges it (start/zoom.h).
        Case{"ZoomValueAsGiven", {"--zoom", "nine"}, QString(), false, "nine"},
        // The screen goes on as given too: the window system's screens judge it (start/screens.h).
        Case{"ScreenWithItsValueApart", {"--screen", "projector", "p"}, QString("p"), false, std::nullopt,
             "projector"},
        Case{"ScreenWithZoomJoined", {"--screen=HDMI-1", "--zoom=fit"}, QString(), false, "fit", "HDMI-1"},
        Case{"ScreenList", {"--screen", "list"}, QString(), false, std::nullopt, "list"},
        Case{"AFolderThatLooksLikeAnOption", {"--", "--check"}, QString("--check")},
        Case{"Help", {"--help"}, std::nullopt, false, std::nullopt, std::nullopt, 0, "Usage: "},
        Case{"Version", {"--version"}, std::nullopt, false, std::nullopt, std::nullopt, 0, "posters 9.8.7\n"},
        Case{"TwoPacks", {"a", "b"}, std::nullopt, false, std::nullopt, std::nullopt, 2, "",
             "posters: one pack folder at most, not 2\n\n"},
        Case{"UnknownOption", {"--bogus"}, std::nullopt, false, std::nullopt, std::nullopt, 2, "",
             "posters: Unknown option 'bogus'.\n\n"},
        // One dash and a word is one option, not a row of letters.
        Case{"SingleDashWord", {"-platform", "xcb"}, std::nullopt, false, std::nullopt, std::nullopt, 2, "",
             "posters: Unknown option 'platform'.\n\n"},
        Case{"ZoomWithoutItsValue", {"--zoom"}, std::nullopt, false, std::nullopt, std::nullopt, 2, "",
             "posters: Missing value after '--zoom'.\n\n"},
        Case{"ScreenWithoutItsValue", {"--screen"}, std::nullopt, false, std::nullopt, std::nullopt, 2, "",
             "posters: Missing value after '--screen'.\n\n"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
