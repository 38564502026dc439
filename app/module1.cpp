/*
 * Holds the numbers the windows share and gives a content window its common look. The steps in
 * setupform run in order, and a failing one does not stop those after it.
 */
#include "app/module1.h"

namespace Module1 {

using namespace forms;

std::int16_t menuno = 0;
std::int16_t questno = 0;
std::int16_t deskhidden = 0;

namespace {
constexpr Color kContentBack = rgb(49, 135, 214);
} // namespace

void setupform(Form& window) {
    window.setBackColor(kContentBack);
    window.setIcon(form("Titlefrm").icon());
    // Size comes before position, since centring uses the new width and height: on a screen 10800
    // high the top is 5400 - 4500 = 900. Restoring the pointer is a separate step, so a failed
    // placement cannot leave it changed.
    skipFailingSteps({
        [] { questno = 0; },
        // A window without the control skips its step, as before, without a failure thrown and caught.
        [&] {
            if (window.hasControl("Picture1"))
                window.ctl("Picture1").setBackColor(kContentBack);
        },
        [&] {
            if (window.isArray("Label3"))
                window.ctl("Label3", 0).setCaption("Menu");
        },
        [&] { window.setWidth(kContentWidth); },
        [&] { window.setHeight(kContentHeight); },
        [&] { window.setScaleMode(1); },
        [] { Screen::setMousePointer(11); },
        [&] { window.setTop(Screen::height() / 2 - window.height() / 2); },
        [&] { window.setLeft(Screen::width() / 2 - window.width() / 2); },
        [] { Screen::setMousePointer(0); },
    });
}

void reset() {
    menuno = 0;
    questno = 0;
    deskhidden = 0;
}

} // namespace Module1
