// The teachers' answers to the questions of the two poster pages, beside the questions themselves:
// the presenter window shows them for the page on show, and the asset generator writes them into the
// teachers' notes. Standard library only, so that both can use it.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace posters {

struct Answer {
    int page = 0;                           // the question page, from 0
    std::array<int, 2> questions{-1, -1};   // the question labels it answers (`Label7(n)`); -1 none
    std::string_view title;                 // what the notes head it with, after the question's
                                            // number; "" is the plain "Answer." under the question
    std::string_view text;                  // "" where the answer is its points alone
    std::array<std::string_view, 4> points; // further points, each a line of its own; "" ends them
    bool readings = false;                  // the points are readings of the question, each right,
                                            // kept with the answer on one page of paper
};

extern const std::array<Answer, 7> kSunflowerAnswers;
extern const std::array<Answer, 11> kBaravelleAnswers;

// The answers of the poster page of that window name ("Sunflower", "BaravelleSpirals"); none for any
// other.
std::span<const Answer> answersOf(std::string_view poster);

// The answer to question label `label` of page `page`; none where the table has no such answer.
const Answer* answerTo(std::span<const Answer> answers, int page, int label);

} // namespace posters
