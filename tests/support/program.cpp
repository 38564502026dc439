#include "program.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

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
    for (const char* n : {"Titlefrm", "intro0", "Sunflower", "BaravelleSpirals", "Grey"})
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
    forms::setShell(nullptr);
    forms::setFailureReporter(nullptr);
    pack.reset();
}

void ProgramTest::startProgram() {
    forms::start("Titlefrm");
    settle();
}

} // namespace fixture
