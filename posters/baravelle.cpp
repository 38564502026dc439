/*
 * Describes one poster page as constant tables and supplies the one routine special to it,
 * questpage, which switches two diagram figures as the question pages turn. The shared code in
 * posters/posterpage.cpp moves Module1::questno first and then calls questpage, which sets the
 * captions and, if the page exists, applies that page's row of figure changes. Which figures are
 * on show is kept only in the controls' own visibility, so it carries over from page to page.
 */
#include "posters/baravelle.h"

#include "app/colors.h"
#include "app/module1.h"
#include "app/packfiles.h"
#include "posters/posterpage.h"
#include "posters/questions.h"

using namespace forms;

namespace {

using colors::kBlack;

// The two figures come first, so that a figure left shown in the picture view is drawn over the
// medium picture. Shapes are outlines with clear insides.
// clang-format off
constexpr auto kFigureRows = std::to_array<ControlDef>({
    // The folding figure: a square with its lines of symmetry, diagonals and folded-in corners.
    {.kind = Kind::Shape, .name = "Shape1", .index = 0, .left = 8400, .top = 6600, .width = 495, .height = 495,
     .borderColor = kBlack, .backStyle = 0, .visible = false, .accessibleName = "Drawing of the folds",
     .description = "A square split into four small squares by its two lines of symmetry, with both "
                    "diagonals drawn, and four lines joining the middles of its sides, which make a tilted "
                    "square in the middle."},
    {.kind = Kind::Shape, .name = "Shape1", .index = 1, .left = 8880, .top = 6600, .width = 495, .height = 495,
     .borderColor = kBlack, .backStyle = 0, .visible = false},
    {.kind = Kind::Shape, .name = "Shape1", .index = 2, .left = 8400, .top = 7080, .width = 495, .height = 495,
     .borderColor = kBlack, .backStyle = 0, .visible = false},
    {.kind = Kind::Shape, .name = "Shape1", .index = 3, .left = 8880, .top = 7080, .width = 495, .height = 495,
     .borderColor = kBlack, .backStyle = 0, .visible = false},
    {.kind = Kind::Line, .name = "Line1", .index = 0, .x1 = 8400, .y1 = 7560, .x2 = 9360, .y2 = 6600,
     .borderColor = kBlack, .visible = false},
    {.kind = Kind::Line, .name = "Line1", .index = 1, .x1 = 8880, .y1 = 7560, .x2 = 9360, .y2 = 7080,
     .borderColor = kBlack, .visible = false},
    {.kind = Kind::Line, .name = "Line1", .index = 2, .x1 = 8400, .y1 = 6600, .x2 = 9360, .y2 = 7560,
     .borderColor = kBlack, .visible = false},
    {.kind = Kind::Line, .name = "Line1", .index = 3, .x1 = 8400, .y1 = 7080, .x2 = 8880, .y2 = 6600,
     .borderColor = kBlack, .visible = false},
    {.kind = Kind::Line, .name = "Line1", .index = 4, .x1 = 8880, .y1 = 6600, .x2 = 9360, .y2 = 7080,
     .borderColor = kBlack, .visible = false},
    {.kind = Kind::Line, .name = "Line1", .index = 5, .x1 = 8400, .y1 = 7080, .x2 = 8880, .y2 = 7560,
     .borderColor = kBlack, .visible = false},
    // The nested squares, each with its corners at the midpoints of the sides of the one around it.
    {.kind = Kind::Shape, .name = "Shape2", .index = 0, .left = 2160, .top = 3840, .width = 975, .height = 975,
     .borderColor = kSystemWindowText, .backStyle = 0, .visible = false,
     .accessibleName = "Drawing of squares inside squares",
     .description = "A square with a tilted square inside it, whose corners are at the middles of its "
                    "sides; inside that an upright square with half the side of the first and a quarter "
                    "of its area, and inside that again a tilted square with its corners at the middles "
                    "of the sides."},
    {.kind = Kind::Shape, .name = "Shape2", .index = 1, .left = 2400, .top = 4080, .width = 495, .height = 495,
     .borderColor = kSystemWindowText, .backStyle = 0, .visible = false},
    {.kind = Kind::Line, .name = "Line2", .index = 0, .x1 = 2160, .y1 = 4320, .x2 = 2640, .y2 = 3840,
     .borderColor = kSystemWindowText, .visible = false},
    {.kind = Kind::Line, .name = "Line2", .index = 1, .x1 = 2640, .y1 = 4800, .x2 = 3120, .y2 = 4320,
     .borderColor = kSystemWindowText, .visible = false},
    {.kind = Kind::Line, .name = "Line2", .index = 2, .x1 = 2640, .y1 = 4800, .x2 = 2160, .y2 = 4320,
     .borderColor = kSystemWindowText, .visible = false},
    {.kind = Kind::Line, .name = "Line2", .index = 3, .x1 = 3120, .y1 = 4320, .x2 = 2640, .y2 = 3840,
     .borderColor = kSystemWindowText, .visible = false},
    {.kind = Kind::Line, .name = "Line2", .index = 4, .x1 = 2880, .y1 = 4320, .x2 = 2640, .y2 = 4080,
     .borderColor = kSystemWindowText, .visible = false},
    {.kind = Kind::Line, .name = "Line2", .index = 5, .x1 = 2640, .y1 = 4560, .x2 = 2400, .y2 = 4320,
     .borderColor = kSystemWindowText, .visible = false},
    {.kind = Kind::Line, .name = "Line2", .index = 6, .x1 = 2880, .y1 = 4320, .x2 = 2640, .y2 = 4560,
     .borderColor = kSystemWindowText, .visible = false},
    {.kind = Kind::Line, .name = "Line2", .index = 7, .x1 = 2640, .y1 = 4080, .x2 = 2400, .y2 = 4320,
     .borderColor = kSystemWindowText, .visible = false},
});

// One row for each of the six `Label7` texts, in twips. The boxes overlap: the second runs from
// 5160 to 6735 and the third already starts at 5760, so a changed row has to be checked with the
// texts of every page.
constexpr posters::QuestionBoxes kQuestionBoxes = {{
    {.top = 1440, .width = 4740, .height = 2655},
    {.top = 5160, .width = 10575, .height = 1575},
    {.top = 5760, .width = 9765, .height = 855},
    {.top = 6360, .width = 10560, .height = 855},
    {.top = 6480, .width = 11175, .height = 1095},
    {.top = 6960, .width = 7305, .height = 870},
}};
// clang-format on

constexpr posters::Described kPoster{
    .name = "Baravelle Spirals poster",
    .description = "A large square with squares inside it, each with its corners at the middles of the "
                   "sides of the one around it. The triangles between them are coloured blue, yellow, red "
                   "and green, and make four spirals that wind in from the corners to the middle."};

// The lesson and full-screen views walk this same table for the page's lines and shapes, so a
// figure row added above reaches them too, once its control is visible.
constexpr auto kControls = posters::posterControls(kFigureRows, kQuestionBoxes, kPoster);

// Three states rather than a bool, because a page may leave a figure as it finds it.
enum class Change { Unchanged, Shown, Hidden };

// A step, not a full state: a row names only what it switches. Going through pages 3, 4 and 5, the
// nested squares are shown, hidden, then left hidden by the empty row.
struct FigureChange {
    Change folding = Change::Unchanged;
    Change nested = Change::Unchanged;
};

// Applied after the captions of the same page.
// clang-format off
constexpr FigureChange kFigureChanges[] = {
    {.folding = Change::Shown},  // page 0
    {.folding = Change::Hidden}, // page 1
    {.nested = Change::Hidden},  // page 2
    {.nested = Change::Shown},   // page 3
    {.nested = Change::Hidden},  // page 4
    {},                          // page 5
};
// clang-format on
static_assert(std::size(kFigureChanges) == std::size(posters::kBaravellePages));

// Names the two control arrays that make up one figure; their elements must run from 0 to count -
// 1 without gaps, as the loops in apply expect.
struct Figure {
    std::string_view shapes;
    int shapeCount;
    std::string_view lines;
    int lineCount;
};
// The counts must match the rows of kFigureRows. Those rows all start hidden, so with a lineCount
// of 5 here `Line1` element 5 would never appear.
constexpr Figure kFolding{.shapes = "Shape1", .shapeCount = 4, .lines = "Line1", .lineCount = 6};
constexpr Figure kNested{.shapes = "Shape2", .shapeCount = 2, .lines = "Line2", .lineCount = 8};

void apply(Form& me, const Figure& figure, Change change) {
    if (change == Change::Unchanged)
        return;
    const bool on = change == Change::Shown;
    for (int i = 0; i < figure.shapeCount; ++i)
        me.ctl(figure.shapes, i).setVisible(on);
    for (int i = 0; i < figure.lineCount; ++i)
        me.ctl(figure.lines, i).setVisible(on);
}

void questpage(Form& me) {
    // False means questno lies outside the captions table, though the heading is already set by
    // then; returning keeps that number from indexing kFigureChanges.
    if (!posters::captionPage(me, posters::kBaravellePages))
        return;
    // The bound just checked is that of the captions table; the static_assert on the two sizes
    // makes it hold for this table too.
    const FigureChange& change = kFigureChanges[std::size_t(Module1::questno)];
    apply(me, kFolding, change.folding);
    apply(me, kNested, change.nested);
}

// lastPage counts from 0, and nextQuestions hides its button on reaching it. The name is also the
// key by which the full-screen view finds this window.
constexpr posters::PosterPage kBaravelleSpirals{
    .name = "BaravelleSpirals",
    .caption = "Baravelle Spirals",
    .mediumPicture = packfiles::kBaravelleSpirals.mediumPicture,
    .smallPicture = packfiles::kBaravelleSpirals.smallPicture,
    .pdf = packfiles::kBaravelleSpirals.pdf,
    .teachersNotes = packfiles::kBaravelleSpirals.teachersNotes,
    .questionsDocument = packfiles::kBaravelleSpirals.questionsDocument,
    .lastPage = 5,
    .questpage = questpage,
    .controls = kControls,
};
// Ties lastPage to the captions: six entries against 5 + 1. A page added to the captions alone
// fails to compile here and at the figure table.
static_assert(std::size(posters::kBaravellePages) == kBaravelleSpirals.lastPage + 1);

} // namespace

// The page is a template argument, so it has to be a constant expression. The extern declaration
// in baravelle.h gives this const object external linkage.
const FormDef baravelleSpiralsForm = posters::posterForm<kBaravelleSpirals>();
