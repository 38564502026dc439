#include "posters/posterpage.h"

#include <string>

#include "app/module1.h"
#include "app/packfiles.h"
#include "posters/fullpicture.h"
#include "posters/lesson.h"

using namespace forms;

namespace posters {

namespace {

// The placement arithmetic uses the outer width that setupform gives every content window, not the
// window's current size.
constexpr Twips kWindowWidth = Module1::kContentWidth;
constexpr Twips kHintColumn = 1680;
constexpr std::string_view kShowQuestions = "Show Questions";

void centre(Control picture) {
    picture.setLeft((kWindowWidth - picture.width()) / 2);
}

void showQuestions(Form& me, const PosterPage& page) {
    page.questpage(me);
    Control picture = me.ctl("Image1", 0);
    picture.setVisible(false);
    picture.setPicture(loadPicture(page.smallPicture));
    // Its right edge meets the left edge of the hint labels.
    picture.setLeft(kWindowWidth - picture.width() - kHintColumn);
    me.ctl("Label3", 1).setCaption("Hide Questions");
    me.ctl("Label6").setVisible(true);
    for (int i = 0; i < 6; ++i)
        me.ctl("Label7", i).setVisible(true);
    me.ctl("Label3", 2).setVisible(true);
    picture.setVisible(true);
}

// The figures of a page keep their visibility: only its page routine changes them.
void hideQuestions(Form& me, const PosterPage& page) {
    for (int i = 0; i < 6; ++i)
        me.ctl("Label7", i).setVisible(false);
    me.ctl("Label6").setVisible(false);
    me.ctl("Label3", 2).setVisible(false);
    me.ctl("Label3", 3).setVisible(false);
    Module1::questno = 0;
    Control picture = me.ctl("Image1", 0);
    picture.setVisible(true);
    picture.setPicture(loadPicture(page.mediumPicture));
    centre(picture);
    me.ctl("Label3", 1).setCaption(kShowQuestions);
}

void nextQuestions(Form& me, const PosterPage& page) {
    Module1::questno = std::int16_t(Module1::questno + 1);
    me.ctl("Label3", 3).setVisible(true);
    if (Module1::questno == page.lastPage)
        me.ctl("Label3", 2).setVisible(false);
    page.questpage(me);
}

void previousQuestions(Form& me, const PosterPage& page) {
    Module1::questno = std::int16_t(Module1::questno - 1);
    me.ctl("Label3", 2).setVisible(true);
    if (Module1::questno == 0) {
        // Pressed from the keyboard, the button hides itself: its focus goes to "Next Questions"
        // beside it, not on along the row to "Menu", where the next Enter would leave the page.
        if (me.ctl("Label3", 3).hasFocus())
            me.ctl("Label3", 2).setFocus();
        me.ctl("Label3", 3).setVisible(false);
    }
    page.questpage(me);
}

constexpr help::KeyRow kPosterKeyRows[] = {
    {"PageDown, Right, Down", "one step forward: from the picture view \"Show Questions\", then \"Next "
                              "Questions\" up to the last page (nothing there)"},
    {"PageUp, Left, Up", "one step back: \"Previous Questions\", and from \"Questions 1\" back to the "
                         "picture view (nothing there)"},
    {"Home, F5", "back to the picture view"},
    {"End", "on to the last question page"},
    {"F11, Shift+F5", "the poster's picture alone on the whole screen, with the page's figures; again (or "
                      "Escape) back to the page as it was"},
    {"Escape", "\"Menu\": back to the main menu"},
    {"S", "a screen reader says again what the poster's picture shows"},
    {"F1", "this help"},
};

} // namespace

const help::WindowKeys kPosterKeys{"poster page", kPosterKeyRows};

bool captionPage(Form& me, std::span<const PageTexts> pages) {
    const int page = Module1::questno;
    me.ctl("Label6").setCaption("Questions " + std::to_string(page + 1));
    if (page < 0 || std::size_t(page) >= pages.size())
        return false;
    for (int i = 0; i < 6; ++i)
        me.ctl("Label7", i).setCaption(pages[std::size_t(page)][std::size_t(i)]);
    return true;
}

void load(Form& me, const PosterPage& page) {
    Module1::setupform(me);
    me.setBackColor(rgb(255, 255, 255));
    me.ctl("Image1", 0).setPicture(loadPicture(page.mediumPicture));
    me.ctl("Image2").setPicture(loadPicture(packfiles::kPrinterIcon));
    me.ctl("Image3").setPicture(loadPicture(packfiles::kBookIcon));
    me.ctl("Image4").setPicture(me.ctl("Image3").picture());
    centre(me.ctl("Image1", 0));
    publishLesson(me, page);
}

void bottomButton(Form& me, int index, const PosterPage& page) {
    switch (index) {
    case 0:
        publishNoPoster();
        show("intro0");
        me.unload();
        return;
    case 1:
        if (me.ctl("Label3", 1).caption() == kShowQuestions)
            showQuestions(me, page);
        else
            hideQuestions(me, page);
        break;
    case 2:
        nextQuestions(me, page);
        break;
    case 3:
        previousQuestions(me, page);
        break;
    default:
        return;
    }
    publishLesson(me, page);
}

// One track, the picture view and then the question pages: forward is "Show Questions" from the
// picture view, else "Next Questions" while it shows; back is "Previous Questions" while it shows,
// else "Hide Questions" from the first page. Home and End run the same buttons to either end.
void keyDown(Form& me, int& keyCode, int shift, const PosterPage& page) {
    const auto questions = [&] { return me.ctl("Label3", 1).caption() != kShowQuestions; };
    const auto shown = [&](int button) { return me.ctl("Label3", button).visible(); };
    const auto forward = [&] {
        if (!questions())
            bottomButton(me, 1, page);
        else if (shown(2))
            bottomButton(me, 2, page);
        else
            return false;
        return true;
    };
    const auto back = [&] {
        if (shown(3))
            bottomButton(me, 3, page);
        else if (questions())
            bottomButton(me, 1, page);
        else
            return false;
        return true;
    };
    // A remote's "start from here" (Shift+F5) shows the poster to the room, as F11 does.
    if (keyCode == key::F(11) || (keyCode == key::F(5) && (shift & kShiftMask))) {
        keyCode = 0;
        showFullPicture(me, page);
        return;
    }
    switch (keyCode) {
    case key::PageDown:
    case key::Right:
    case key::Down:
        forward();
        break;
    case key::PageUp:
    case key::Left:
    case key::Up:
        back();
        break;
    case key::Home:
    case key::F(5): // a remote's "start": the start of the track
        if (questions())
            bottomButton(me, 1, page);
        break;
    case key::End:
        while (forward()) {
        }
        break;
    case key::Escape:
        bottomButton(me, 0, page);
        break;
    case key::F(1):
        help::open(me, kPosterKeys);
        break;
    case key::letter('s'):
        me.ctl("Image1", 0).tellScreenReader();
        break;
    default:
        return;
    }
    keyCode = 0;
}

void Form_MouseMove(Form& me, int) {
    me.ctl("Label1", 0).setVisible(false);
    me.ctl("Label1", 1).setVisible(false);
}

void Image2_MouseMove(Form& me, int) {
    me.ctl("Label1", 0).setVisible(true);
}

void Image3_MouseMove(Form& me, int) {
    me.ctl("Label1", 1).setCaption(detail::kNotesHint);
    me.ctl("Label1", 1).setVisible(true);
}

void Image4_MouseMove(Form& me, int) {
    me.ctl("Label1", 1).setCaption(detail::kQuestionsHint);
    me.ctl("Label1", 1).setVisible(true);
}

// The buttons are opaque from the start; this keeps them so.
void Label3_MouseMove(Form& me, int index) {
    me.ctl("Label3", index).setBackStyle(1);
}

} // namespace posters
