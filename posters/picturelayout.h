// A picture with the diagram figures beside it on their white ground, the whole fitted into a region
// of the screen and the figures at the picture's scale: the full-screen picture and the audience's
// window both lay a poster's picture out so.
#pragma once

#include "platform/forms.h"

namespace posters {

// The smallest rectangle that holds all that is added to it; empty until something is.
struct Box {
    forms::Twips left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    void add(forms::Twips l, forms::Twips t, forms::Twips r, forms::Twips b);
    forms::Twips width() const { return right - left; }
    forms::Twips height() const { return bottom - top; }
};

// Where the picture and the figures' ground go, and where a figure's page point lands.
struct PictureLayout {
    double scale = 1;
    forms::Twips pictureLeft = 0, pictureTop = 0, pictureWidth = 0, pictureHeight = 0;
    // The figures' ground, in window twips (nothing where there are no figures).
    forms::Twips groundLeft = 0, groundTop = 0, groundWidth = 0, groundHeight = 0;
    forms::Twips figuresLeft = 0, figuresTop = 0; // the figures' corner on the page
    // A figure's page coordinate in the window, and the width of its lines.
    forms::Twips x(forms::Twips v) const;
    forms::Twips y(forms::Twips v) const;
    int lineWidth() const;
};

// The ground's width and height for `figures` on the page (0 where there are none).
forms::Twips groundWidthFor(const Box& figures);
forms::Twips groundHeightFor(const Box& figures);

// A picture of `pictureWidth` by `pictureHeight` page twips with `figures` beside it, fitted into the
// region and centred there. The room kept beside the picture is `roomWidth` by `roomHeight` where they
// are given (at least the ground's own size), the ground centred across it.
PictureLayout layOutPicture(forms::Twips pictureWidth, forms::Twips pictureHeight, const Box& figures,
                            forms::Twips regionLeft, forms::Twips regionTop, forms::Twips regionWidth,
                            forms::Twips regionHeight, forms::Twips roomWidth = -1,
                            forms::Twips roomHeight = -1);

} // namespace posters
