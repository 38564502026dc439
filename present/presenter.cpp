// The presenter's window, on the laptop beside the viewer's windows (to the right of them, never over
// them; the teacher may move it): what the class sees, small, with the pointer's dot and the strokes;
// the next page's heading; the answers to the questions on show; the time since the lesson began and
// the clock. It never takes the focus, so the keys stay with the page.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <tuple>

#include "app/colors.h"
#include "app/module1.h"
#include "app/packfiles.h"
#include "posters/answers.h"
#include "posters/lesson.h"
#include "present/windows.h"

using namespace forms;

namespace {

using colors::kBlack;
using colors::kWhite;

constexpr Color kDotColour = rgb(255, 32, 32);
constexpr Color kInkColour = rgb(255, 0, 160);
constexpr Color kGrey = rgb(96, 96, 96);
constexpr Twips kMargin = 120;
constexpr Twips kPictureHeight = 2700;
// The narrowest the window is where the laptop leaves less room beside the viewer's windows.
constexpr Twips kNarrowest = 3000;
constexpr int kAnswerSizes = 4;
constexpr std::string_view kKeys = "B black, W white, \".\" black, F freeze, D the worksheet's diagram (each "
                                   "again to undo); hold Ctrl over the poster to draw, P pen (draws with the "
                                   "button held), C clears";

// clang-format off
constexpr ControlDef kControls[] = {
    {.kind = Kind::Shape, .name = "Dot", .backColor = kDotColour, .borderColor = kWhite, .borderWidth = 1,
     .backStyle = 1, .visible = false, .shape = 3},
    {.kind = Kind::Line, .name = "Stroke", .index = 0, .borderColor = kInkColour, .borderWidth = 2,
     .visible = false},
    {.kind = Kind::Label, .name = "Sees", .backStyle = 0, .font = {"Arial", 9, true}, .autoSize = true,
     .wordWrap = true},
    {.kind = Kind::Label, .name = "Next", .backStyle = 0, .font = {"Arial", 9, false}, .autoSize = true,
     .wordWrap = true},
    {.kind = Kind::Label, .name = "Answers", .index = 0, .backStyle = 0, .font = {"Arial", 10, false},
     .visible = false, .autoSize = true, .wordWrap = true},
    {.kind = Kind::Label, .name = "Answers", .index = 1, .backStyle = 0, .font = {"Arial", 9, false},
     .visible = false, .autoSize = true, .wordWrap = true},
    {.kind = Kind::Label, .name = "Answers", .index = 2, .backStyle = 0, .font = {"Arial", 8, false},
     .visible = false, .autoSize = true, .wordWrap = true},
    {.kind = Kind::Label, .name = "Answers", .index = 3, .backStyle = 0, .font = {"Arial", 7, false},
     .visible = false, .autoSize = true, .wordWrap = true},
    {.kind = Kind::Label, .name = "Clock", .backStyle = 0, .font = {"Arial", 11, true}, .autoSize = true},
    {.kind = Kind::Label, .name = "Keys", .foreColor = kGrey, .backStyle = 0, .font = {"Arial", 7, false}, .autoSize = true, .wordWrap = true},
    {.kind = Kind::Image, .name = "Screen", .borderStyle = 1, .stretch = true,
     .accessibleName = "What the class sees"},
};
// clang-format on

using present::Place;
Place g_picture; // the small picture, in the client area
std::string g_pictureFile;
int g_strokes = 1;
int g_strokesPlaced = 0; // the strokes placed in the window, from the first

std::string twoDigits(long v) {
    char text[16];
    std::snprintf(text, sizeof text, "%02ld", v);
    return text;
}

void showClock(Form& me) {
    const auto since = std::chrono::steady_clock::now() - present::presenting().began;
    const long seconds = long(std::chrono::duration_cast<std::chrono::seconds>(since).count());
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    std::string text = "Lesson " + std::to_string(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" +
                       twoDigits(seconds % 60);
    if (local)
        text += "    Clock " + twoDigits(local->tm_hour) + ":" + twoDigits(local->tm_min);
    me.ctl("Clock").setCaption(text);
}

// How much of each answer the presenter's window shows: its points too, its readings (and the points
// of an answer that is its points), or its text alone.
enum class Detail { Everything, Readings, Text };

// The answers to the questions on show, each under its question's own words.
std::string answersText(const posters::Lesson& l, Detail detail) {
    if (l.poster.empty())
        return "The class sees the pack's opening picture. Open a poster page to present it.";
    if (l.page < 0)
        return "The class sees the poster. \"Show Questions\" (or PageDown) shows them the first questions.";
    std::string text;
    if (!present::diagramOf(l.poster, l.page).empty())
        text = "D shows the class the worksheet's diagram for this page.\n\n";
    for (const posters::Answer& a : posters::answersOf(l.poster)) {
        if (a.page != l.page)
            continue;
        std::string about(a.title);
        if (about.empty() && a.questions[0] >= 0)
            about = l.questions[std::size_t(a.questions[0])];
        text += (text.empty() ? "" : "\n\n") + about;
        if (!a.text.empty())
            text += "\n" + std::string(a.text);
        for (const std::string_view point : a.points)
            // Readings are the answer itself, as are the points of an answer that is its points.
            if (!point.empty() && (detail == Detail::Everything ||
                                   (detail == Detail::Readings && (a.readings || a.text.empty()))))
                text += "\n- " + std::string(point);
    }
    return text.empty() ? "No answers on this page: its texts set the scene." : text;
}

// The largest type in which the answers with all their points fit; else with their readings, else
// the answers alone.
void placeAnswers(Form& me, const posters::Lesson& l, Twips top, Twips bottom) {
    const Twips width = me.clientWidth() - 2 * kMargin;
    // Each page's size and text are found once: laying the text out is the costly part of a step.
    struct Fit {
        int size;
        std::string text;
    };
    static std::map<std::tuple<std::string, int, Twips, Twips>, Fit> fits;
    const auto key = std::make_tuple(l.poster, l.page, width, bottom - top);
    if (const auto known = fits.find(key); known != fits.end()) {
        Control a = me.ctl("Answers", known->second.size);
        a.setLeft(kMargin);
        a.setTop(top);
        a.setWidth(width);
        a.setCaption(known->second.text);
        for (int i = 0; i < kAnswerSizes; ++i)
            me.ctl("Answers", i).setVisible(i == known->second.size);
        return;
    }
    int chosen = -1;
    for (const Detail detail : {Detail::Everything, Detail::Readings, Detail::Text}) {
        std::string text = answersText(l, detail);
        if (detail != Detail::Everything)
            text += "\n\n" + std::string(present::kWorkingInNotes);
        for (int i = 0; i < kAnswerSizes && chosen < 0; ++i) {
            Control a = me.ctl("Answers", i);
            a.setLeft(kMargin);
            a.setTop(top);
            a.setWidth(width);
            a.setCaption(text);
            if (a.top() + a.height() <= bottom)
                chosen = i;
        }
        if (chosen >= 0)
            break;
    }
    if (chosen < 0)
        chosen = kAnswerSizes - 1;
    fits[key] = {chosen, me.ctl("Answers", chosen).caption()};
    for (int i = 0; i < kAnswerSizes; ++i)
        me.ctl("Answers", i).setVisible(i == chosen);
}

void Form_Load(Form& me) {
    g_pictureFile.clear();
    g_strokes = 1;
    g_strokesPlaced = 0;
    // To the right of the viewer's windows, which stand centred on the laptop's screen.
    const Twips screenWidth = Screen::width();
    Twips left = (screenWidth + Module1::kContentWidth) / 2;
    if (screenWidth - left < kNarrowest)
        left = std::max<Twips>(0, screenWidth - kNarrowest);
    me.setLeft(left);
    me.setTop(0);
    me.setWidth(screenWidth - left);
    me.setHeight(Screen::height());
    const Twips width = me.clientWidth() - 2 * kMargin;
    for (const std::string_view name : {"Sees", "Next", "Keys"}) {
        me.ctl(name).setLeft(kMargin);
        me.ctl(name).setWidth(width);
    }
    // A label grows to its wrapped text as its caption is set: after its width.
    me.ctl("Keys").setCaption(kKeys);
    me.ctl("Sees").setTop(kMargin);
    me.ctl("Clock").setLeft(kMargin);
    showClock(me);
    present::showLessonToPresenter(me);
}

void Form_Timer(Form& me, int) {
    showClock(me);
}

constexpr HandlerDef kHandlers[] = {
    {.control = "", .event = Event::Timer, .fn = Form_Timer},
    // It stays while the viewer runs: a close request leaves it as it is.
    {.control = "", .event = Event::QueryUnload, .fn = [](Form&, int) {}},
};

} // namespace

namespace present {

void showLessonToPresenter(Form& me) {
    const posters::Lesson& l = posters::lesson();
    const Presenting& p = presenting();
    const Twips width = me.clientWidth() - 2 * kMargin;
    std::string sees = l.poster.empty() ? "The class sees: the opening picture"
                       : l.page >= 0    ? "The class sees: " + l.caption + ", " + l.heading
                                        : "The class sees: " + l.caption;
    if (p.blank != Blank::None)
        sees += p.blank == Blank::Black ? " (blanked to black)" : " (blanked to white)";
    if (p.frozen)
        sees += " (frozen: F shows the page again)";
    if (p.diagram)
        sees += " (the worksheet's diagram: D shows the poster again)";
    if (p.pen)
        sees += " (pen: the button held draws)";
    if (!p.missing.empty())
        sees += " (no diagram: " + p.missing + ")";
    me.ctl("Sees").setCaption(sees);
    // The small picture: the poster, or the opening picture, at its own proportions.
    const std::string file(l.poster.empty() ? packfiles::kOpening : l.picture);
    Control picture = me.ctl("Screen");
    if (file != g_pictureFile) {
        picture.setPicture(loadPicture(file));
        g_pictureFile = file;
    }
    const Twips top = me.ctl("Sees").top() + me.ctl("Sees").height() + kMargin;
    const double aspect = picture.picture().isNone()
                              ? 1.0
                              : double(picture.picture().pixelWidth()) / picture.picture().pixelHeight();
    const Twips h = std::min(kPictureHeight, width / aspect), w = h * aspect;
    g_picture = {kMargin + (width - w) / 2, top, w, h};
    picture.setLeft(g_picture.left);
    picture.setTop(g_picture.top);
    picture.setWidth(g_picture.width);
    picture.setHeight(g_picture.height);
    Control next = me.ctl("Next");
    next.setTop(top + h + kMargin);
    next.setCaption(l.poster.empty()      ? "Next: a poster page from the main menu"
                    : l.page < 0          ? "Next: Questions 1"
                    : l.page < l.lastPage ? "Next: Questions " + std::to_string(l.page + 2)
                                          : "Next: the last page is on show; then back to the picture");
    Control keys = me.ctl("Keys");
    keys.setTop(me.clientHeight() - kMargin - keys.height());
    Control clock = me.ctl("Clock");
    clock.setTop(keys.top() - kMargin - clock.height());
    placeAnswers(me, l, next.top() + next.height() + kMargin, clock.top() - kMargin);
    showMarksToPresenter(me);
}

void showMarksToPresenter(Form& me, bool newStrokesOnly) {
    placeMarks(me, g_picture, 150, 0, newStrokesOnly, g_strokes, g_strokesPlaced);
}

std::string_view diagramOf(const std::string& poster, int page) {
    for (const packfiles::WorksheetDiagram& d : packfiles::kWorksheetDiagrams)
        if (d.poster == poster && d.page == page)
            return d.picture;
    return {};
}

std::optional<Point> onPresentersPicture(Twips x, Twips y) {
    if (g_picture.width <= 0 || g_picture.height <= 0)
        return std::nullopt;
    const double u = (x - g_picture.left) / g_picture.width, v = (y - g_picture.top) / g_picture.height;
    if (u < 0 || u > 1 || v < 0 || v > 1)
        return std::nullopt;
    return Point{u, v};
}

} // namespace present

const FormDef presenterForm{
    .name = "Presenter",
    .caption = "Presenter",
    .clientWidth = 3600,
    .clientHeight = 9000,
    .backColor = kWhite,
    .borderStyle = BorderStyle::FixedSingle,
    .controlBox = false,
    .maxButton = false,
    .minButton = false,
    .showInTaskbar = false,
    .font = {"Arial", 9, false},
    .controls = kControls,
    .load = Form_Load,
    .handlers = kHandlers,
    .takesNoFocus = true,
    .timerInterval = 1000,
};
