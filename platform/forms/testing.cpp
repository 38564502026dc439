#include "platform/testing.h"

// Standard library
#include <cstdio>

// Qt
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
QWidget* madeWidgetOf(const Control& c) {
    return c.impl().widget;
}
QWindow* windowOf(const Form& f) {
    QWidget* w = f.impl().widget;
    if (!w)
        return nullptr;
    w->winId();
    return w->windowHandle();
}
QPoint centreOf(const Control& c) {
    QWidget* w = c.impl().ensureWidget();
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

void listenAsAScreenReader(bool on) {
    listenForTests = on;
}

void flushUnloaded() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace forms::testing
