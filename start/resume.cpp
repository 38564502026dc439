/*
 * Carries the lesson's state across a restart as one line of text. capture reads it from the
 * global variables and the loaded windows, format spells it out, parse turns it back into a State
 * or refuses it, and restore rebuilds the windows from it. parse also checks the fields against
 * each other, so that restore gets a known window name and numbers in range. restore does part of
 * its work by clicking the viewer's own controls, so their indexes and captions matter here.
 */
#include "start/resume.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "app/module1.h"
#include "app/titlefrm.h"
#include "platform/forms.h"

namespace resume {

namespace {

constexpr std::array<std::string_view, 4> kWindows{"Titlefrm", "intro0", "Sunflower", "BaravelleSpirals"};
constexpr std::array<std::string_view, 2> kPosters{"Sunflower", "BaravelleSpirals"};

bool isPoster(std::string_view w) {
    return w == kPosters[0] || w == kPosters[1];
}

// Digits alone, as format() writes them: from_chars would take "-0" for 0.
std::optional<int> number(std::string_view text, int most) {
    // At most two digits and no leading zero: "7" and "15" pass, "07" and "123" do not. Each value
    // thus has one spelling, and the conversion below cannot overflow, so its result goes
    // unchecked.
    if (text.empty() || text.size() > 2 || (text.size() > 1 && text[0] == '0') ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    if (n > most)
        return std::nullopt;
    return n;
}

bool shown(std::string_view window) {
    return forms::isLoaded(window) && forms::form(window).state() == forms::State::Shown;
}

} // namespace

std::string format(const State& s) {
    return "1 " + s.window + " " + std::to_string(s.menuno) + " " + std::to_string(s.questno) + " " +
           (s.questions ? "1" : "0") + " " + (s.deskhidden ? "1" : "0");
}

std::optional<State> parse(std::string_view text) {
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        fields.push_back(text.substr(0, blank));
        if (blank == std::string_view::npos)
            break;
        // Without the check that follows, six good fields and a trailing blank would leave the
        // loop as six fields and pass.
        text.remove_prefix(blank + 1);
        if (text.empty())
            return std::nullopt; // a blank at the end
    }
    // Two blanks in a row make an empty field, which fails either this count or the checks of the
    // fields below.
    if (fields.size() != 6 || fields[0] != "1")
        return std::nullopt;
    State s;
    bool known = false;
    for (std::string_view w : kWindows)
        known = known || fields[1] == w;
    const auto menuno = number(fields[2], 5), questno = number(fields[3], 15);
    const auto questions = number(fields[4], 1), deskhidden = number(fields[5], 1);
    if (!known || !menuno || !questno || !questions || !deskhidden)
        return std::nullopt;
    s.window = std::string(fields[1]);
    s.menuno = *menuno;
    s.questno = *questno;
    s.questions = *questions == 1;
    s.deskhidden = *deskhidden == 1;
    // Only a poster page has question pages.
    if (!isPoster(s.window) && (s.questions || s.questno != 0))
        return std::nullopt;
    if (isPoster(s.window) && !s.questions && s.questno != 0)
        return std::nullopt;
    return s;
}

State capture() {
    State s;
    s.menuno = Module1::menuno;
    s.deskhidden = Module1::deskhidden == 1;
    // The content window shown: a poster page, else the main menu, else the title window (which stays
    // loaded, hidden, behind a poster page).
    for (std::string_view w : {kPosters[0], kPosters[1], std::string_view("intro0")})
        if (shown(w)) {
            s.window = std::string(w);
            break;
        }
    if (isPoster(s.window)) {
        // The view is read from the control's caption, which is "Show Questions" while the
        // questions are hidden. If that caption changes, this test has to change with it.
        s.questions = forms::form(s.window).ctl("Label3", 1).caption() != "Show Questions";
        s.questno = s.questions ? std::clamp<int>(Module1::questno, 0, 15) : 0;
    }
    return s;
}

void restore(const State& s) {
    Module1::menuno = std::int16_t(s.menuno);
    if (s.deskhidden) {
        // The main menu's Load checks "Hide Desktop" itself, which shows the backdrop.
        Module1::deskhidden = 1;
        if (s.window != "intro0")
            forms::show("Grey");
    }
    if (s.window == "Titlefrm" && s.menuno > 0)
        titlefrm::askToExit();
    forms::show(s.window);
    if (isPoster(s.window) && s.questions) {
        forms::click(s.window, "Label3", 1); // "Show Questions"
        // Pages are turned by clicks, so a questno of 2 takes two. The loop ends early once
        // Label3(2) is no longer visible.
        for (int page = 0; page < s.questno && forms::form(s.window).ctl("Label3", 2).visible(); ++page)
            forms::click(s.window, "Label3", 2); // "Next Questions"
    }
}

} // namespace resume
