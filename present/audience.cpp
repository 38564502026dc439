// The audience's window: full screen on the projector. On the title window and the main menu the
// pack's opening picture; on a poster page the poster's picture as large as the screen allows, from
// its largest file, with the figures the page shows beside it at the picture's scale, as the
// full-screen picture has them; on a question page the page's heading and questions beside it, in
// the largest of four type sizes that fits.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "app/colors.h"
#include "app/packfiles.h"
#include "posters/lesson.h"
#include "posters/picturelayout.h"
#include "present/windows.h"

using namespace forms;

namespace {

using colors::kBlack;
using colors::kBlue;
using colors::kWhite;

constexpr Color kDotColour = rgb(255, 32, 32);
constexpr Color kInkColour = rgb(255, 0, 160);
// The questions' type, largest first: at 1920 pixels across, 40 points is 53 pixels.
constexpr int kQuestionSizes = 4;
constexpr Font kHeadingFont{"Times New Roman", 44, true};

// clang-format off
constexpr ControlDef kControls[] = {
    // In front of everything: the blank, then the pointer's dot and the strokes.
    {.kind = Kind::Label, .name = "Blank", .backColor = kBlack, .backStyle = 1, .visible = false},
    {.kind = Kind::Shape, .name = "Dot", .backColor = kDotColour, .borderColor = kWhite, .borderWidth = 3,
     .backStyle = 1, .visible = false, .shape = 3},
    {.kind = Kind::Line, .name = "Stroke", .index = 0, .borderColor = kInkColour, .visible = false},
    {.kind = Kind::Line, .name = "FigureLine", .index = 0, .borderColor = kBlack, .visible = false},
    {.kind = Kind::Shape, .name = "FigureShape", .index = 0, .borderColor = kBlack, .backStyle = 0,
     .visible = false},
    {.kind = Kind::Label, .name = "Ground", .backColor = kWhite, .backStyle = 1, .visible = false},
    {.kind = Kind::Label, .name = "Heading", .foreColor = kBlue, .backStyle = 0, .font = kHeadingFont,
     .visible = false, .autoSize = true},
    {.kind = Kind::Label, .name = "Questions", .index = 0, .foreColor = kBlue, .backStyle = 0,
     .font = {"Times New Roman", 40, true}, .visible = false, .autoSize = true, .wordWrap = true},
    {.kind = Kind::Label, .name = "Questions", .index = 1, .foreColor = kBlue, .backStyle = 0,
     .font = {"Times New Roman", 32, true}, .visible = false, .autoSize = true, .wordWrap = true},
    {.kind = Kind::Label, .name = "Questions", .index = 2, .foreColor = kBlue, .backStyle = 0,
     .font = {"Times New Roman", 26, true}, .visible = false, .autoSize = true, .wordWrap = true},
    {.kind = Kind::Label, .name = "Questions", .index = 3, .foreColor = kBlue, .backStyle = 0,
     .font = {"Times New Roman", 20, true}, .visible = false, .autoSize = true, .wordWrap = true},
    {.kind = Kind::Image, .name = "Image1", .stretch = true, .accessibleName = "The poster"},
};
// clang-format on

// Where the picture is drawn, for the pointer's dot and the strokes.
using present::Place;
Place g_picture;
std::string g_pictureFile; // the picture the window holds
// The elements each array has (element 0 is defined).
int g_strokes = 1;
int g_strokesPlaced = 0; // the strokes placed in the window, from the first
int g_figureLines = 1, g_figureShapes = 1;
// The room each poster's figures have taken beside its picture in the question view (width, height).
std::map<std::string, std::pair<Twips, Twips>> g_rooms;

Twips screenWidth() {
    return Screen::audienceWidth() > 0 ? Screen::audienceWidth() : Screen::width();
}
Twips screenHeight() {
    return Screen::audienceHeight() > 0 ? Screen::audienceHeight() : Screen::height();
}

// A run of blanks breaks the line in a page's fixed-width label; on the wide screen it is one blank.
std::string oneBlank(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' '))
            out += c;
    return out;
}

// Element n of the array, loaded where it is not yet.
Control element(Form& me, std::string_view array, int n, int& made) {
    if (n >= made) {
        me.loadElement(array, n);
        made = n + 1;
    }
    return me.ctl(array, n);
}

void hideFrom(Form& me, std::string_view array, int from, int made) {
    for (int i = from; i < made; ++i)
        me.ctl(array, i).setVisible(false);
}

