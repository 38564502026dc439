/*
 * Drives the windows for tests and reads back what they show. Clicks, pointer moves and key
 * presses go to a form's window through QTest and then call settle, so the caller looks only after
 * unloaded windows are flushed. The overloads taking a control find its form and centre, then hand
 * over to those taking a point. ProgramTest surrounds a test with reset toolkit state, a pack and
 * recorders that write into its own members.
 */
#include "program.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cmath>

#include "app/module1.h"
#include "platform/testing.h"

namespace fixture {

using forms::testing::centreOf;
using forms::testing::widgetOf;
using forms::testing::windowOf;

namespace {
forms::Form owning(const forms::Control& c) {
    return forms::form(c.impl().form->def->name);
}
} // namespace

void click(const forms::Form& f, QPoint at) {
    QTest::mouseClick(windowOf(f), Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

void click(const forms::Control& c) {
    const forms::Form f = owning(c);
    click(f, centreOf(c));
}

void moveTo(const forms::Form& f, QPoint at) {
    QTest::mouseMove(windowOf(f), at);
    settle();
}

void moveTo(const forms::Control& c) {
    const forms::Form f = owning(c);
    moveTo(f, centreOf(c));
}

void press(const forms::Form& f, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(windowOf(f), key, modifiers);
    settle();
}

std::string focusOf(const forms::Form& f) {
    QWidget* focused = widgetOf(f)->focusWidget();
    if (!focused)
        return "";
    for (const auto& c : f.impl().controls)
        if (c->widget == focused) {
            std::string name(c->def.name);
            // A negative index means no suffix; index 0 still gives "Name(0)".
            if (c->def.index >= 0)
                name += "(" + std::to_string(c->def.index) + ")";
            return name;
        }
    return "";
}

std::vector<std::string> tabOrder(const forms::Form& f) {
    std::vector<std::string> order{focusOf(f)};
    // With controls A, B and C the third Tab returns to A, which is not added again. The limit
    // turns a cycle that never revisits its start into a failure instead of a hang.
    for (int i = 0; i < 100; ++i) {
        press(f, Qt::Key_Tab);
        if (focusOf(f) == order.front())
            return order;
        order.push_back(focusOf(f));
    }
    ADD_FAILURE() << "Tab never came back to " << order.front();
    return order;
}

double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Larger over smaller, so argument order doesn't matter: white on black gives 1.05 / 0.05 =
    // 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void settle() {
    forms::testing::flushUnloaded();
}

bool isShown(std::string_view name) {
    if (!forms::isLoaded(name))
        return false;
    QWidget* w = widgetOf(forms::form(name));
    return w && w->isVisible();
}

std::vector<std::string> shownWindows() {
    std::vector<std::string> names;
    // Names come back in this list's order, not the order of showing; a window missing here is
    // never reported.
    for (const char* n : {"Titlefrm", "intro0", "Sunflower", "BaravelleSpirals", "Grey", "FullPicture",
                          "Help", "Audience", "Presenter"})
        if (isShown(n))
            names.emplace_back(n);
    return names;
}

QImage grab(const forms::Form& f) {
    return widgetOf(f)->grab().toImage();
}

void ProgramTest::SetUp() {
    forms::reset();
    Module1::reset();
    pack = std::make_unique<Pack>();
    forms::setShell(std::make_unique<RecordingShell>(shellCalls));
    forms::setFailureReporter([this](const std::string& m) { failures.push_back(m); });
}

void ProgramTest::TearDown() {
    forms::reset();
    // The shell and the reporter refer to this fixture's vectors, so both must go before the
    // fixture does.
    forms::setShell(nullptr);
    forms::setFailureReporter(nullptr);
    pack.reset();
}

void ProgramTest::startProgram() {
    forms::start("Titlefrm");
    settle();
}

void expectPictureRefused(const std::string& path, const std::string& says) {
    try {
        forms::loadPicture(path);
        // Reached only when no exception came.
        ADD_FAILURE() << path << " loaded";
    } catch (const forms::Failure& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find(shownPath(path)), std::string::npos) << m;
        EXPECT_NE(m.find(says), std::string::npos) << path << ": " << m;
    }
}

} // namespace fixture
