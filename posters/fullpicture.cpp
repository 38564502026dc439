#include "posters/fullpicture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/colors.h"
#include "app/help.h"
#include "posters/posterpage.h"

using namespace forms;

namespace {

using colors::kBlack;
using colors::kWhite;

// Page twips around the figures on their white ground, and between it and the picture.
constexpr Twips kPadding = 240;
constexpr Twips kGap = 240;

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

const posters::PosterPage* g_page = nullptr;

struct Box {
    Twips left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    void add(Twips l, Twips t, Twips r, Twips b) {
        if (empty) {
            *this = {l, t, r, b, false};
            return;
        }
        left = std::min(left, l), top = std::min(top, t);
        right = std::max(right, r), bottom = std::max(bottom, b);
    }
    Twips width() const { return right - left; }
    Twips height() const { return bottom - top; }
};

// The lines and shapes of the page that it shows now.
Box figuresOf(const Form& page) {
    Box box;
    for (const ControlDef& d : g_page->controls) {
        if (d.kind != Kind::Line && d.kind != Kind::Shape)
            continue;
        const Control c = page.ctl(d.name, d.index);
        if (!c.visible())
            continue;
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
    const Twips groundWidth = figures.empty ? 0 : figures.width() + 2 * kPadding;
    const Twips groundHeight = figures.empty ? 0 : figures.height() + 2 * kPadding;
    const Twips width = pictureWidth + (figures.empty ? 0 : kGap + groundWidth);
    const Twips height = std::max(pictureHeight, groundHeight);
    const Twips screenWidth = Screen::width(), screenHeight = Screen::height();
    const double scale = std::min(screenWidth / width, screenHeight / height);
    const Twips left = (screenWidth - width * scale) / 2, top = (screenHeight - height * scale) / 2;
    picture.setLeft(left);
    picture.setTop(top + (height - pictureHeight) * scale / 2);
    picture.setWidth(pictureWidth * scale);
    picture.setHeight(pictureHeight * scale);
    if (figures.empty)
        return;
    Control ground = me.ctl("Label1");
    const Twips groundLeft = left + (pictureWidth + kGap) * scale;
    const Twips groundTop = top + (height - groundHeight) * scale / 2;
    ground.setLeft(groundLeft);
    ground.setTop(groundTop);
    ground.setWidth(groundWidth * scale);
    ground.setHeight(groundHeight * scale);
    ground.setVisible(true);
    const auto x = [&](Twips v) { return groundLeft + (kPadding + v - figures.left) * scale; };
    const auto y = [&](Twips v) { return groundTop + (kPadding + v - figures.top) * scale; };
    const int lineWidth = std::max(1, int(std::lround(scale)));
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
            to.setX1(x(from.x1()));
            to.setY1(y(from.y1()));
            to.setX2(x(from.x2()));
            to.setY2(y(from.y2()));
        } else {
            to.setLeft(x(from.left()));
            to.setTop(y(from.top()));
            to.setWidth(from.width() * scale);
            to.setHeight(from.height() * scale);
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

constexpr HandlerDef kHandlers[] = {
    {.control = "", .event = Event::KeyDown, .key = Form_KeyDown},
    {.control = "", .event = Event::Click, .fn = Form_Click},
    {.control = "Image1", .event = Event::Click, .fn = Form_Click},
    {.control = "Label1", .event = Event::Click, .fn = Form_Click},
    {.control = "", .event = Event::QueryUnload, .fn = Form_Click},
};

} // namespace

namespace posters {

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
