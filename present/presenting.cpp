#include "present/presenting.h"

#include <cmath>

#include "posters/lesson.h"
#include "present/windows.h"

using namespace forms;

namespace present {

namespace {

Presenting g_presenting;

// The marks shown in both windows follow each change; the audience's, not while it is frozen. The
// strokes of both were placed in full when the lesson was last shown (a frozen view is shown in full
// again as it thaws): since then they have only been added to, or cleared just before this.
void showMarks() {
    if (isLoaded("Audience") && !g_presenting.frozen) {
        Form audience = form("Audience");
        showMarksToAudience(audience, true);
    }
    if (isLoaded("Presenter")) {
        Form presenter = form("Presenter");
        showMarksToPresenter(presenter, true);
    }
}

void showLesson() {
    if (isLoaded("Audience")) {
        Form audience = form("Audience");
        if (g_presenting.frozen)
            showBlankToAudience(audience); // the one change a frozen view takes
        else
            showLessonToAudience(audience);
    }
    if (isLoaded("Presenter")) {
        Form presenter = form("Presenter");
        showLessonToPresenter(presenter);
    }
}

// A new page (or poster) starts without marks.
void lessonChanged() {
    const posters::Lesson& l = posters::lesson();
    if (l.poster != g_presenting.poster || l.page != g_presenting.page) {
        g_presenting.poster = l.poster;
        g_presenting.page = l.page;
        g_presenting.strokes.clear();
        g_presenting.drawing.reset();
        g_presenting.dot.reset();
        g_presenting.diagram = false;
        g_presenting.missing.clear();
    }
    showLesson();
}

// The pointer over the poster's picture, on the page or in the presenter's window.
void pointerMoved(const PointerMove& m) {
    const posters::Lesson& l = posters::lesson();
    std::optional<Point> at;
    if (m.inside && !l.poster.empty() && m.window == l.poster && l.pictureWidth > 0 && l.pictureHeight > 0) {
        const double u = (m.x - l.pictureLeft) / l.pictureWidth, v = (m.y - l.pictureTop) / l.pictureHeight;
        if (u >= 0 && u <= 1 && v >= 0 && v <= 1)
            at = Point{u, v};
    } else if (m.inside && m.window == "Presenter") {
        at = onPresentersPicture(m.x, m.y);
    } else if (m.window != l.poster && m.window != "Presenter") {
        return; // another window: the dot stays where it was
    }
    pointAt(at, m.ctrl || (g_presenting.pen && m.button));
}

const help::KeyRow kKeyRows[] = {
    {"B, \".\"", "presenting: the class's screen black (a remote's blank key); again to show it"},
    {"W", "presenting: the class's screen white; again to show it"},
    {"F", "presenting: freezes the class's screen; again to show the page as it is now"},
    {"Ctrl (held)", "presenting: the pointer over the poster draws on the class's picture"},
    {"P", "presenting: pen mode, the pointer draws while the left button is held"},
    {"C", "presenting: clears the drawing (a new page clears it too)"},
    {"D", "presenting: the worksheet's diagram of the page in place of the poster; again the poster"},
};

} // namespace

const help::WindowKeys kPresenterKeys{"presenter's view", kKeyRows};

const Presenting& presenting() {
    return g_presenting;
}

void pointAt(std::optional<Point> at, bool draw) {
    Presenting& p = g_presenting;
    const bool moved = at.has_value() != p.dot.has_value() ||
                       (at && (std::abs(at->u - p.dot->u) > 1e-6 || std::abs(at->v - p.dot->v) > 1e-6));
    p.dot = at;
    if (draw && at) {
        if (p.drawing)
            p.strokes.push_back({*p.drawing, *at});
        p.drawing = at;
    } else {
        p.drawing.reset();
    }
    if (moved)
        showMarks();
}

bool presenterKey(int keyCode, int shift) {
    if (shift & (kCtrlMask | kAltMask))
        return false;
    Presenting& p = g_presenting;
    const auto blank = [&](Blank b) { p.blank = p.blank == b ? Blank::None : b; };
    switch (keyCode) {
    case key::letter('b'):
    case key::Period:
    case key::Decimal:
        blank(Blank::Black);
        break;
    case key::letter('w'):
        blank(Blank::White);
        break;
    case key::letter('f'):
        p.frozen = !p.frozen;
        break;
    case key::letter('p'):
        p.pen = !p.pen;
        p.drawing.reset();
        break;
    case key::letter('d'):
        p.diagram = !p.diagram;
        p.missing.clear();
        p.strokes.clear();
        p.drawing.reset();
        break;
    case key::letter('c'):
        p.strokes.clear();
        p.drawing.reset();
        showMarks();
        return true;
    default:
        return false;
    }
    showLesson();
    return true;
}

void begin() {
    g_presenting = {};
    registerForm(audienceForm);
    registerForm(presenterForm);
    alsoShowAtStart("Audience");
    alsoShowAtStart("Presenter");
    posters::publishNoPoster(); // the program starts on the title window
    posters::followLesson(lessonChanged);
    observePointer(pointerMoved);
    observeKeys(presenterKey);
    help::alsoEverywhere(kKeyRows);
}

void stop() {
    posters::followLesson(nullptr);
    observePointer(nullptr);
    observeKeys(nullptr);
    help::alsoEverywhere({});
    g_presenting = {};
}

} // namespace present

namespace present {

void diagramMissing(std::string picture) {
    g_presenting.diagram = false;
    g_presenting.missing = std::move(picture);
}

} // namespace present
