// The main menu under test: opening it on a given menu, reading back what it shows, and pointing at
// places of it that the user would.
#pragma once

#include <QColor>
#include <QPoint>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "program.h"

namespace fixture {

// What the menu switch leaves on the window, read back from its controls.
struct MenuView {
    std::int16_t menuno = 0;
    std::vector<forms::Color> labelColours; // Label2(0) to Label2(4)
    std::string tree;
    std::vector<std::string> titles, icons;
    std::vector<bool> titleEnabled, iconEnabled;
    bool operator==(const MenuView&) const = default;
};
MenuView viewOf(const forms::Form& menu);
void PrintTo(const MenuView& v, std::ostream* os);

class MenuTest : public ProgramTest {
protected:
    // Loads and shows the main menu afresh on menu m, as a poster page's return does, with the
    // pointer resting on a footer.
    forms::Form openMenu(int m);
    // The main menu, which must be loaded (form() alone would load it).
    static forms::Form menu();
    // The colour on screen at a point of the window, or at a control's centre.
    static QColor shownAt(const forms::Form& f, QPoint at);
    static QColor shownAt(const forms::Control& c);
    // A point of the client area where no control lies.
    static QPoint background(const forms::Form& f);
};

} // namespace fixture
