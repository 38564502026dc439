// What the poster pages publish of the lesson for the views that follow it (the audience's and the
// presenter's): which poster is on show, which of its pages, where its picture is and which figures
// it shows. The pages set it as they change; nothing here reaches into a page.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms.h"

namespace posters {

struct PosterPage;

// A figure's line, or a shape's outline (x1, y1 its top left corner, x2, y2 its bottom right), in
// the page's twips.
struct Figure {
    bool line = true;
    forms::Twips x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    forms::Color color = 0;
};

struct Lesson {
    std::string poster;                   // the poster page's window name; "" on the title window and menu
    std::string caption;                  // its caption ("Baravelle Spirals")
    std::string_view picture;             // the poster's picture in its largest form (the medium file)
    std::string_view description;         // what the picture shows, for a screen reader
    int page = -1;                        // the question page shown, from 0; -1 the picture view
    int lastPage = 0;                     // its last question page
    std::string heading;                  // "Questions 3" on a question page
    std::array<std::string, 6> questions; // the page's six texts as it shows them ("" empty)
    // The poster's picture on the page now, in the page's client area, twips.
    forms::Twips pictureLeft = 0, pictureTop = 0, pictureWidth = 0, pictureHeight = 0;
    std::vector<Figure> figures; // the diagram figures the page shows
    int changes = 0;             // counts every change published
};

// The lesson as last published.
const Lesson& lesson();
// Called after every change; one observer, an empty one stops it.
void followLesson(std::function<void()> observer);

// The poster page `me` as it is now; the page calls it after every step. Published only while a view
// follows the lesson (followLesson): without one, a page step publishes nothing.
void publishLesson(const forms::Form& me, const PosterPage& page);
// No poster on show: the page has gone back to the main menu.
void publishNoPoster();

} // namespace posters
