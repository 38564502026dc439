#include "posters/fullpicture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/colors.h"
#include "app/help.h"
#include "posters/picturelayout.h"
#include "posters/posterpage.h"

using namespace forms;

namespace {

using colors::kBlack;
using colors::kWhite;

// The figures' own lines and shapes are copies of element 0, placed at run time, named and described
// as on the page, as the picture is. Nothing here takes the focus (Enter means nothing here, as every
// key but the few that leave): a screen reader is told the picture and its figures as it opens.
// clang-format off
constexpr ControlDef kControls[] = {
    {.kind = Kind::Line, .name = "Line1", .index = 0, .borderColor = kBlack, .visible = false},
    {.kind = Kind::Shape, .name = "Shape1", .index = 0, .borderColor = kBlack, .backStyle = 0, .visible = false},
    {.kind = Kind::Label, .name = "Label1", .backColor = kWhite, .backStyle = 1, .visible = false,
     .tabStop = false},
    {.kind = Kind::Image, .name = "Image1", .stretch = true, .tabStop = false},
};
constexpr ReadingItem kOpening[] = {{"Image1"}, {"Shape1"}, {"Line1"}};
// clang-format on

constexpr help::KeyRow kKeys[] = {
    {"F11, Shift+F5, Escape", "back to the poster page as it was (a click does the same)"},
    {"F1", "this help"},
};

// Borrowed, not owned: the record must outlive this window, since loading, `back` and the
// measuring all read through it without a null check.
const posters::PosterPage* g_page = nullptr;

using posters::Box;

// The lines and shapes of the page that it shows now.
Box figuresOf(const Form& page) {
    Box box;
    for (const ControlDef& d : g_page->controls) {
        if (d.kind != Kind::Line && d.kind != Kind::Shape)
            continue;
        const Control c = page.ctl(d.name, d.index);
        if (!c.visible())
            continue;
        // The ends of a line may come in either order, so they are sorted first: a line from (900,
        // 300) to (400, 700) adds the box 400, 300, 900, 700.
        if (d.kind == Kind::Line)
            box.add(std::min(c.x1(), c.x2()), std::min(c.y1(), c.y2()), std::max(c.x1(), c.x2()),
                    std::max(c.y1(), c.y2()));
        else
            box.add(c.left(), c.top(), c.left() + c.width(), c.top() + c.height());
    }
    return box;
}

// What a screen reader calls the copy of a page's control, and what it is told it shows.
void describeAs(Control to, const ControlDef& from) {
    to.setAccessibleName(from.accessibleName);
    to.setDescription(from.description);
}

void Form_Load(Form& me) {
    const Form page = form(g_page->name);
    me.setCaption(std::string(g_page->caption) + " (full screen)");
    Control picture = me.ctl("Image1");
    picture.setPicture(loadLargestPicture(g_page->mediumPicture));
    for (const ControlDef& d : g_page->controls)
        if (d.name == "Image1")
            describeAs(picture, d);
    // The picture as large as the page shows it, and the figures beside it: the whole scaled to fit the
    // screen, the figures as much as the picture.
    const Control onPage = page.ctl("Image1", 0);
    const Twips pictureWidth = onPage.width(), pictureHeight = onPage.height();
    const Box figures = figuresOf(page);
    const posters::PictureLayout at =
        posters::layOutPicture(pictureWidth, pictureHeight, figures, 0, 0, Screen::width(), Screen::height());
    picture.setLeft(at.pictureLeft);
    picture.setTop(at.pictureTop);
    picture.setWidth(at.pictureWidth);
    picture.setHeight(at.pictureHeight);
    if (figures.empty)
        return;
    Control ground = me.ctl("Label1");
    ground.setLeft(at.groundLeft);
    ground.setTop(at.groundTop);
    ground.setWidth(at.groundWidth);
    ground.setHeight(at.groundHeight);
    ground.setVisible(true);
    const int lineWidth = at.lineWidth();
    int lines = 0, shapes = 0;
    for (const ControlDef& d : g_page->controls) {
        if (d.kind != Kind::Line && d.kind != Kind::Shape)
            continue;
        const Control from = page.ctl(d.name, d.index);
        if (!from.visible())
            continue;
        const bool line = d.kind == Kind::Line;
        const std::string_view array = line ? "Line1" : "Shape1";
        int& n = line ? lines : shapes;
        if (n > 0)
            me.loadElement(array, n);
        Control to = me.ctl(array, n++);
        describeAs(to, d);
        to.setBorderColor(from.borderColor());
        to.setBorderWidth(lineWidth);
        if (line) {
            to.setX1(at.x(from.x1()));
            to.setY1(at.y(from.y1()));
            to.setX2(at.x(from.x2()));
            to.setY2(at.y(from.y2()));
        } else {
            to.setLeft(at.x(from.left()));
            to.setTop(at.y(from.top()));
            to.setWidth(from.width() * at.scale);
            to.setHeight(from.height() * at.scale);
        }
        to.setVisible(true);
    }
}

// Back to the page, which never changed meanwhile.
void back(Form& me) {
    const std::string page(g_page->name);
    if (isLoaded(page))
        show(page);
    me.unload();
}

void Form_KeyDown(Form& me, int, int& keyCode, int shift) {
    if (shift & (kCtrlMask | kAltMask))
        return;
    // F5 without Shift does not match and keeps its key code, as do keys held with Ctrl or Alt.
    if (keyCode == key::F(11) || keyCode == key::Escape || (keyCode == key::F(5) && (shift & kShiftMask))) {
        keyCode = 0;
        back(me);
    } else if (keyCode == key::F(1)) {
        keyCode = 0;
        help::open(me, {"full-screen picture", kKeys});
    }
}

void Form_Click(Form& me, int) {
    back(me);
}

// The picture and the white ground have rows of their own beside the window's, so a click on
// either goes back too.
constexpr HandlerDef kHandlers[] = {
    {.control = "", .event = Event::KeyDown, .key = Form_KeyDown},
    {.control = "", .event = Event::Click, .fn = Form_Click},
    {.control = "Image1", .event = Event::Click, .fn = Form_Click},
    {.control = "Label1", .event = Event::Click, .fn = Form_Click},
    {.control = "", .event = Event::QueryUnload, .fn = Form_Click},
};

} // namespace

namespace posters {

// The record has to be stored before `show`, because `Form_Load` takes the page's name, pictures
// and controls from it.
void showFullPicture(Form&, const PosterPage& page) {
    g_page = &page;
    show("FullPicture");
}

} // namespace posters

const FormDef fullPictureForm{
    .name = "FullPicture",
    .caption = "Poster",
    .backColor = kBlack,
    .borderStyle = BorderStyle::None,
    .controlBox = false,
    .maxButton = false,
    .minButton = false,
    .showInTaskbar = false,
    .fullScreen = true,
    .keyPreview = true,
    .opening = kOpening,
    .controls = kControls,
    .load = Form_Load,
    .handlers = kHandlers,
};
