/*
 * Holds the fixed content of the menus as one table built at compile time: for each menu a tree
 * picture with its description, and five entries with a title, an icon and the icon's description.
 * An entry that opens a poster also names its window. The menus stand in order and their icon
 * files are numbered 1 to 25 straight through, so the position in the table decides which menu and
 * slot an entry belongs to. A check run by the compiler guards where posters may stand, and
 * callers reach the table through one accessor that gives read access only.
 */
#include "menu/catalogue.h"

namespace catalogue {

namespace {

// The icon paths are those of the pack's files, which differ from the titles in case and wording.
constexpr std::array<Menu, kMenuCount> kMenus{{
    {.tree = "Images\\tree0.bmp",
     .treeDescription =
         "A tree made of squares, brown at the trunk and green at the top: on top of each square stand two "
         "smaller squares, leaning the same amount to the left and to the right.",
     .entries = {{
         {.title = "Kellendorp's Squares",
          .icon = "Images\\1 Kellendorp - icon.jpg",
          .iconDescription =
              "A pale blue square with two tilted squares drawn inside it, one orange and one yellow, each "
              "with its corners on the sides of the big square, and a small red square in the middle."},
         {.title = "Factor Squares",
          .icon = "Images\\2 Factor Squares - icon.jpg",
          .iconDescription = "A ten by ten grid of small squares, coloured from pale yellow to deep red: the "
                             "more factors a number has, the redder its square. The squares on the diagonal "
                             "from top left to bottom right are outlined in blue."},
         {.title = "Square Legs",
          .icon = "Images\\3 Square Legs - icon.jpg",
          .iconDescription = "A right-angled triangle with a square drawn on each of its three sides. The "
                             "squares are divided into small squares, 3 by 3, 4 by 4 and 5 by 5."},
         {.title = "Tøvrin's Squares",
          .icon = "Images\\4 Tovrin's Squares - icon.jpg",
          .iconDescription = "Twenty-five squares with rounded corners in five rows of five, in five colours "
                             "from red to dark blue, so that no row or column has the same colour twice."},
         {.title = "Sunflower",
          .icon = "Images\\5 Sunflower - icon.jpg",
          .posterWindow = "Sunflower",
          .iconDescription = "A sunflower: yellow petals round a ring of small coloured squares, which "
                             "spiral in towards a brown centre."},
     }}},
    {.tree = "Images\\tree1.bmp",
     .treeDescription =
         "A tree made of squares, brown at the trunk and orange at the top: on top of each square stand two "
         "smaller squares, one large and one small, so the tree leans over to one side.",
     .entries = {{
         {.title = "Pascal in Twos",
          .icon = "Images\\6 Pascal in Twos - icon.jpg",
          .iconDescription = "A triangle built from rows of small squares, one more in each row. The squares "
                             "for odd numbers in Pascal's triangle are coloured and the others grey, which "
                             "makes a pattern of triangles inside triangles."},
         {.title = "Whirling Squares",
          .icon = "Images\\7 Whirling Squares - icon.jpg",
          .iconDescription =
              "Four large squares, each filled with squares turning a little each time and getting smaller "
              "towards the middle, in stripes of blue and white, like a whirlpool."},
         {.title = "Squares as Kolams",
          .icon = "Images\\8 Squares as Kolams - icon.jpg",
          .iconDescription = "A kolam on a dark red background: six rows of six white dots, with six closed "
                             "lines, each in a colour of its own, that weave round the dots."},
         {.title = "Cloned Square Turning",
          .icon = "Images\\9 Cloned square turning - icon.jpg",
          .iconDescription =
              "Twelve see-through squares that share one corner at the middle, each turned a twelfth of a "
              "full turn from the one before, in all the colours of the rainbow."},
         {.title = "Polysquares",
          .icon = "Images\\10 Polysquares - icon.jpg",
          .iconDescription = "An eight by eight board filled with the twelve pentominoes, the shapes made of "
                             "five squares joined edge to edge, each in its own colour, with a square hole "
                             "of four squares in the middle."},
     }}},
    {.tree = "Images\\tree2.bmp",
     .treeDescription =
         "A tree made of squares, grey-brown at the trunk and turquoise at the top: the two smaller squares "
         "on top of each square lean one way, then the other way, at each level.",
     .entries = {{
         {.title = "Square Parts",
          .icon = "Images\\11 Square Parts - icon.jpg",
          .iconDescription = "A square cut into seven coloured pieces, triangles and four-sided shapes, like "
                             "a tangram puzzle."},
         {.title = "Fractalising Squares",
          .icon = "Images\\12 Fractalising Squares - icon.jpg",
          .iconDescription =
              "A square with a smaller square on each of its corners, and smaller squares again on their "
              "corners, five times over, shading from yellow at the middle to purple at the tips."},
         {.title = "Ostrano",
          .icon = "Images\\13 Ostrano - icon.jpg",
          .iconDescription =
              "Rows of black and white square tiles with grey lines between them. The rows are shifted "
              "sideways so that the grey lines seem to slope, although they are all straight."},
         {.title = "Baravelle Spirals",
          .icon = "Images\\14 Baravelle - icon.jpg",
          .posterWindow = "BaravelleSpirals",
          .iconDescription = "A square with squares inside it, each with its corners at the middle of the "
                             "sides of the one around it. Triangles in blue, yellow, red and green spiral in "
                             "from the four corners to the middle."},
         {.title = "Squares Getting Bigger",
          .icon = "Images\\15 Squares getting bigger - icon.jpg",
          .iconDescription = "A seven by seven square made of small squares, coloured in L-shaped bands from "
                             "the bottom left corner: each band is two squares longer than the one before."},
     }}},
    {.tree = "Images\\tree3.bmp",
     .treeDescription =
         "A tree made of squares, dark at the trunk and pink at the top: the two smaller squares on top of "
         "each square meet with a 3, 4, 5 right-angled triangle between them.",
     .entries = {{
         {.title = "Squiris",
          .icon = "Images\\16 Squiris - icon.jpg",
          .iconDescription = "A square spiral on squared paper: a line that goes forward one square, turns "
                             "right, goes forward two, turns right, and so on, changing colour as it grows."},
         {.title = "Malvena's Squares",
          .icon = "Images\\17 Malvena Squares - icon.jpg",
          .iconDescription = "A grid of squares on a dark purple background that seems to bulge out in the "
                             "middle, as if it were drawn on a ball."},
         {.title = "Islamic Squares",
          .icon = "Images\\18 Islamic Squares - icon.jpg",
          .iconDescription = "An Islamic pattern on dark blue: orange eight-pointed stars at the corners of "
                             "a three by three grid, and a yellow star in the middle of each square."},
         {.title = "Tiling Squares",
          .icon = "Images\\19 Tiling Squares - icon.jpg",
          .iconDescription = "A floor tiled with big blue squares and small yellow squares, each small "
                             "square fitted beside a big one, with no gaps."},
         {.title = "Chomping",
          .icon = "Images\\20 Chomping - icon.jpg",
          .iconDescription =
              "A bar of chocolate, seven squares wide and five high, with some squares bitten off the top "
              "right. The square at the bottom left is green: that is the poisoned one."},
     }}},
    {.tree = "Images\\tree4.bmp",
     .treeDescription =
         "A tree made of squares, brown at the trunk and yellow at the top: the two smaller squares on top "
         "of each square lean a little more at every level, so the branches curl.",
     .entries = {{
         {.title = "Growing Squares",
          .icon = "Images\\21 Growing Squares - icon.jpg",
          .iconDescription =
              "Six squares in a row, getting bigger from one small square to a six by six square, each drawn "
              "with its grid of small squares and set up a step from the one before."},
         {.title = "Overlapping Squares",
          .icon = "Images\\22 Overlapping Squares - icon.jpg",
          .iconDescription = "Five see-through blue squares with coloured outlines, four in the corners and "
                             "one in the middle, overlapping each other."},
         {.title = "Not Quite",
          .icon = "Images\\23 Not Quite - icon.jpg",
          .iconDescription = "At the top, an eight by eight square cut into two four-sided pieces and two "
                             "triangles. Below, the same four pieces laid out as a rectangle thirteen wide "
                             "and five high, with a thin gap along its diagonal."},
         {.title = "Fibbing Spiral",
          .icon = "Images\\24 Fibbing Spiral - icon.jpg",
          .iconDescription =
              "Squares whose sides follow the Fibonacci numbers, 1, 1, 2, 3, 5, 8 and on, fitted together "
              "round and round, with a quarter circle in each square that joins into a spiral."},
         {.title = "Translating Squares",
          .icon = "Images\\25 Translating Squares - icon.jpg",
          .iconDescription = "Four coloured squares on squared paper, each moved two across and one up from "
                             "the one before, with arrows showing each move."},
     }}},
}};

// The menu switch disables only the fourth and fifth slots before enabling a menu's posters, so a
// poster window in slots 1 to 3 would stay enabled on the next menu.
constexpr bool onlyLastTwoSlotsHavePosters() {
    // Entries are indexed from 0, so e = 0, 1 and 2 are the slots 1 to 3 of a menu. An empty
    // posterWindow means that the entry has no poster, and the first name found in these slots
    // settles the answer. As the table stands, Baravelle Spirals is at index 3 of the third menu
    // and Sunflower at index 4 of the first, so the loop passes over both. Moving Sunflower up to
    // index 2 would make the result false. The bound 3 follows from the slots the menu switch
    // disables: if the switch changes, this number has to change with it.
    for (const Menu& m : kMenus)
        for (int e = 0; e < 3; ++e)
            if (!m.entries[e].posterWindow.empty())
                return false;
    // Reached when the first three slots of every menu are without a poster. The last two slots
    // are not looked at, so a menu with no poster at all passes as well, as the second, fourth and
    // fifth do here, and so would one with posters in both of its last slots.
    return true;
}
// Evaluated while compiling, so a poster put in the wrong slot stops the build instead of showing
// up as a control left enabled in the running program. This works because the table and the
// function are both constexpr; a member that cannot be built at compile time would break it. There
// is no message text, so the function's name has to tell what went wrong. When it fails, either
// move the entry to the fourth or fifth slot, which also changes its place on the menu, or make
// the menu switch disable the other slots too and then relax the check.
static_assert(onlyLastTwoSlotsHavePosters());

} // namespace

// The way to the table from other source files, as kMenus itself is in an unnamed namespace and
// cannot be named outside this one. The index into the result is the menu's number counted from 0,
// and within a menu the entries are indexed the same way: menus()[2].entries[3] is Baravelle
// Spirals. kMenuCount has to match the number of menus written above: a smaller count does not
// compile, while a larger one would leave menus at the end without a picture, titles or icons, and
// the check above would still pass.
const std::array<Menu, kMenuCount>& menus() {
    // A reference to the one table, not a copy. The table is initialised at compile time and lasts
    // as long as the program, so callers may keep references to its menus and entries, and may
    // call this even while other static objects are still being set up. It is const throughout, so
    // nothing that changes while the program runs, such as the menu now shown, can be kept in it.
    return kMenus;
}

} // namespace catalogue
