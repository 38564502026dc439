/*
 * Holds the answers to two posters' questions as constant tables and finds the one that belongs to
 * a given question. A lookup takes two steps: answersOf turns a poster's name into a view of its
 * table, and answerTo searches that view by page and question label. Both hand out views or
 * pointers into the tables themselves, which are fixed at compile time, so no call changes what a
 * later one finds. An unknown poster gives an empty view, in which the search finds nothing, so
 * the two calls can be chained without a check between them.
 */
#include "posters/answers.h"

namespace posters {

// The numbers are those of the pictures as the asset generator draws them, which checks each of them
// against its geometry as it writes the notes.
constexpr std::array<Answer, 7> kSunflowerAnswers{{
    {.page = 0,
     .questions = {2, -1},
     .text = "16 in every ring. Counting a quarter of a ring (4 squares) and multiplying by 4 is quicker and "
             "more reliable than counting all the way round."},
    {.page = 1,
     .questions = {3, -1},
     .text = "22.5°. Moving from one square to the next in a ring is a rotation; 16 equal rotations make the "
             "complete turn of 360°, so each is 360° / 16 = 22.5°."},
    {.page = 1,
     .questions = {4, -1},
     .text = "At the centre of the sunflower, the common centre of all the rings. Pupils often suggest the "
             "middle of the square: a square turned about its own centre would stay where it is, but here "
             "it also moves round the ring. Tracing paper pinned at the centre and turned one step shows it "
             "well."},
    {.page = 2,
     .questions = {1, -1},
     .text = "It depends on which angle pupils take to be the external angle, and both readings are right.",
     .points = {"112.5° outside the two squares, on the side away from the centre, where two squares of a "
                "ring touch: 360° - 90° - 90° - 67.5° (the tip of the arrowhead, on the side towards the "
                "centre) = 112.5°.",
                "22.5°, for pupils taught exterior angles: the corners where the squares of a ring touch "
                "form a regular 16-sided polygon, whose exterior angle is 360° / 16 = 22.5°, the turn from "
                "one side to the next; that is how much one square is turned against the next."},
     .readings = true},
    {.page = 2,
     .questions = {2, -1},
     .text = "a = 67.5°, b = 11.25°, c = 270° and d = 11.25°, which add up to 360° as in every "
             "quadrilateral.",
     .points = {"The tip a, where two squares touch: the interior angle of the 16-sided polygon is 180° - "
                "22.5° = 157.5°; each square's diagonal lies along a side of it and cuts the square's right "
                "angle in half, so the tip is 157.5° - 45° - 45° = 67.5°.",
                "The reflex angle c, where the square of the next ring pokes in: 360° - 90° = 270°.",
                "The other two, b and d, are equal, since the arrowhead is symmetrical about the line from "
                "its tip to the centre: (360° - 67.5° - 270°) / 2 = 11.25° each."}},
    {.page = 2,
     .questions = {4, -1},
     .points = {"Angles at a point: 67.5° + 90° + 90° + 112.5° = 360° where two squares touch.",
                "The 112.5° outside two squares is filled by a square of the next ring out (90°) and a small "
                "corner of an arrowhead on each side of it (11.25° + 11.25°).",
                "All the arrowheads are the same shape: those of one ring are rotations of each other, and "
                "those of the next ring in are enlargements of them about the centre with scale factor "
                "0.786, turned through 11.25°; 0.786 is cos 11.25° - sin 11.25°.",
                "With 16 squares in a ring the arrowhead tip is 67.5°; fewer squares would give a smaller "
                "tip (with 12 squares it would be 60°), and with 4 squares there would be no gap at all."}},
    {.page = 3,
     .questions = {2, -1},
     .text = "A dart. It is a kite with one reflex angle, sometimes called a concave kite or a chevron."},
}};

// The two numbers in questions are a pair of labels, not a range: {3, 5} answers 3 and 5 but not
// 4, and -1 fills the second place where an entry answers one question. Labels start again on each
// page, so a page and label together name an entry, and no such pair occurs twice here. The
// array's size must follow the entries: too small fails to compile, while too large leaves default
// entries at the end. The figures hang together: 11 squares make 10 layers, so the spiral's
// triangles run from 1/8 to 1/4096 and add up to 1/4 - 1/4096 = 1023/4096.
constexpr std::array<Answer, 11> kBaravelleAnswers{{
    {.page = 0,
     .questions = {0, -1},
     .title = "The square.",
     .text = "The largest square from an A4 sheet (210 mm by 297 mm) has sides of 210 mm: fold a short edge "
             "down to meet a long edge and cut off the strip of 210 mm by 87 mm that is left."},
    {.page = 0,
     .questions = {1, -1},
     .title = "What relation has the smaller square to the original?",
     .text = "It has half the area. Folded in, the four corner triangles cover the smaller square exactly, "
             "with no gaps or overlaps, so the original square is two smaller squares' worth. The sides of "
             "the smaller square are about 0.707 of the original (1 divided by the square root of 2): for a "
             "210 mm square about 148.5 mm, the short side of an A5 sheet."},
    {.page = 1,
     .questions = {0, -1},
     .title = "Types of triangles.",
     .text = "All of them are right-angled isosceles triangles, with angles of 45°, 45° and 90°."},
    {.page = 1,
     .questions = {1, 2},
     .title = "Congruent.",
     .text = "The four triangles in the same layer, between the same two squares. Each has two sides of half "
             "the outer square's side with a right angle between them, so they match by two sides and the "
             "included angle (SAS). Cut out, one fits exactly on another."},
    {.page = 1,
     .questions = {3, 5},
     .title = "Similar.",
     .text = "Every triangle in the picture is similar to every other: they all have the same angles, 45°, "
             "45° and 90°. Each layer is an enlargement of the layer inside it with scale factor 1.414 (the "
             "square root of 2), turned through 45°."},
    {.page = 2,
     .questions = {4, -1},
     .title = "How much bigger?",
     .text = "It depends on which square pupils take to be the one in the middle, and both readings are "
             "worth hearing.",
     .points = {"On the folded sheet the square in the middle is the one the folded corners make: the "
                "original square is twice as big. Folding the corners in and out shows the four triangles, "
                "together as big as the middle square, making the difference.",
                "On the poster the square in the middle is the innermost of the 11: each square has half the "
                "area of the one around it, so the original is 2 x 2 x ... x 2 (10 twos) = 1024 times as "
                "big, with sides 32 times as long."},
     .readings = true},
    {.page = 3,
     .questions = {1, -1},
     .title = "Areas of the squares.",
     .text = "Each square has half the area of the one around it: 1, 1/2, 1/4, 1/8, 1/16, 1/32, 1/64, 1/128, "
             "1/256, 1/512, 1/1024 for the 11 squares of the poster."},
    {.page = 3,
     .questions = {3, -1},
     .title = "The triangles.",
     .text = "The four triangles between two squares make up the difference between them, so each is a "
             "quarter of it: between the first two squares a quarter of 1/2, that is 1/8; then 1/16, 1/32, "
             "and so on, halving every layer, to 1/4096 in the innermost layer."},
    {.page = 4,
     .questions = {2, -1},
     .title = "The area of the spiral.",
     .text = "The spiral is 1/8 + 1/16 + 1/32 + ... The 10 triangles of the poster's blue spiral add up to "
             "1023/4096 of the large square, just under 1/4. Each new triangle adds half of what is still "
             "missing to 1/4."},
    {.page = 5,
     .questions = {0, -1},
     .title = "Continuing the spiral.",
     .text = "Yes: draw the next square through the midpoints of the white square in the middle and colour "
             "the corner triangle that continues the blue spiral, 1/8192 of the large square; and so on for "
             "ever, the triangles getting smaller but never running out."},
    {.page = 5,
     .questions = {2, -1},
     .title = "One spiral's share.",
     .text = "A quarter. The four spirals are the same shape, each a quarter turn of another, and together "
             "they fill the whole square; continued for ever, one spiral covers exactly 1/4 of it."},
}};

// The view covers a whole table and copies no entry. The tables last as long as the program, so
// the view may be kept, and so may any pointer answerTo returns from it.
std::span<const Answer> answersOf(std::string_view poster) {
    // Names are compared exactly, case and spacing included, so "sunflower" would find no table.
    // The view takes its length from the array's type, 7 entries here, and needs no change when
    // the table grows.
    if (poster == "Sunflower")
        return kSunflowerAnswers;
    // A further poster needs its own table above and its own branch here; without the branch its
    // answers are never reached.
    if (poster == "BaravelleSpirals")
        return kBaravelleAnswers;
    // An empty view, not an error: a caller that loops over it does nothing, and answerTo returns
    // nullptr for every question.
    return {};
}

// Finds an entry by either of its two labels: in the Baravelle table, page 1 with label 2 and page
// 1 with label 1 both give the entry "Congruent.", while page 1 with label 4 gives nullptr. The
// label must be 0 or more, since -1 would match the unused second place of the first
// single-question entry on that page. The result points into the caller's entries and lives only
// as long as they do.
const Answer* answerTo(std::span<const Answer> answers, int page, int label) {
    // Taken by reference because the address of the entry is returned; a copy would be gone once
    // the function ends. The first match wins, so if two entries shared a page and label, the
    // later one would never be found. The page has to be compared too: label 2 occurs on pages 0,
    // 2 and 3 of the Sunflower table.
    for (const Answer& a : answers)
        if (a.page == page && (a.questions[0] == label || a.questions[1] == label))
            return &a;
    // Reached for an empty view as well as for a question with no entry, so callers must test the
    // pointer before they use it.
    return nullptr;
}

} // namespace posters
