/*
 * Keeps one snapshot of the lesson and tells one observer whenever it is replaced. A publish call
 * fills a fresh Lesson, for a poster page from its controls, swaps it in and then notifies, so the
 * observer finds the new state through lesson().
 */
#include "posters/lesson.h"

#include <algorithm>

#include "app/module1.h"
#include "posters/posterpage.h"

using namespace forms;

namespace posters {

namespace {

Lesson g_lesson;
std::function<void()> g_observer;

void changed() {
    ++g_lesson.changes;
    if (g_observer)
        g_observer();
}

} // namespace

const Lesson& lesson() {
    return g_lesson;
}

void followLesson(std::function<void()> observer) {
    g_observer = std::move(observer);
}

void publishLesson(const Form& me, const PosterPage& page) {
    // Read only by the views that follow the lesson: without one a page step does no more than before.
    if (!g_observer)
        return;
    Lesson l;
    l.poster = std::string(page.name);
    l.caption = std::string(page.caption);
    l.picture = page.mediumPicture;
    l.lastPage = page.lastPage;
    // questno is 0 both in the picture view and on the first question page, so the button's
    // caption decides; the text must match kShowQuestions in posterpage.cpp.
    const bool questions = me.ctl("Label3", 1).caption() != "Show Questions";
    l.page = questions ? Module1::questno : -1;
    if (questions) {
        l.heading = me.ctl("Label6").caption();
        for (int i = 0; i < 6; ++i)
            l.questions[std::size_t(i)] = me.ctl("Label7", i).caption();
    }
    const Control picture = me.ctl("Image1", 0);
    l.pictureLeft = picture.left();
    l.pictureTop = picture.top();
    l.pictureWidth = picture.width();
    l.pictureHeight = picture.height();
    for (const ControlDef& d : page.controls) {
        if (d.kind == Kind::Image && d.name == "Image1")
            l.description = d.description;
        if (d.kind != Kind::Line && d.kind != Kind::Shape)
            continue;
        const Control c = me.ctl(d.name, d.index);
        if (!c.visible())
            continue;
        if (d.kind == Kind::Line)
            l.figures.push_back({true, c.x1(), c.y1(), c.x2(), c.y2(), c.borderColor()});
        else
            l.figures.push_back(
                {false, c.left(), c.top(), c.left() + c.width(), c.top() + c.height(), c.borderColor()});
    }
    // The fresh Lesson starts at 0; copying the old count before the swap lets changed() go on
    // from it, say from 4 to 5.
    l.changes = g_lesson.changes;
    g_lesson = std::move(l);
    changed();
}

// Runs without an observer too, so no earlier poster stays behind in g_lesson.
void publishNoPoster() {
    Lesson l;
    l.changes = g_lesson.changes;
    g_lesson = std::move(l);
    changed();
}

} // namespace posters
