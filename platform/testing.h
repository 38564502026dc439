// What tests and benchmarks reach beneath the public handles: the Qt widgets and windows that stand
// behind a window or a control, so that input can be sent through the window system's own path.
#pragma once

#include "platform/forms/internal.h"

#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

namespace forms::testing {

QWidget* widgetOf(const Form& f);
// A control's widget, made where the control has none yet (a hidden control gets its widget only
// when first shown).
QWidget* widgetOf(const Control& c);
// The widget the program has made for the control, or nullptr: what it shows, nothing made for the asking.
QWidget* madeWidgetOf(const Control& c);
QWindow* windowOf(const Form& f);
// The centre of a control, in its window's coordinates.
QPoint centreOf(const Control& c);
using forms::initToolkit;
// Drops the offscreen platform's warning about every raise() (it says nothing about the program);
// every other message goes where it went before.
void quietOffscreenWarnings();
// The focus mark of the window where it is shown, else nullptr.
QWidget* focusMarkOf(const Form& f);
// Destroys windows that were unloaded, as the event loop does once an event returns.
void flushUnloaded();
// Has the runtime tell what changed as it does while a screen reader listens (Qt on the offscreen
// platform knows of none), and, while on, hears every event a reader would get.
void listenAsAScreenReader(bool on);
// What a reader was told since the last call, in order, one line an event: "focus: NAME", "renamed:
// NAME", "checked: NAME" / "unchecked: NAME", "described: NAME", and the window's news "news shown:
// TEXT" / "news hidden". Other events (shown, moved...) are left out.
std::vector<std::string> heardSinceLast();

} // namespace forms::testing
