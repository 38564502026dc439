/*
 * Holds the question texts of two posters as constant tables, one row for each question page and
 * one text for each of the six question labels. The row is chosen by `questno`, counted from 0,
 * and the place within the row is the index of `Label7`. Each label has its own box, so moving a
 * text within its row also moves it on the window and changes the room it has.
 */
#include "posters/questions.h"

namespace posters {

// Given this table, `captionPage` with `questno` 2 writes the heading "Questions 3" and puts "Look
// at four adjacent squares..." into Label7(0). The row count is tied to the page's `lastPage`,
// which should be 3 for these four rows: with a higher value "Next Questions" would lead past the
// table, where only the heading changes and the old texts stay. A new row also needs the 4 raised,
// or the table does not compile.
constexpr std::array<PageTexts, 4> kSunflowerPages{{
    {"", "", "How many squares are there in each ring?", "", "", ""},
    {"", "Examine just one ring of squares.", "Each square does one complete rotation in each ring.",
     "What is the angle of rotation of each square?", "Where is the centre of rotation for each square?", ""},
    {"Look at four adjacent squares in one ring and the spaces between them.",
     "Calculate the external angle between 2 squares.",
     "Calculate all of the angles in one of the arrowheads (the white quadrilaterals between the squares).",
     "", "Find out all you can about the angles between the squares and the arrowheads.", ""},
    {"", "", "What other word is used to describe an arrowhead?", "", "", ""},
}};

// Every run of blanks below is part of the text and is drawn as it stands.
constexpr std::array<PageTexts, 6> kBaravellePages{{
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
}};

} // namespace posters