// The picture and the figures beside it, the whole fitted into the region, the figures at the
// picture's scale (as the page shows it). Where `keepRoom`, the room beside the picture is the largest
// the poster's figures have taken in this view, so that the picture stays still as they come and go.
void placePicture(Form& me, const posters::Lesson& l, Twips rl, Twips rt, Twips rw, Twips rh, bool keepRoom) {
    Control picture = me.ctl("Image1");
    const Twips pw = l.pictureWidth > 0 ? l.pictureWidth : picture.picture().pixelWidth() * kTwipsPerPixel;
    const Twips ph = l.pictureHeight > 0 ? l.pictureHeight : picture.picture().pixelHeight() * kTwipsPerPixel;
    posters::Box figures;
    for (const posters::Figure& f : l.figures)
        figures.add(std::min(f.x1, f.x2), std::min(f.y1, f.y2), std::max(f.x1, f.x2), std::max(f.y1, f.y2));
    std::pair<Twips, Twips> room{posters::groundWidthFor(figures), posters::groundHeightFor(figures)};
    if (keepRoom) {
        auto& kept = g_rooms[l.poster];
        kept = {std::max(kept.first, room.first), std::max(kept.second, room.second)};
        room = kept;
    }
    const posters::PictureLayout at =
        posters::layOutPicture(pw, ph, figures, rl, rt, rw, rh, room.first, room.second);
    g_picture = {at.pictureLeft, at.pictureTop, at.pictureWidth, at.pictureHeight};
    picture.setLeft(g_picture.left);
    picture.setTop(g_picture.top);
    picture.setWidth(g_picture.width);
    picture.setHeight(g_picture.height);
    picture.setVisible(true);
    Control ground = me.ctl("Ground");
    ground.setVisible(!figures.empty);
    int lines = 0, shapes = 0;
    if (!figures.empty) {
        ground.setLeft(at.groundLeft);
        ground.setTop(at.groundTop);
        ground.setWidth(at.groundWidth);
        ground.setHeight(at.groundHeight);
        const int lineWidth = at.lineWidth();
        for (const posters::Figure& f : l.figures) {
            const std::string_view array = f.line ? "FigureLine" : "FigureShape";
            int& n = f.line ? lines : shapes;
            Control to = element(me, array, n++, f.line ? g_figureLines : g_figureShapes);
            to.setBorderColor(f.color);
            to.setBorderWidth(lineWidth);
            if (f.line) {
                to.setX1(at.x(f.x1));
                to.setY1(at.y(f.y1));
                to.setX2(at.x(f.x2));
                to.setY2(at.y(f.y2));
            } else {
                to.setLeft(at.x(f.x1));
                to.setTop(at.y(f.y1));
                to.setWidth((f.x2 - f.x1) * at.scale);
                to.setHeight((f.y2 - f.y1) * at.scale);
            }
            to.setVisible(true);
        }
    }
    hideFrom(me, "FigureLine", lines, g_figureLines);
    hideFrom(me, "FigureShape", shapes, g_figureShapes);
}

// The heading and the questions in the panel; the largest type that fits.
void placeQuestions(Form& me, const posters::Lesson& l, Twips left, Twips top, Twips width, Twips bottom) {
    Control heading = me.ctl("Heading");
    heading.setCaption(l.heading);
    heading.setLeft(left);
    heading.setTop(top);
    heading.setVisible(true);
    std::string text;
    for (const std::string& q : l.questions)
        if (!q.empty())
            text += (text.empty() ? "" : "\n\n") + oneBlank(q);
    const Twips textTop = top + heading.height() + 240;
    // Laying the text out in each size is the costly part of a step: each page's size is found once.
    static std::map<std::pair<std::string, Twips>, int> chosenFor;
    const auto known = chosenFor.find({text, width});
    int chosen = known != chosenFor.end() ? known->second : kQuestionSizes - 1;
    for (int i = known != chosenFor.end() ? chosen : 0; i < kQuestionSizes; ++i) {
        Control q = me.ctl("Questions", i);
        q.setLeft(left);
        q.setTop(textTop);
        q.setWidth(width);
        q.setCaption(text);
        if (known != chosenFor.end())
            break;
        if (q.top() + q.height() <= bottom) {
            chosen = i;
            break;
        }
    }
    chosenFor[{text, width}] = chosen;
    for (int i = 0; i < kQuestionSizes; ++i)
        me.ctl("Questions", i).setVisible(i == chosen);
}

