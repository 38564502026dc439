/*
 * Works out one scale for picture and figures together and centres the pair in a region. The
 * visible figures are gathered in a Box and passed to layOutPicture; x() and y() of its result
 * then place the figures point by point.
 */
#include "posters/picturelayout.h"

#include <algorithm>
#include <cmath>

using forms::Twips;

namespace posters {

namespace {

// Page twips around the figures on their white ground, and between it and the picture.
constexpr Twips kPadding = 240;
constexpr Twips kGap = 240;

} // namespace

void Box::add(Twips l, Twips t, Twips r, Twips b) {
    // The first rectangle replaces the zeros, which would otherwise pull left and top down to 0.
    if (empty) {
        *this = {l, t, r, b, false};
        return;
    }
    left = std::min(left, l), top = std::min(top, t);
    right = std::max(right, r), bottom = std::max(bottom, b);
}

// The figures' leftmost point, v = figuresLeft, lands 240 page twips times the scale inside the
// ground.
Twips PictureLayout::x(Twips v) const {
    return groundLeft + (kPadding + v - figuresLeft) * scale;
}
Twips PictureLayout::y(Twips v) const {
    return groundTop + (kPadding + v - figuresTop) * scale;
}
int PictureLayout::lineWidth() const {
    // A scale of 0.3 rounds to 0, so the floor of 1 keeps a line from losing its width.
    return std::max(1, int(std::lround(scale)));
}

Twips groundWidthFor(const Box& figures) {
    return figures.empty ? 0 : figures.width() + 2 * kPadding;
}
Twips groundHeightFor(const Box& figures) {
    return figures.empty ? 0 : figures.height() + 2 * kPadding;
}

PictureLayout layOutPicture(Twips pw, Twips ph, const Box& figures, Twips rl, Twips rt, Twips rw, Twips rh,
                            Twips roomWidth, Twips roomHeight) {
    const Twips gw = groundWidthFor(figures), gh = groundHeightFor(figures);
    // Negative, the default, means the ground's own width; 0 keeps no room and drops the gap.
    if (roomWidth < 0)
        roomWidth = gw;
    if (roomHeight < 0)
        roomHeight = gh;
    const Twips width = pw + (roomWidth > 0 ? kGap + roomWidth : 0), height = std::max(ph, roomHeight);
    PictureLayout l;
    // The smaller ratio fits both ways: ratios of 2 and 1.5 give 1.5, and the spare width is
    // halved below to centre the whole.
    l.scale = std::min(rw / width, rh / height);
    const Twips left = rl + (rw - width * l.scale) / 2, top = rt + (rh - height * l.scale) / 2;
    l.pictureLeft = left;
    l.pictureTop = top + (height - ph) * l.scale / 2;
    l.pictureWidth = pw * l.scale;
    l.pictureHeight = ph * l.scale;
    l.groundLeft = left + (pw + kGap + (roomWidth - gw) / 2) * l.scale;
    l.groundTop = top + (height - gh) * l.scale / 2;
    l.groundWidth = gw * l.scale;
    l.groundHeight = gh * l.scale;
    l.figuresLeft = figures.left;
    l.figuresTop = figures.top;
    return l;
}

} // namespace posters
