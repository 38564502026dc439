// A test fixture that runs the real windows on Qt's offscreen platform: a fresh pack as the working
// directory, a recording desktop shell, failures captured instead of shown, and input sent through
// the window system's own path (hit testing included).
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

#include <memory>
#include <string>
#include <vector>

#include "pack.h"
#include "platform/forms.h"

namespace fixture {

struct ShellCall {
    std::uintptr_t owner;
    std::string target;
    bool operator==(const ShellCall&) const = default;
};

class RecordingShell : public forms::Shell {
public:
    explicit RecordingShell(std::vector<ShellCall>& calls) : m_calls(calls) {}
    bool open(std::uintptr_t owner, std::string_view target) override {
        m_calls.push_back({owner, std::string(target)});
        return true;
    }

private:
    std::vector<ShellCall>& m_calls;
};

// Input through the window system.
void click(const forms::Control& c);
void click(const forms::Form& f, QPoint at);
void moveTo(const forms::Control& c);
void moveTo(const forms::Form& f, QPoint at);
// A key pressed and released on the window, through the window system.
void press(const forms::Form& f, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The control that has the window's keyboard focus, as "Name" or "Name(index)"; "" for none.
std::string focusOf(const forms::Form& f);
// The Tab order of the window, read by pressing Tab from its focused control until it comes round.
std::vector<std::string> tabOrder(const forms::Form& f);
// The contrast ratio of two colours, from their relative luminance (1 to 21).
double contrast(const QColor& a, const QColor& b);
// Lets unloaded windows go, as the event loop does after each event.
void settle();
// Whether the window is loaded and on screen.
bool isShown(std::string_view name);
// What the window shows, its client area, in logical pixels.
QImage grab(const forms::Form& f);
// The names of the windows that are on screen.
std::vector<std::string> shownWindows();
// Loading the picture fails, and the message names it and says `says`.
void expectPictureRefused(const std::string& path, const std::string& says);

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the program on the title window, as the toolkit does.
    void startProgram();

    std::unique_ptr<Pack> pack;
    std::vector<ShellCall> shellCalls;
    std::vector<std::string> failures;
};

} // namespace fixture
