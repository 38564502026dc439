// The lesson's state handed from a viewer to the same viewer started afresh, where its zoom has to
// change (Qt's scale factor is fixed for the life of a process): the window shown, the menu, the
// question page, the question view and "Hide Desktop". It travels in POSTERS_RESUME, the program's
// own variable, as six fields: "1 BaravelleSpirals 3 2 1 0" (the format's number, the window,
// menuno, questno, the question view, deskhidden). Anything else in it is ignored: the program then
// starts as ever, on the title window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace resume {

struct State {
    std::string window = "Titlefrm"; // Titlefrm, intro0, Sunflower or BaravelleSpirals
    int menuno = 0;                  // 0 to 5; on Titlefrm above 0 it confirms the end ("Cancel")
    int questno = 0;                 // 0 to 15
    bool questions = false;          // a poster page's question view
    bool deskhidden = false;
    bool operator==(const State&) const = default;
};

std::string format(const State& s);
// None for anything that is not exactly what format() writes.
std::optional<State> parse(std::string_view text);

// The state of the running windows.
State capture();
// Shows the windows as the state has them: run as the program's start, in place of the title window.
void restore(const State& s);

} // namespace resume
