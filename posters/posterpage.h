// What every poster page has in common: the picture view and the question view, the bottom buttons,
// the hint labels and the document icons. A poster window supplies only its PosterPage: its pictures
// and documents, its six question label boxes, its own rows (figures) and its `questpage`.
//
// The view is held in the caption of `Label3(1)`: "Show Questions" in the picture view, "Hide
// Questions" in the question view. No other flag exists.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "app/colors.h"
#include "app/help.h"
#include "platform/forms.h"
#include "posters/questions.h"

namespace posters {

// What a screen reader calls a picture and what it is told the picture shows.
struct Described {
    std::string_view name;
    std::string_view description;
};

// Where one question label sits; all of them stand at the same left edge.
struct QuestionBox {
    forms::Twips top = 0, width = 0, height = 0;
};
using QuestionBoxes = std::array<QuestionBox, 6>;

// What makes one poster page its own.
struct PosterPage {
    std::string_view name;
    std::string_view caption;
    std::string_view mediumPicture;     // the picture view
    std::string_view smallPicture;      // the question view
    std::string_view pdf;               // opened by the printer icon `Image2`
    std::string_view teachersNotes;     // opened by `Image3`
    std::string_view questionsDocument; // opened by `Image4`
    int lastPage = 0;
    void (*questpage)(forms::Form& me) = nullptr;
    std::span<const forms::ControlDef> controls; // from posterControls()
};

// Sets the heading to "Questions n" for `questno` and, when `questno` is one of the pages, the six
// question captions to that page's texts. Returns whether it was one of the pages; for any other
// value only the heading changes.
bool captionPage(forms::Form& me, std::span<const PageTexts> pages);

// ---------------------------------------------------------------- the common definition

namespace detail {

using forms::ControlDef;
using forms::Kind;

using colors::kBlack;
using colors::kBlue;
using colors::kYellow;
constexpr forms::Font kHintFont{"Times New Roman", 15.75, false};
constexpr forms::Font kHeadingFont{"Times New Roman", 26.25, false};
constexpr forms::Font kQuestionFont{"Times New Roman", 18, true};
constexpr forms::Font kButtonFont{"Tahoma", 15.75, true};
constexpr forms::Twips kQuestionLeft = 480;
// The icons' hints, also what a screen reader calls the icons.
constexpr std::string_view kPdfHint = "Open poster pdf file for printing";
constexpr std::string_view kNotesHint = "Open Teachers' Notes";
constexpr std::string_view kQuestionsHint = "Open Questions Document";

// clang-format off
// In front of the question labels (first defined is in front).
constexpr ControlDef kFrontRows[] = {
    {.kind = Kind::Label, .name = "Label1", .index = 0, .left = 10320, .top = 840, .width = 1500, .height = 1065,
     .caption = kPdfHint, .foreColor = kBlue, .backStyle = 0, .alignment = 2,
     .font = kHintFont, .visible = false},
    {.kind = Kind::Label, .name = "Label1", .index = 1, .left = 10320, .top = 2880, .width = 1500, .height = 1185,
     .caption = kQuestionsHint, .foreColor = kBlue, .backStyle = 0, .alignment = 2,
     .font = kHintFont, .visible = false},
    {.kind = Kind::Label, .name = "Label6", .left = 570, .top = 240, .width = 2520, .height = 600,
     .caption = "Questions 1", .foreColor = kBlue, .backStyle = 0, .font = kHeadingFont, .visible = false,
     .autoSize = true, .heading = true},
};

// Behind the question labels: the bottom buttons, then the icons and the poster picture at the back.
// The Tab order takes the bottom buttons first, from left to right, then the icons in reading order.
constexpr ControlDef kBackRows[] = {
    {.kind = Kind::Label, .name = "Label3", .index = 0, .left = 10560, .top = 7920, .width = 1245, .height = 495,
     .caption = "Exit", .backColor = kBlack, .foreColor = kYellow, .backStyle = 1, .alignment = 2,
     .borderStyle = 1, .font = kButtonFont, .tabIndex = 3},
    {.kind = Kind::Label, .name = "Label3", .index = 1, .left = 120, .top = 7920, .width = 3165, .height = 495,
     .caption = "Show Questions", .backColor = kBlack, .foreColor = kYellow, .backStyle = 1, .alignment = 2,
     .borderStyle = 1, .font = kButtonFont, .tabIndex = 0},
    {.kind = Kind::Label, .name = "Label3", .index = 2, .left = 3600, .top = 7920, .width = 3165, .height = 495,
     .caption = "Next Questions", .backColor = kBlack, .foreColor = kYellow, .backStyle = 1, .alignment = 2,
     .borderStyle = 1, .font = kButtonFont, .visible = false, .tabIndex = 1},
    {.kind = Kind::Label, .name = "Label3", .index = 3, .left = 7080, .top = 7920, .width = 3165, .height = 495,
     .caption = "Previous Questions", .backColor = kBlack, .foreColor = kYellow, .backStyle = 1,
     .alignment = 2, .borderStyle = 1, .font = kButtonFont, .visible = false, .tabIndex = 2},
    {.kind = Kind::Image, .name = "Image2", .left = 10800, .top = 240, .width = 540, .height = 540,
     .borderStyle = 1, .accessibleName = kPdfHint},
    {.kind = Kind::Image, .name = "Image3", .left = 10800, .top = 2280, .width = 540, .height = 540,
     .borderStyle = 1, .accessibleName = kNotesHint},
    {.kind = Kind::Image, .name = "Image4", .left = 10800, .top = 4080, .width = 540, .height = 540,
     .borderStyle = 1, .accessibleName = kQuestionsHint},
    {.kind = Kind::Image, .name = "Image1", .index = 0, .left = 2280, .top = 120, .width = 7500, .height = 7500},
};
// clang-format on

constexpr std::size_t kCommonRows = std::size(kFrontRows) + 6 + std::size(kBackRows);

// As a sighted reader takes a page: the heading, the questions from the top down, the poster and its
// figures, the bottom buttons from left to right, then the document icons and their hints.
constexpr forms::ReadingItem kReadingOrder[] = {
    {"Label6"},    {"Label7"},    {"Image1"}, {"Shape1"},    {"Shape2"}, {"Label3", 1}, {"Label3", 2},
    {"Label3", 3}, {"Label3", 0}, {"Image2"}, {"Label1", 0}, {"Image3"}, {"Image4"},    {"Label1", 1},
};

// A page opens with its poster: a screen reader tells its name and what it shows.
constexpr forms::ReadingItem kOpening[] = {{"Image1", 0}};

constexpr ControlDef questionLabel(int index, const QuestionBox& box) {
    return {.kind = Kind::Label,
            .name = "Label7",
            .index = index,
            .left = kQuestionLeft,
            .top = box.top,
            .width = box.width,
            .height = box.height,
            .foreColor = kBlue,
            .backStyle = 0,
            .alignment = 0,
            .font = kQuestionFont,
            .visible = false};
}

} // namespace detail

// A poster window's definition: its own rows first (so that they are drawn in front of everything,
// the poster picture included), then the common rows with its question labels and its poster, which
// a screen reader knows by `poster`.
template <std::size_t N>
constexpr std::array<forms::ControlDef, N + detail::kCommonRows>
posterControls(const std::array<forms::ControlDef, N>& ownRows, const QuestionBoxes& boxes,
               Described poster) {
    std::array<forms::ControlDef, N + detail::kCommonRows> rows{};
    std::size_t at = 0;
    for (const forms::ControlDef& d : ownRows)
        rows[at++] = d;
    for (const forms::ControlDef& d : detail::kFrontRows)
        rows[at++] = d;
    for (int i = 0; i < 6; ++i)
        rows[at++] = detail::questionLabel(i, boxes[std::size_t(i)]);
    for (forms::ControlDef d : detail::kBackRows) {
        if (d.name == "Image1") {
            d.accessibleName = poster.name;
            d.description = poster.description;
        }
        rows[at++] = d;
    }
    return rows;
}

// ---------------------------------------------------------------- the common behaviour

void load(forms::Form& me, const PosterPage& page);
// The Click of `Label3(index)`.
void bottomButton(forms::Form& me, int index, const PosterPage& page);
// The page's keys: each one does what one of the bottom buttons does, or shows the picture on the
// whole screen, or the help.
void keyDown(forms::Form& me, int& keyCode, int shift, const PosterPage& page);
// The keys of a poster page, as the help shows them.
extern const help::WindowKeys kPosterKeys;
// The hints and the bottom buttons need none of the window's own values.
void Form_MouseMove(forms::Form& me, int);
void Image2_MouseMove(forms::Form& me, int);
void Image3_MouseMove(forms::Form& me, int);
void Image4_MouseMove(forms::Form& me, int);
void Label3_MouseMove(forms::Form& me, int index);

// The handlers of one poster window: the runtime calls plain functions, so each window's values are
// bound in at compile time.
template <const PosterPage& P> struct PosterHandlers {
    static void Form_Load(forms::Form& me) { load(me, P); }
    // One request: a second identical one would open the same PDF a second time.
    static void Image2_Click(forms::Form& me, int) { forms::shellOpen(me, P.pdf); }
    static void Image3_Click(forms::Form& me, int) { forms::shellOpen(me, P.teachersNotes); }
    static void Image4_Click(forms::Form& me, int) { forms::shellOpen(me, P.questionsDocument); }
    static void Label3_Click(forms::Form& me, int index) { bottomButton(me, index, P); }
    static void Form_KeyDown(forms::Form& me, int, int& keyCode, int shift) {
        if (!(shift & (forms::kCtrlMask | forms::kAltMask)))
            keyDown(me, keyCode, shift, P);
    }
    // A close request from the window manager goes back to the main menu, as "Menu" does.
    static void Form_QueryUnload(forms::Form& me, int) { bottomButton(me, 0, P); }

    static constexpr forms::HandlerDef kTable[] = {
        {.control = "", .event = forms::Event::MouseMove, .fn = Form_MouseMove},
        {.control = "Image2", .event = forms::Event::MouseMove, .fn = Image2_MouseMove},
        {.control = "Image3", .event = forms::Event::MouseMove, .fn = Image3_MouseMove},
        {.control = "Image4", .event = forms::Event::MouseMove, .fn = Image4_MouseMove},
        {.control = "Image2", .event = forms::Event::Click, .fn = Image2_Click},
        {.control = "Image3", .event = forms::Event::Click, .fn = Image3_Click},
        {.control = "Image4", .event = forms::Event::Click, .fn = Image4_Click},
        {.control = "Label3", .event = forms::Event::Click, .fn = Label3_Click},
        {.control = "Label3", .event = forms::Event::MouseMove, .fn = Label3_MouseMove},
        {.control = "", .event = forms::Event::KeyDown, .key = Form_KeyDown},
        {.control = "", .event = forms::Event::QueryUnload, .fn = Form_QueryUnload},
    };
};

template <const PosterPage& P> constexpr forms::FormDef posterForm() {
    return {
        .name = P.name,
        .caption = P.caption,
        .clientWidth = 11790,
        .clientHeight = 8400,
        .backColor = 0x00FF8080,
        .borderStyle = forms::BorderStyle::FixedSingle,
        .controlBox = false,
        .maxButton = false,
        .minButton = false,
        .moveable = false,
        .font = {"Tahoma", 11.25, false},
        .keyPreview = true,
        .readingOrder = detail::kReadingOrder,
        .opening = detail::kOpening,
        .controls = P.controls,
        .load = PosterHandlers<P>::Form_Load,
        .handlers = PosterHandlers<P>::kTable,
    };
}

} // namespace posters
