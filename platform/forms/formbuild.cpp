// Building a window from its definition: its controls in definition order, its geometry and frame,
// its icon and cursor, and the handlers its events reach.
#include "internal.h"

// Standard library
#include <algorithm>
#include <cassert>
#include <cmath>

// Qt
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

// Project
#include "platform/desktop/x11.h"
#include "widgets.h"

namespace forms {

namespace {

// The frame that a fixed single border draws when the window manager has not told us its own:
// 45 twips at the sides and bottom and 300 at the top (3 and 20 pixels).
QMargins defaultFrame(const FormDef& def) {
    if (def.borderStyle == BorderStyle::None)
        return {};
    return {3, 20, 3, 3};
}

} // namespace

bool onWayland() {
    return qGuiApp && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool bareOnWayland(const FormDef& def) {
    if (!onWayland() || def.borderStyle == BorderStyle::None)
        return false;
    // Qt decides as a window is first mapped whether it draws the decoration: it is taken to,
    // unless told not to (a compositor's own decoration is asked only for a framed window).
    const bool qtDecorates = qEnvironmentVariableIsEmpty("QT_WAYLAND_DISABLE_WINDOWDECORATION");
    return qtDecorates && !(def.controlBox && def.minButton && def.maxButton);
}

QIcon iconOf(const Picture& p) {
    QIcon icon;
    if (!p.isNone())
        for (const QImage& img : p.data()->images())
            icon.addPixmap(QPixmap::fromImage(img));
    return icon;
}

// The index is compared first: most controls differ in it from the one looked for, at no cost.
ControlImpl* FormImpl::find(std::string_view name, int index) const {
    for (const auto& c : controls)
        if (c->def.index == index && c->def.name == name)
            return c.get();
    return nullptr;
}

bool FormImpl::hasArray(std::string_view name) const {
    return std::any_of(controls.begin(), controls.end(),
                       [&](const auto& c) { return c->def.index >= 0 && c->def.name == name; });
}

ControlImpl& FormImpl::lookup(std::string_view name, std::optional<int> index) const {
    // An index exactly where the name is an array.
    if (ControlImpl* c = find(name, index.value_or(-1)); c && index.has_value() == (c->def.index >= 0))
        return *c;
    // Not found: which of the ways to miss a control it was.
    const bool array = hasArray(name);
    const std::string where = "window \"" + std::string(def->name) + "\"";
    if (!array && !find(name, -1))
        throw Failure("The " + where + " has no control named \"" + std::string(name) + "\"");
    if (index && !array)
        throw Failure("\"" + std::string(name) + "\" on the " + where + " is not a control array");
    if (!index && array)
        throw Failure("\"" + std::string(name) + "\" on the " + where +
                      " is a control array: an index is needed");
    throw Failure("The control array \"" + std::string(name) + "\" on the " + where + " has no element " +
                  std::to_string(*index));
}

QWidget* FormImpl::containerWidget(std::string_view container) {
    if (container.empty())
        return widget;
    ControlImpl* frame = find(container, -1);
    assert(frame && frame->def.kind == Kind::Frame &&
           "a container must be a Frame defined before its controls");
    return frame->ensureWidget();
}

QPoint FormImpl::originOf(std::string_view container) {
    if (container.empty())
        return {};
    ControlImpl* frame = find(container, -1);
    assert(frame && frame->def.kind == Kind::Frame);
    if (frame->widget)
        return frame->widget->mapTo(widget, QPoint(0, 0));
    return originOf(frame->def.container) + frame->pixelRect().topLeft();
}

ControlImpl& FormImpl::createControl(const ControlDef& d) {
    auto owned = std::make_unique<ControlImpl>();
    ControlImpl& c = *owned;
    c.form = this;
    c.def = d;
    c.caption = std::string(d.caption);
    c.foreColor = d.foreColor;
    c.backColor = d.backColor;
    c.borderColor = d.borderColor;
    c.borderWidth = std::max(1, d.borderWidth);
    c.backStyle = d.backStyle;
    c.alignment = d.alignment;
    c.borderStyle = d.borderStyle;
    c.visible = d.visible;
    c.enabled = d.enabled;
    c.autoSize = d.autoSize;
    c.value = d.value;
    c.left = d.left;
    c.top = d.top;
    c.width = d.width;
    c.height = d.height;
    c.x1 = d.x1;
    c.y1 = d.y1;
    c.x2 = d.x2;
    c.y2 = d.y2;
    c.font = d.font;
    controls.push_back(std::move(owned));
    return c;
}

void FormImpl::stackInPlace(ControlImpl& c) {
    QWidget* parent = c.widget->parentWidget();
    auto at = std::find(stacking.begin(), stacking.end(), &c);
    assert(at != stacking.end());
    for (auto it = std::next(at); it != stacking.end(); ++it)
        if (QWidget* w = (*it)->widget; w && w->parentWidget() == parent) {
            c.widget->stackUnder(w);
            return;
        }
    c.widget->raise();
    // The focus mark stays in front of the controls around it.
    if (focusMark && focusMark->parentWidget() == parent && focusMark->isVisible())
        focusMark->raise();
}

void FormImpl::build() {
    caption = std::string(def->caption);
    backColor = def->backColor;
    mousePointer = def->mousePointer;
    // The frame the window system draws, known before the first window is shown where it tells. The
    // question goes out now and its answer is read once the controls are made.
    auto& rt = Runtime::get();
    std::unique_ptr<FrameQuestion> frameQuestion;
    if (!rt.frameAsked && def->borderStyle != BorderStyle::None) {
        rt.frameAsked = true;
        frameQuestion = std::make_unique<FrameQuestion>(*def);
    }
    left = def->left;
    top = def->top;

    widget = new FormWidget(this);
    Qt::WindowFlags flags = Qt::Window;
    const bool bare = bareOnWayland(*def);
    if (def->borderStyle == BorderStyle::None || def->fullScreen || bare) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (def->controlBox)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (def->controlBox && def->minButton)
            flags |= Qt::WindowMinimizeButtonHint;
        if (def->controlBox && def->maxButton)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (def->staysBehind)
        flags |= Qt::WindowStaysOnBottomHint | Qt::WindowDoesNotAcceptFocus;
    if (def->audience || def->takesNoFocus) {
        flags |= Qt::WindowDoesNotAcceptFocus;
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    widget->setWindowFlags(flags);
    widget->setWindowTitle(qs(caption));
    widget->setFont(qFont(def->font, def->font));
    widget->setEnabled(def->enabled);
    programIconPending = windowIconPending = def->useProgramIcon;

    watchInput(widget);
    if (def->timerInterval > 0) {
        auto* timer = new QTimer(widget);
        QObject::connect(timer, &QTimer::timeout, widget, [this] { raiseEvent("", -1, Event::Timer); });
        timer->start(def->timerInterval);
    }
    // Stacked in definition order, each one behind those before it: the first is in front. The controls
    // shown get their widget as the window is first shown (a window loaded and never shown needs
    // none), any other once something needs it.
    building = true;
    controls.reserve(def->controls.size());
    stacking.reserve(def->controls.size());
    for (const ControlDef& d : def->controls)
        stacking.insert(stacking.begin(), &createControl(d));
    for (const auto& c : controls)
        c->fitToContent();
    building = false;
    // The first window's widgets are made while the window system answers.
    if (frameQuestion) {
        makeShownWidgets();
        rt.seenFrame = frameQuestion->answer();
    }
    const QMargins f = bare                                                    ? QMargins()
                       : rt.seenFrame && def->borderStyle != BorderStyle::None ? *rt.seenFrame
                                                                               : defaultFrame(*def);
    frame = f;
    width = def->clientWidth + (f.left() + f.right()) * kTwipsPerPixel;
    height = def->clientHeight + (f.top() + f.bottom()) * kTwipsPerPixel;
    tabOrderChanged();
    applyGeometry();
    applyCursor();
}

void FormImpl::makeShownWidgets() {
    if (std::exchange(widgetsMade, true) || !widget)
        return;
    building = true;
    for (std::size_t k = 0; k < controls.size(); ++k)
        if (controls[k]->visible)
            controls[k]->ensureWidget();
    building = false;
    tabOrderChanged();
}

void FormImpl::applyGeometry() {
    if (!widget)
        return;
    const QMargins m = def->borderStyle == BorderStyle::None ? QMargins() : frame;
    const int w = std::max(1, px(width) - m.left() - m.right());
    const int h = std::max(1, px(height) - m.top() - m.bottom());
    if (def->maximized || def->fullScreen) {
        if (QScreen* s = screenOf(*def)) {
            if (def->audience)
                widget->setScreen(s);
            widget->setGeometry(s->geometry());
        }
        return;
    }
    if (def->borderStyle == BorderStyle::FixedSingle)
        widget->setFixedSize(w, h);
    else
        widget->resize(w, h);
    // A window's position is that of its frame, from the top left corner of the screen in use.
    widget->move(screenOrigin() + QPoint(px(left), px(top)));
}

void FormImpl::updateFrame(const QMargins& actual) {
    if (frameKnown && actual == frame)
        return;
    frameKnown = true;
    Runtime::get().seenFrame = actual;
    if (actual == frame)
        return;
    // The definition fixes the client area, unless code set the outer size. A window that code
    // centred on the screen for the frame assumed stays centred with the real one (kwin tells its
    // frame only once the window is framed).
    const bool centredX = std::abs(left - (Screen::width() - width) / 2) < 1;
    const bool centredY = std::abs(top - (Screen::height() - height) / 2) < 1;
    if (!outerWidthSet)
        width = def->clientWidth + (actual.left() + actual.right()) * kTwipsPerPixel;
    if (!outerHeightSet)
        height = def->clientHeight + (actual.top() + actual.bottom()) * kTwipsPerPixel;
    if (centredX)
        left = (Screen::width() - width) / 2;
    if (centredY)
        top = (Screen::height() - height) / 2;
    frame = actual;
    applyGeometry();
}

const HandlerDef* FormImpl::handlerFor(std::string_view control, Event event) const {
    for (const HandlerDef& h : def->handlers)
        if (h.control == control && h.event == event)
            return &h;
    return nullptr;
}

bool FormImpl::minimisable() const {
    return def->borderStyle != BorderStyle::None && def->controlBox && def->minButton;
}

const Picture& FormImpl::currentIcon() {
    if (std::exchange(programIconPending, false))
        icon = programIcon();
    return icon;
}

void FormImpl::afterPaint() {
    if (!windowIconPending || windowIconQueued || !widget)
        return;
    windowIconQueued = true;
    QMetaObject::invokeMethod(
        widget,
        [w = widget] {
            FormImpl* f = w->form;
            if (std::exchange(f->windowIconPending, false))
                w->setWindowIcon(iconOf(f->currentIcon()));
        },
        Qt::QueuedConnection);
}

void FormImpl::applyCursor() {
    if (!widget)
        return;
    if (mousePointer == 99 && !mouseIcon.isNone()) {
        const PictureData& d = *mouseIcon.data();
        // The hot spot as the file gives it, in the pixmap's own pixels: the window system takes the
        // cursor's image and hot spot as they are, so a twin's is twice its 1x picture's (Qt's X11
        // cursor does not scale a logical hot spot by the pixmap's ratio).
        widget->setCursor(QCursor(QPixmap::fromImage(d.image()), d.hotSpot.x(), d.hotSpot.y()));
    } else {
        widget->setCursor(Qt::ArrowCursor);
    }
}

void FormImpl::callHandler(std::string_view control, int index, Event event) {
    if (state == State::Unloaded)
        return;
    if (const HandlerDef* h = handlerFor(control, event)) {
        Form self = wrap(this);
        h->fn(self, index);
    }
}

void FormImpl::raiseEvent(std::string_view control, int index, Event event) {
    fromToolkit([&] { callHandler(control, index, event); });
}

} // namespace forms
