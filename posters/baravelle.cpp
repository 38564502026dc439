#include "posters/baravelle.h"

#include "app/module1.h"
#include "posters/posterpage.h"

using namespace forms;

namespace {

constexpr Color kBlack = 0x00000000;

// The two figures come first, so that a figure left shown in the picture view is drawn over the
// medium picture. Shapes are outlines with clear insides.
constexpr auto kFigureRows = std::to_array<ControlDef>({
    // The folding figure: a square with its lines of symmetry, diagonals and folded-in corners.
    {.kind = Kind::Shape, .name = "Shape1", .index = 0, .left = 8400, .top = 6600, .width = 495, .height = 495,
     .borderColor = kBlack, .backStyle = 0, .visible = false},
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
     .borderColor = kSystemWindowText, .backStyle = 0, .visible = false},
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

constexpr posters::QuestionBoxes kQuestionBoxes = {{
    {.top = 1440, .width = 4740, .height = 2655},
    {.top = 5160, .width = 10575, .height = 1575},
    {.top = 5760, .width = 9765, .height = 855},
    {.top = 6360, .width = 10560, .height = 855},
    {.top = 6480, .width = 11175, .height = 1095},
    {.top = 6960, .width = 7305, .height = 870},
}};

constexpr auto kControls = posters::posterControls(kFigureRows, kQuestionBoxes);

// Every run of blanks below is part of the text and is drawn as it stands.
constexpr posters::PageTexts kPages[] = {
    {"Make the largest square possible from an ordinary    A4 sheet of paper.           (There will be a "
     "piece left over, which you have to cut off.)",
     "Fold the square along the lines of symmetry.  Now carefully fold each corner into the centre to create "
     "a smaller square. What relation has the smaller square to the original square you started with?",
     "", "", "The folds on your paper should look like this.",
     "By folding all of the corners into the centre,  you produce the smaller square."},
    {"Look at the different triangles inside the squares.             What types of triangles are these?",
     "Which triangles are congruent to each other?", "Explain how you know that they are congruent.",
     "Which triangles are similar to each other?", "", "Explain how you know that they are similar."},
    {"",
     "If you fold and unfold the corners, (you could think of these like the petals of a flower), you have "
     "a dynamic image of the relation between the two squares.",
     "", "", "How much bigger is the original square than the square in the middle?", ""},
    {"Now take a square of paper and draw a sequence of squares as shown. The corners of each new square "
     "are at the midpoints of the sides of the squares.",
     "Starting with the largest square as the unit (area 1), what are the areas of each of the smaller "
     "squares?",
     "", "Express the triangles you see here as a fraction of the largest square.", "", ""},
    {"Each square can be thought of as a number of triangles. The blue spiral consists of a number of these "
     "triangles.",
     "", "If the largest blue triangle is one eighth of the large square, what is the area of the spiral?",
     "", "", ""},
    {"Look carefully at the poster. Can you continue the spiral into the centre of the picture?", "",
     "What fraction of the area of the large square would be taken up by one spiral?", "", "", ""},
};

enum class Change { Unchanged, Shown, Hidden };

struct FigureChange {
    Change folding = Change::Unchanged;
    Change nested = Change::Unchanged;
};

// Applied after the captions of the same page.
constexpr FigureChange kFigureChanges[] = {
    {.folding = Change::Shown},
    {.folding = Change::Hidden},
    {.nested = Change::Hidden},
    {.nested = Change::Shown},
    {.nested = Change::Hidden},
    {},
};
static_assert(std::size(kFigureChanges) == std::size(kPages));

struct Figure {
    std::string_view shapes;
    int shapeCount;
    std::string_view lines;
    int lineCount;
};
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
    if (!posters::captionPage(me, kPages))
        return;
    const FigureChange& change = kFigureChanges[std::size_t(Module1::questno)];
    apply(me, kFolding, change.folding);
    apply(me, kNested, change.nested);
}

constexpr posters::PosterPage kBaravelleSpirals{
    .name = "BaravelleSpirals",
    .caption = "Baravelle Spirals",
    .mediumPicture = "Images\\14 Baravelle - medium.jpg",
    .smallPicture = "Images\\14 Baravelle - small.jpg",
    .pdf = "pdfs\\14 Baravelle.pdf",
    .teachersNotes = "Notes\\14 BaravelleSpiralsTN.doc",
    .questionsDocument = "Notes\\14 BaravelleSpiralsQ.doc",
    .lastPage = 5,
    .questpage = questpage,
    .controls = kControls,
};
static_assert(std::size(kPages) == kBaravelleSpirals.lastPage + 1);

} // namespace

const FormDef baravelleSpiralsForm = posters::posterForm<kBaravelleSpirals>();
