/*
 * Holds the data of the two poster windows and the steps by which tests drive and check their
 * pages. A test picks a Window, opens it, clicks its bottom buttons and has expectState compare
 * the whole page with the view it expects. The page number and menu number live in Module1, shared
 * with the program, and the failures and shell calls pile up in the fixture, so fresh() clears
 * them all between rounds of one test.
 */
#include "pages.h"

#include <QWidget>

#include <cmath>

#include "app/module1.h"
#include "menu/catalogue.h"
#include "platform/testing.h"

using namespace forms;

namespace pages {

const Window& sunflower() {
    // Static, because the test parameters are pointers to this object and must stay valid for the
    // whole run. The last member counts from 0: 3 means four question pages, 0 to 3.
    static const Window w{"Sunflower",
                          "Images\\5 Sunflower - medium.jpg",
                          "Images\\5 Sunflower - small.jpg",
                          "pdfs\\5 Sunflower.pdf",
                          "Notes\\5 SunflowerTN.doc",
                          "Notes\\5 SunflowerQ.doc",
                          3};
    return w;
}

const Window& baravelle() {
    static const Window w{"BaravelleSpirals",
                          "Images\\14 Baravelle - medium.jpg",
                          "Images\\14 Baravelle - small.jpg",
                          "pdfs\\14 Baravelle.pdf",
                          "Notes\\14 BaravelleSpiralsTN.doc",
                          "Notes\\14 BaravelleSpiralsQ.doc",
                          5};
    return w;
}

::testing::internal::ParamGenerator<const Window*> eachWindow() {
    return ::testing::Values(&sunflower(), &baravelle());
}

std::string windowName(const ::testing::TestParamInfo<const Window*>& info) {
    // This becomes part of a test's name, so a window's name may hold only letters, digits and
    // underscores.
    return info.param->name;
}

bool seen(const Control& c) {
    // A control without a widget counts as not seen. A widget inside a hidden parent does too,
    // whatever its own setting.
    const QWidget* w = forms::testing::madeWidgetOf(c);
    return w && w->isVisible();
}

QPoint at(Twips x, Twips y) {
    return {int(std::lround(x / kTwipsPerPixel)), int(std::lround(y / kTwipsPerPixel))};
}

// Right of every question label, below the book icons and their hint.
QPoint barePoint() {
    return at(11490, 6000);
}

QSize sizeOf(const std::string& path) {
    // The path must match the pack's spelling exactly. An unknown path fails the test without
    // stopping it, and the caller then goes on with an invalid size of -1 by -1.
    for (const fixture::PackFile& f : fixture::packPictures())
        if (f.path == path)
            return {f.width, f.height};
    ADD_FAILURE() << "not in the pack: " << path;
    return {};
}

std::array<std::string, 6> questionTexts(const Form& f) {
    std::array<std::string, 6> texts;
    for (int i = 0; i < 6; ++i)
        texts[std::size_t(i)] = f.ctl("Label7", i).caption();
    return texts;
}

// Menus are numbered from 1, hence m + 1 below, and 0 means none chosen yet. A number already set
// is kept, so a second visit stays with the same menu.
Form PosterTest::open(const Window& w) {
    // A page is reached from its entry on the main menu, so menuno holds the entry's menu, which
    // the main menu reloads on "Menu".
    if (Module1::menuno == 0)
        for (std::size_t m = 0; m < catalogue::menus().size(); ++m)
            for (const catalogue::Entry& e : catalogue::menus()[m].entries)
                if (e.posterWindow == w.name)
                    Module1::menuno = std::int16_t(m + 1);
    dispatch([&] { show(w.name); });
    fixture::settle();
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.front();
    return form(w.name);
}

void PosterTest::fresh() {
    forms::reset();
    Module1::reset();
    failures.clear();
    shellCalls.clear();
    pack.reset(); // gives the working directory back before the next pack takes it
    pack = std::make_unique<fixture::Pack>();
}

void PosterTest::press(const Form& f, Button b) {
    const Control button = f.ctl("Label3", int(b));
    // A failure here returns from this function only. Callers that must not go on have to test for
    // it, as nextUntil does.
    ASSERT_TRUE(seen(button)) << "button " << int(b) << " is not on screen";
    fixture::click(button);
}

void PosterTest::nextUntil(const Form& f, int page) {
    // Only a press moves questno on, so after a failed press the loop would never end without the
    // check below. From page 0 to page 3 it presses three times; at or past `page` it presses
    // nothing.
    while (Module1::questno < page) {
        press(f, Button::Next);
        if (HasFatalFailure())
            return;
    }
}

void PosterTest::expectState(const Form& f, const Window& w, std::optional<int> page) {
    SCOPED_TRACE(std::string(w.name) + (page ? " page " + std::to_string(*page) : " picture view"));
    const Control picture = f.ctl("Image1", 0);
    const std::string& shown = page ? w.small : w.medium;
    const int pictureWidth = sizeOf(shown).width();
    EXPECT_EQ(picture.picture().path(), shown);
    EXPECT_TRUE(seen(picture));
    EXPECT_EQ(picture.top(), 120);
    if (page) {
        // At the right, its right edge against the hint column.
        EXPECT_DOUBLE_EQ(picture.left() + pictureWidth * kTwipsPerPixel, 10320);
    } else {
        // 6000 is the middle of a window 12000 twips wide.
        EXPECT_DOUBLE_EQ(picture.left() + pictureWidth * kTwipsPerPixel / 2, 6000);
    }
    const QImage shot = fixture::grab(f);
    // The path alone would not prove that the picture was drawn, so the pixel at its centre is
    // compared with that file's colour.
    EXPECT_TRUE(
        fixture::near(shot.pixelColor(forms::testing::centreOf(picture)), fixture::Pack::colourOf(shown)));

    const bool questions = page.has_value();
    EXPECT_EQ(seen(f.ctl("Label6")), questions);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(seen(f.ctl("Label7", i)), questions) << "Label7(" << i << ")";
    EXPECT_EQ(f.ctl("Label3", 1).caption(), questions ? "Hide Questions" : "Show Questions");
    // `questions` is tested first, so *page is not read in the picture view. With lastPage 3, page
    // 3 has Previous but no Next, and page 0 the reverse.
    EXPECT_EQ(seen(f.ctl("Label3", 2)), questions && *page < w.lastPage) << "Next Questions";
    EXPECT_EQ(seen(f.ctl("Label3", 3)), questions && *page > 0) << "Previous Questions";
    // 0 stands for both the picture view and the first question page, so this number alone cannot
    // tell the views apart.
    EXPECT_EQ(Module1::questno, page.value_or(0));
    if (page) {
        EXPECT_EQ(f.ctl("Label6").caption(), "Questions " + std::to_string(*page + 1));
    }

    // In every state.
    EXPECT_EQ(f.ctl("Label3", 0).caption(), "Menu");
    EXPECT_TRUE(seen(f.ctl("Label3", 0)));
    EXPECT_TRUE(seen(f.ctl("Label3", 1)));
    for (const char* icon : {"Image2", "Image3", "Image4"}) {
        EXPECT_TRUE(seen(f.ctl(icon))) << icon;
        EXPECT_FALSE(f.ctl(icon).picture().isNone()) << icon;
    }
}

} // namespace pages
