/*
 * Gives tests a way behind the public form and control handles: to the Qt widgets, to the
 * announcements an accessibility client would get, and to the event loop. Listening is switched on
 * first; from then on `hear` and a focus connection both append lines to the shared `g_heard`,
 * which `heardSinceLast` empties as it returns them. The message filter is separate and passes on
 * what it does not drop.
 */
#include "platform/testing.h"

// Standard library
#include <cstdio>

// Standard library
#include <utility>

// Qt
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>

// Project
#include "widgets.h"

namespace forms::testing {

QWidget* widgetOf(const Form& f) {
    return f.impl().widget;
}
QWidget* widgetOf(const Control& c) {
    return c.impl().ensureWidget();
}
// Reads the pointer as it stands, without `ensureWidget`, so that asking does not itself bring a
// widget about.
QWidget* madeWidgetOf(const Control& c) {
    return c.impl().widget;
}
QWindow* windowOf(const Form& f) {
    QWidget* w = f.impl().widget;
    if (!w)
        return nullptr;
    // Asking for the id forces the native window into being; before that `windowHandle` can be
    // null.
    w->winId();
    return w->windowHandle();
}
QPoint centreOf(const Control& c) {
    QWidget* w = c.impl().ensureWidget();
    // In the window's coordinates, not the screen's: a 100 by 20 control placed at (10, 30)
    // directly in its window gives (59, 39).
    return w->mapTo(w->window(), w->rect().center());
}

QWidget* focusMarkOf(const Form& f) {
    QWidget* mark = f.impl().focusMark;
    return mark && mark->isVisible() ? mark : nullptr;
}

namespace {
QtMessageHandler previousHandler = nullptr;
void dropOffscreenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

void quietOffscreenWarnings() {
    previousHandler = qInstallMessageHandler(dropOffscreenWarnings);
}

namespace {
std::vector<std::string> g_heard;

void hear(QAccessibleEvent* event) {
    QAccessibleInterface* i = event->accessibleInterface();
    if (!i)
        return;
    const std::string name = i->text(QAccessible::Name).toStdString();
    const bool news = i->role() == QAccessible::Notification;
    switch (event->type()) {
    case QAccessible::Focus:
        g_heard.push_back("focus: " + name);
        break;
    case QAccessible::NameChanged:
        g_heard.push_back("renamed: " + name);
        break;
    case QAccessible::DescriptionChanged:
        g_heard.push_back("described: " + name);
        break;
    case QAccessible::StateChanged:
        // `changedStates` tells only that the check mark changed; its new value comes from the
        // interface's state.
        if (static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked)
            g_heard.push_back((i->state().checked ? "checked: " : "unchecked: ") + name);
        break;
    case QAccessible::ObjectShow:
        if (news)
            g_heard.push_back("news shown: " + name);
        break;
    case QAccessible::ObjectHide:
        if (news)
            g_heard.push_back("news hidden");
        break;
    default:
        break;
    }
}

QMetaObject::Connection g_focusWatch;
} // namespace

// Qt tells a reader of the focus itself, as its focus moves (not on the offscreen platform, which has
// no reader): heard here at that moment.
void listenAsAScreenReader(bool on) {
    listenForTests = on;
    g_heard.clear();
    heardForTests = on ? hear : nullptr;
    // Dropped before any new connection, so that switching on twice does not record each focus
    // move twice.
    QObject::disconnect(g_focusWatch);
    if (on)
        g_focusWatch = QObject::connect(qApp, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
            if (QAccessibleInterface* i = now ? QAccessible::queryAccessibleInterface(now) : nullptr)
                g_heard.push_back("focus: " + i->text(QAccessible::Name).toStdString());
        });
}

std::vector<std::string> heardSinceLast() {
    return std::exchange(g_heard, {});
}

void flushUnloaded() {
    // Handling one event may queue another, hence more than one pass.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace forms::testing