void Form_Load(Form& me) {
    g_pictureFile.clear();
    g_strokes = g_figureLines = g_figureShapes = 1;
    g_strokesPlaced = 0;
    g_rooms.clear();
    present::showLessonToAudience(me);
}

// The presenter's window holds the keys: a click here changes nothing.
constexpr HandlerDef kHandlers[] = {
    {.control = "", .event = Event::QueryUnload, .fn = [](Form&, int) {}},
};

} // namespace

namespace present {

void showLessonToAudience(Form& me) {
    const posters::Lesson& l = posters::lesson();
    const Twips w = screenWidth(), h = screenHeight();
    const Twips margin = h / 30;
    const bool questions = l.page >= 0;
    me.setBackColor(questions ? kWhite : kBlack);
    const std::string_view diagram = presenting().diagram ? diagramOf(l.poster, l.page) : "";
    const std::string file(l.poster.empty() ? packfiles::kOpening : !diagram.empty() ? diagram : l.picture);
    Control picture = me.ctl("Image1");
    if (file != g_pictureFile) {
        try {
            picture.setPicture(loadLargestPicture(file));
            g_pictureFile = file;
        } catch (const Failure& e) {
            // A pack from before the diagrams were pictures: the poster stays, the presenter is told.
            if (diagram.empty())
                throw;
            diagramMissing(e.what());
            showLessonToAudience(me);
            return;
        }
    }
    picture.setDescription(l.poster.empty()   ? "The pack's opening picture"
                           : !diagram.empty() ? "The worksheet's diagram"
                                              : std::string(l.description));
    if (questions) {
        // The picture at the left, in the room 45 in 100 of the width leave; the questions beside it.
        const Twips pictureRoom = w * 0.45;
        posters::Lesson shown = l;
        if (!diagram.empty()) {
            // The diagram at its own proportions, without the page's figures.
            shown.pictureWidth = shown.pictureHeight = 0;
            shown.figures.clear();
        }
        placePicture(me, shown, margin, margin, pictureRoom - margin, h - 2 * margin, diagram.empty());
        placeQuestions(me, l, pictureRoom + 2 * margin, margin, w - pictureRoom - 3 * margin, h - margin);
    } else {
        posters::Lesson opening;
        placePicture(me, l.poster.empty() ? opening : l, margin, margin, w - 2 * margin, h - 2 * margin,
                     false);
        me.ctl("Heading").setVisible(false);
        for (int i = 0; i < kQuestionSizes; ++i)
            me.ctl("Questions", i).setVisible(false);
    }
    me.setAccessibleName(l.poster.empty() ? "The class's view: the opening picture"
                         : questions      ? "The class's view: " + l.caption + ", " + l.heading
                                          : "The class's view: " + l.caption);
    showMarksToAudience(me);
}

void showMarksToAudience(Form& me, bool newStrokesOnly) {
    const Twips h = screenHeight();
    const int ink = std::max(3, int(std::lround(h / kTwipsPerPixel / 180)));
    placeMarks(me, g_picture, h / 36, ink, newStrokesOnly, g_strokes, g_strokesPlaced);
    showBlankToAudience(me);
}

void showBlankToAudience(Form& me) {
    const Presenting& p = presenting();
    const Twips h = screenHeight();
    Control blank = me.ctl("Blank");
    if (p.blank != Blank::None) {
        blank.setLeft(0);
        blank.setTop(0);
        blank.setWidth(screenWidth());
        blank.setHeight(h);
        blank.setBackColor(p.blank == Blank::White ? kWhite : kBlack);
    }
    blank.setVisible(p.blank != Blank::None);
}

} // namespace present

const FormDef audienceForm{
    .name = "Audience",
    .caption = "Posters about Squares: the class's view",
    // A projector's size, the largest picture the view shows (twice that for a twin): the definition's
    // size bounds the pictures the window may read.
    .clientWidth = 1920 * kTwipsPerPixel,
    .clientHeight = 1080 * kTwipsPerPixel,
    .backColor = kBlack,
    .borderStyle = BorderStyle::None,
    .controlBox = false,
    .maxButton = false,
    .minButton = false,
    .showInTaskbar = false,
    .fullScreen = true,
    .controls = kControls,
    .load = Form_Load,
    .handlers = kHandlers,
    .audience = true,
};
