// The presenter view: with a projector beside the laptop, the audience's window shows the lesson large
// on the projector while the presenter's window beside the viewer's windows on the laptop shows what
// comes next, the answers and the time. Both follow the lesson through what the poster pages publish
// (posters/lesson.h); the pointer over the poster's picture shows as a dot on the audience's picture,
// and draws there with Ctrl held or in pen mode.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/help.h"

namespace present {

// A place on the poster's picture, from 0 to 1 across and down.
struct Point {
    double u = 0, v = 0;
};
struct Segment {
    Point from, to;
};

enum class Blank { None, Black, White };

struct Presenting {
    Blank blank = Blank::None;
    bool frozen = false;      // the audience's window stays as it is while the teacher looks ahead
    bool pen = false;         // the left button held over the picture draws
    bool diagram = false;     // the worksheet's diagram of the page in place of the poster, where it has one
    std::string missing;      // why the diagram D asked for cannot be shown (the loader's message)
    std::optional<Point> dot; // the pointer over the picture
    std::vector<Segment> strokes; // what the teacher drew on this page
    std::optional<Point> drawing; // the end of the stroke being drawn
    std::string poster;           // the poster and page the strokes belong to
    int page = -1;
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
};

const Presenting& presenting();

// Registers the audience's and the presenter's windows, shows them as the program starts, and lets
// them follow the lesson, the pointer and the presenter's keys. Before the program runs.
void begin();
// Ends following (for tests, before the runtime is reset).
void stop();

// What the presenter's window says where the answers' working does not fit beside them.
inline constexpr std::string_view kWorkingInNotes = "(The rest is in the teachers' notes.)";

// The presenter's keys, as the help and the README show them.
extern const help::WindowKeys kPresenterKeys;

// For the windows: the pointer at `at` on the picture (none: off it), drawing or not.
void pointAt(std::optional<Point> at, bool draw);
// The presenter's keys; true where the key was one of them.
bool presenterKey(int keyCode, int shift);

} // namespace present
