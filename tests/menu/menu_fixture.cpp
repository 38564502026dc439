#include "menu_fixture.h"

#include <QWidget>

#include "app/module1.h"
#include "platform/testing.h"

namespace fixture {

using namespace forms;

MenuView viewOf(const Form& menu) {
    MenuView v;
    v.menuno = Module1::menuno;
    for (int i = 0; i < 5; ++i)
        v.labelColours.push_back(menu.ctl("Label2", i).foreColor());
    v.tree = menu.ctl("Image3").picture().path();
    for (int e = 0; e < 5; ++e) {
        v.titles.push_back(menu.ctl("Label3", e).caption());
        v.icons.push_back(menu.ctl("Image1", e).picture().path());
        v.titleEnabled.push_back(menu.ctl("Label3", e).enabled());
        v.iconEnabled.push_back(menu.ctl("Image1", e).enabled());
    }
    return v;
}

void PrintTo(const MenuView& v, std::ostream* os) {
    *os << "{menuno " << v.menuno << ", tree " << v.tree << ", colours";
    for (Color c : v.labelColours)
        *os << ' ' << std::hex << c << std::dec;
    *os << ", entries";
    for (std::size_t e = 0; e < v.titles.size(); ++e)
        *os << " [" << v.titles[e] << (v.titleEnabled[e] ? " on" : " off") << " | " << v.icons[e]
            << (v.iconEnabled[e] ? " on" : " off") << "]";
    *os << "}";
}

Form MenuTest::openMenu(int m) {
    Module1::menuno = std::int16_t(m);
    start("intro0");
    settle();
    Form f = menu();
    // The window system drops a move to where the pointer already is, which an earlier test may
    // have left it at. Rest it on a footer first: footers have no response to the pointer.
    const Control footer = f.ctl("Label4");
    moveTo(f, QPoint(int(footer.left() / 15) + 3, int(footer.top() / 15) + 3));
    return f;
}

Form MenuTest::menu() {
    if (!isLoaded("intro0"))
        throw std::logic_error("the main menu is not loaded");
    return form("intro0");
}

QColor MenuTest::shownAt(const Form& f, QPoint at) {
    return grab(f).pixelColor(at);
}

QColor MenuTest::shownAt(const Control& c) {
    const Form f = form(c.impl().form->def->name);
    return shownAt(f, forms::testing::centreOf(c));
}

QPoint MenuTest::background(const Form& f) {
    // Below the fifth entry's title, left of its icon, above the footers.
    const QPoint p(7500 / 15, 7600 / 15);
    if (forms::testing::widgetOf(f)->childAt(p) != nullptr)
        throw std::logic_error("a control lies where the background was expected");
    return p;
}

} // namespace fixture
