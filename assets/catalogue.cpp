/*
 * Joins two tables into one list of the 25 posters: the notes held here, which say what each
 * picture shows and teaches, and the menu's entries, which give title and icon. The two are paired
 * purely by position, so a compile-time check holds the notes to number order, and a run-time
 * check rejects an icon path that does not lie directly in the Images folder. The joined table is
 * built the first time it is asked for and then shared by its callers. Its text is views, not
 * copies, so the strings it points to must outlive it.
 */
#include "catalogue.h"

#include <stdexcept>
#include <string>

namespace packgen {

namespace {

// What the pack says of a poster besides its menu entry.
struct PosterNotes {
    // Counted from 1, so it is one more than the entry's index in kNotes. Poster 14, for example,
    // is entry 13 % 5 + 1 = 4 of menu 13 / 5 + 1 = 3.
    int number; // 1 to 25: entry (number - 1) % 5 + 1 of menu (number - 1) / 5 + 1
    // Printed as a table cell of the introductory notes, so it reads as a phrase without a full
    // stop.
    std::string_view picture;
    // Goes unchanged into the topics column of the references document.
    std::string_view topics;
};

// The position in this table decides which menu entry a note is joined to; the number written in
// each row is there to be checked against it. The views point at string literals, which last as
// long as the program.
constexpr std::array<PosterNotes, kPosterCount> kNotes{{
    {1,
     "four squares with their corners on a dot grid: 1 by 1, 5 by 5 and two tilted between them, of sides "
     "the square roots of 13 and 17",
     "counting systematically; square numbers; area by counting and by subtraction; tilted squares and "
     "the sum of two squares"},
    {2,
     "a multiplication square shaded by how many factors each product has, the square numbers picked out "
     "on the diagonal",
     "multiplication facts; factors and multiples; primes; square numbers have an odd number of factors"},
    {3, "squares drawn on the three sides of a 3-4-5 right-angled triangle",
     "area of a square; right angles; Pythagoras' theorem (9 + 16 = 25)"},
    {4, "a five by five Latin square: five colours, each once in every row and every column",
     "pattern and sequence; systematic arrangement; clock (modular) arithmetic; symmetry"},
    {5, "rings of squares, each ring turned half a step, with white arrowheads between them",
     "rotation and angle of rotation; angles at a point; angles of a quadrilateral; enlargement; "
     "spirals"},
    {6, "the first 32 rows of Pascal's triangle, odd numbers coloured and even numbers pale",
     "Pascal's triangle; odd and even numbers; number patterns; self-similar shapes"},
    {7, "four blocks of squares, each drawn inside the last a tenth of the way along its sides",
     "ratio and fraction of a length; angle; curves made from straight lines; spirals"},
    {8,
     "a six by six square of dots woven round by six closed lines, as in a kolam drawing: a grid of dots "
     "takes as many lines as the highest common factor of its sides",
     "reflection; symmetry; paths on a grid; counting; common factors of the sides"},
    {9, "one square copied and turned again and again about a corner, twelve times 30 degrees",
     "rotation about a point; angles in a full turn (12 x 30 = 360); rotational symmetry"},
    {10, "the twelve pentominoes and a two by two square fitted together into an eight by eight square",
     "area and perimeter; reflections and rotations of a shape; tessellation; problem solving"},
    {11, "the seven pieces of a tangram cut from one square",
     "fractions of a whole; area; triangles, squares and parallelograms; angles of 45, 90 and 135 "
     "degrees"},
    {12, "the T-square fractal: half-size squares centred on the corners of squares, six generations deep",
     "scale factor; area and perimeter under enlargement; sequences; fractals"},
    {13, "rows of black and white squares, each row shifted, whose straight mortar lines look tilted",
     "parallel lines; measuring to check what the eye suggests; estimation"},
    {14, "squares nested through the midpoints of their sides with four spirals of triangles",
     "halving and fractions; area; congruent and similar triangles; sequences that approach a limit"},
    {15, "a square built from L-shaped layers of 1, 3, 5, 7, ... small squares",
     "square numbers; odd numbers; the sum of the first n odd numbers is n x n; sequences"},
    {16,
     "a square spiral drawn on a grid by the rule 'forward 1, turn right, forward 2, turn right, forward 3, "
     "...'",
     "direction and turning; coordinates; lengths; rotational symmetry"},
    {17, "a chequerboard whose squares swell towards the middle, as if seen on a ball",
     "transformation of a grid; tessellation; distance from a centre; optical effects"},
    {18, "eight-pointed stars, each made from two squares turned 45 degrees, tiled in a grid",
     "rotation by 45 degrees; symmetry; tessellation; angles of regular shapes"},
    {19, "a tiling with squares of two sizes, the Pythagorean tiling",
     "tessellation; translation; area (a x a + b x b); Pythagoras' theorem"},
    {20,
     "a bar of chocolate squares with bites taken from the top right and the poisoned square at the "
     "bottom left",
     "strategy games; rectangles and arrays; counting; logical reasoning"},
    {21, "squares of sides 1 to 6 climbing corner to corner, each divided into unit squares",
     "square numbers; perimeter grows by 4, area by odd numbers; sums of squares"},
    {22, "five see-through squares overlapping, darker where more of them overlap",
     "counting regions; area of overlaps; fractions of a square; logical reasoning"},
    {23, "an 8 by 8 square cut into four pieces that seem to make a 5 by 13 rectangle",
     "area; gradient; Fibonacci numbers; reasoning with evidence"},
    {24,
     "squares with Fibonacci sides 1, 1, 2, 3, 5, 8, 13, 21 spiralling out, with a quarter circle in each",
     "the Fibonacci sequence; ratio and the golden ratio; quarter circles; spirals"},
    {25, "a square moved again and again by the same translation on a grid, with the translation arrows",
     "translation; vectors on a grid; coordinates; congruence"},
}};

// Holds when the entry at index i has number i + 1. A row left out at the end is caught as well:
// the array would be filled up with entries whose number is 0.
constexpr bool inNumberOrder() {
    for (int i = 0; i < kPosterCount; ++i)
        if (kNotes[std::size_t(i)].number != i + 1)
            return false;
    return true;
}
// Stops the build when rows are swapped, repeated or missing, since joined() would otherwise put
// one poster's topics under another's title.
static_assert(inNumberOrder());

// The menu names its icons as the viewer opens them, relative to the working directory with
// backslashes; the pack writes them under Images/ by file name.
std::string_view iconFile(std::string_view viewerPath) {
    // Seven characters with the single backslash that the escape stands for; its length is also
    // where the file name starts.
    constexpr std::string_view kFolder = "Images\\";
    // The second test looks for a further backslash after the folder, so "Images\a.bmp" passes
    // while "Images\b\a.bmp" is refused: the pack has no folders below Images to put such a file
    // in.
    if (!viewerPath.starts_with(kFolder) || viewerPath.find('\\', kFolder.size()) != std::string_view::npos)
        throw std::logic_error("menu icon not directly in Images: " + std::string(viewerPath));
    // A view into the caller's characters with no copy made, so it stays valid just as long as the
    // path it was cut from.
    return viewerPath.substr(kFolder.size());
}

// Walks the posters in number order, taking menu and entry from the index. It throws what
// iconFile() throws, so one bad icon path means no table at all.
std::array<Poster, kPosterCount> joined() {
    std::array<Poster, kPosterCount> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Index 13, poster 14, gives menus()[2].entries[3]: the quotient picks the menu and the
        // remainder the entry in it, both counted from 0.
        const catalogue::Entry& entry =
            catalogue::menus()[i / catalogue::kEntriesPerMenu].entries[i % catalogue::kEntriesPerMenu];
        // The number and the descriptions come from the notes, the title and icon from the menu,
        // so a poster renamed in the menu is renamed in the documents too.
        out[i] = {.number = kNotes[i].number,
                  .title = entry.title,
                  .iconFile = iconFile(entry.icon),
                  .picture = kNotes[i].picture,
                  .topics = kNotes[i].topics};
    }
    return out;
}

} // namespace

const std::array<Poster, kPosterCount>& posters() {
    // A local static is initialised once, on the first call, even with several threads. If
    // joined() throws, nothing is kept and the next call tries again. The reference returned stays
    // valid until the program ends.
    static const std::array<Poster, kPosterCount> all = joined();
    return all;
}

} // namespace packgen
