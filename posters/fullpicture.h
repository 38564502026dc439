// The poster's picture alone on the whole screen, on black, for a room to see: from the largest file
// of the page's picture, with the diagram figures the page shows beside it, to the same scale. The
// page stays as it is underneath; F11, Shift+F5, Escape or a click go back to it.
#pragma once

#include "platform/forms.h"

namespace posters {

struct PosterPage;

// Shows the full-screen picture of `page`, whose window is `me`.
void showFullPicture(forms::Form& me, const PosterPage& page);

} // namespace posters

extern const forms::FormDef fullPictureForm;
