// The marks both windows of the presenter view draw over the lesson's picture: the pointer's dot and
// the strokes, each window at its own picture's place and size.
#include <algorithm>
#include <cstddef>

#include "present/windows.h"

using namespace forms;

namespace present {

void placeMarks(Form& me, const Place& picture, Twips dotSize, int ink, bool newStrokesOnly, int& made,
                int& placed) {
    const Presenting& p = presenting();
    const auto x = [&](double u) { return picture.left + u * picture.width; };
    const auto y = [&](double v) { return picture.top + v * picture.height; };
    Control dot = me.ctl("Dot");
    if (p.dot) {
        dot.setLeft(x(p.dot->u) - dotSize / 2);
        dot.setTop(y(p.dot->v) - dotSize / 2);
        dot.setWidth(dotSize);
        dot.setHeight(dotSize);
    }
    dot.setVisible(p.dot.has_value());
    // Strokes are only added to, or cleared: on a move only those added since are placed.
    const int before = placed;
    const bool adding = newStrokesOnly && std::size_t(before) <= p.strokes.size();
    int n = adding ? before : 0;
    for (auto s = p.strokes.begin() + n; s != p.strokes.end(); ++s) {
        if (n >= made) {
            me.loadElement("Stroke", n);
            made = n + 1;
        }
        Control line = me.ctl("Stroke", n++);
        if (ink > 0)
            line.setBorderWidth(ink);
        line.setX1(x(s->from.u));
        line.setY1(y(s->from.v));
        line.setX2(x(s->to.u));
        line.setY2(y(s->to.v));
        line.setVisible(true);
    }
    placed = n;
    for (int i = n; i < (newStrokesOnly ? std::max(n, before) : made); ++i)
        me.ctl("Stroke", i).setVisible(false);
}

} // namespace present
