// Writes the place and size of every control of every window the visit shows, on Qt's offscreen
// platform, as lines to compare between two builds (Linux and Windows): the title window, each of
// the five menus with the pointer over each of its controls in turn (the hints), and every question
// page of both poster pages. Run in a pack's folder:
//   rects_probe > linux.txt            (Linux build)
//   wine64 rects_probe.exe > win.txt   (Windows build, beside posters.exe and its fonts/)
// A line: window, control(index), visible, then left top width height in twips, then the widget's
// geometry in pixels.
#include <cstdio>
#include <string>

#include <QApplication>
#include <QTest>

#include "platform/testing.h"
#include "start/allwindows.h"

namespace {

forms::Control handle(std::string_view window, const forms::ControlImpl& c) {
    const forms::Form f = forms::form(window);
    return f.isArray(c.def.name) ? f.ctl(c.def.name, c.def.index) : f.ctl(c.def.name);
}

void dump(const char* state, std::string_view window) {
    forms::Form f = forms::form(window);
    for (const auto& c : f.impl().controls) {
        QRect g;
        if (QWidget* w = forms::testing::madeWidgetOf(handle(window, *c)))
            g = w->geometry();
        std::printf("%s %.*s %.*s(%d) %d %.0f %.0f %.0f %.0f  %d,%d %dx%d  \"%s\"\n", state,
                    int(window.size()), window.data(), int(c->def.name.size()), c->def.name.data(),
                    c->def.index, int(c->visible), c->left, c->top, c->width, c->height, g.x(), g.y(),
                    g.width(), g.height(), c->caption.c_str());
    }
}

forms::ControlImpl* byCaption(std::string_view window, std::string_view caption) {
    for (const auto& c : forms::form(window).impl().controls) {
        if (c->visible && c->caption == caption)
            return c.get();
    }
    return nullptr;
}

bool click(std::string_view window, std::string_view caption) {
    forms::ControlImpl* c = byCaption(window, caption);
    if (!c)
        return false;
    QTest::mouseClick(forms::testing::windowOf(forms::form(window)), Qt::LeftButton, {},
                      forms::testing::centreOf(handle(window, *c)));
    forms::testing::flushUnloaded();
    QApplication::processEvents();
    return true;
}

void pages(std::string_view window) {
    forms::show(window);
    QApplication::processEvents();
    dump("picture", window);
    if (!click(window, "Show Questions"))
        return;
    for (int page = 1; page < 20; ++page) {
        dump(("questions" + std::to_string(page)).c_str(), window);
        if (!click(window, "Next Questions"))
            break;
    }
}

} // namespace

int main(int argc, char** argv) {
    forms::testing::quietOffscreenWarnings();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    forms::initToolkit();
    registerAllWindows();

    forms::show("Titlefrm");
    QApplication::processEvents();
    dump("title", "Titlefrm");
    click("Titlefrm", "OK");
    for (int menu = 1; menu <= 5; ++menu) {
        const std::string name = "Menu " + std::to_string(menu);
        click("intro0", name);
        dump(name.c_str(), "intro0");
        // Over each control in turn: the hints it shows.
        QWindow* window = forms::testing::windowOf(forms::form("intro0"));
        for (const auto& c : forms::form("intro0").impl().controls) {
            if (!c->visible || !forms::testing::madeWidgetOf(handle("intro0", *c)))
                continue;
            QTest::mouseMove(window, forms::testing::centreOf(handle("intro0", *c)));
            QApplication::processEvents();
            const std::string over =
                name + "/over:" + std::string(c->def.name) + "(" + std::to_string(c->def.index) + ")";
            dump(over.c_str(), "intro0");
        }
    }
    pages("Sunflower");
    pages("BaravelleSpirals");
    std::fflush(stdout);
    return 0;
}
