// The lesson's state as a viewer hands it to itself started afresh: written and read back, and
// anything that is not exactly that refused.
#include "start/resume.h"

#include <gtest/gtest.h>

namespace {

TEST(Resume, EveryStateReadsBackAsItWasWritten) {
    for (const resume::State& s : {
             resume::State{},
             resume::State{.window = "Titlefrm", .menuno = 3},
             resume::State{.window = "intro0", .menuno = 5, .deskhidden = true},
             resume::State{.window = "Sunflower", .menuno = 1},
             resume::State{.window = "BaravelleSpirals",
             .menuno = 3,
             .questno = 5,
             .questions = true,
             .deskhidden = true},
         }) {
        SCOPED_TRACE(resume::format(s));
        EXPECT_EQ(resume::parse(resume::format(s)), s);
    }
    EXPECT_EQ(resume::format({.window = "BaravelleSpirals", .menuno = 3, .questno = 2, .questions = true}),
              "1 BaravelleSpirals 3 2 1 0");
}

TEST(Resume, AnythingElseIsRefused) {
    for (const char* text : {
             "",
             "1",
             "2 intro0 1 0 0 0", // another format
             "1 Grey 1 0 0 0",   // no window to start on
             "1 intro0 6 0 0 0", // no menu 6
             "1 intro0 -1 0 0 0",
             "1 intro0 +1 0 0 0",
             "1 intro0 -0 0 0 0", // not as written, though it reads as 0
             "1 BaravelleSpirals 3 -0 1 0",
             "1 BaravelleSpirals 3 16 1 0", // past any page
             "1 BaravelleSpirals 3 2 0 0",  // a page in the picture view
             "1 intro0 1 2 1 0",            // question pages on the main menu
             "1 intro0 1 0 0 2",
             "1 intro0 1 0 0 0 ", // a blank too many
             "1  intro0 1 0 0 0",
             "1 intro0 1 0 0 0 0", // a field too many
             "1 intro0 01 0 0 0",  // not as written
             "1 intro0 1 0 0 0x",
             "1 ../intro0 1 0 0 0",
             "1 intro0 1 0 0 0\n",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(resume::parse(text).has_value());
    }
}

} // namespace
