// Windows and controls: building them from definitions, their properties, the lifecycle, events,
// failures and the end of the program.
#include "internal.h"

// Standard library
#include <algorithm>
#include <cassert>
#include <cmath>
#include <iostream>

// Qt
#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

// Project
#include "widgets.h"
#include "x11.h"

namespace forms {

namespace {

// Thrown into code that keeps going after the program ended; the edge of the event drops it.
struct Ended {};

// The frame that a fixed single border draws when the window manager has not told us its own:
// 45 twips at the sides and bottom and 300 at the top (3 and 20 pixels).
QMargins defaultFrame(const FormDef& def) {
    if (def.borderStyle == BorderStyle::None)
        return {};
    return {3, 20, 3, 3};
}

std::string describe(std::string_view name, int index) {
    std::string s(name);
    if (index >= 0)
        s += "(" + std::to_string(index) + ")";
    return s;
}

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QIcon iconOf(const Picture& p) {
    QIcon icon;
    if (!p.isNone())
        for (const QImage& img : p.data()->images)
            icon.addPixmap(QPixmap::fromImage(img));
    return icon;
}

// The text the user is shown for what an event threw; empty where the program had already ended.
std::string failureText(const std::exception_ptr& thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const Ended&) {
        return {};
    } catch (const Failure& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("Unexpected failure: ") + e.what();
    } catch (...) {
        return "Unexpected failure";
    }
}

// Compares and assigns: true where the value changed, so that the caller schedules a repaint.
template <class T> bool change(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

// A place or size of a window or a control, in twips: its geometry follows only where it changed.
template <class Impl> void setPlace(Impl& impl, Twips Impl::*field, Twips value) {
    if (change(impl.*field, value))
        impl.applyGeometry();
}

// The screen's pointer back to the default, whatever was set over it.
void restoreScreenPointer() {
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

// ---------------------------------------------------------------- guarded forms

void skipFailingSteps(std::initializer_list<std::function<void()>> steps) {
    for (const auto& step : steps) {
        try {
            step();
        } catch (const Failure&) {
            // skipped: the property stays as it was
        }
    }
}

void withFailureHandler(const std::function<void()>& body, const std::function<void()>& handler) {
    try {
        body();
    } catch (const Failure&) {
        handler();
    }
}

// ---------------------------------------------------------------- the runtime

Runtime& Runtime::get() {
    static Runtime rt;
    return rt;
}

FormImpl& Runtime::formFor(std::string_view name) {
    if (hasEnded)
        throw Ended{};
    if (auto it = forms.find(name); it != forms.end())
        return *it->second;
    auto d = defs.find(name);
    if (d == defs.end())
        throw Failure("The program has no window named \"" + std::string(name) + "\"");
    auto owned = std::make_unique<FormImpl>();
    FormImpl& f = *owned;
    f.def = d->second;
    forms.emplace(std::string(name), std::move(owned));
    f.build();
    f.state = State::Loaded;
    if (f.def->load) {
        Form self = FormImpl::wrap(&f);
        f.def->load(self);
    }
    return f;
}

void Runtime::unload(FormImpl& f) {
    if (f.state == State::Unloaded)
        return;
    f.state = State::Unloaded;
    if (f.widget)
        f.widget->hide();
    auto it = std::find_if(forms.begin(), forms.end(), [&](const auto& kv) { return kv.second.get() == &f; });
    if (it != forms.end()) {
        dying.push_back(std::move(it->second));
        forms.erase(it);
    }
    scheduleCleanup();
}

void Runtime::scheduleCleanup() {
    if (!QCoreApplication::instance())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        auto& rt = Runtime::get();
        if (rt.depth > 0) {
            rt.scheduleCleanup();
            return;
        }
        auto gone = std::move(rt.dying);
        rt.dying.clear();
        for (auto& f : gone)
            delete f->widget.data();
    });
}

void Runtime::finish(int exitStatus) {
    if (hasEnded)
        return;
    hasEnded = true;
    status = exitStatus;
    std::vector<FormImpl*> all;
    for (auto& [name, f] : forms)
        all.push_back(f.get());
    for (FormImpl* f : all)
        unload(*f);
    restoreScreenPointer();
    if (looping)
        QCoreApplication::exit(exitStatus);
}

void Runtime::fail(const std::string& message) {
    if (hasEnded)
        return;
    std::cerr << "posters: " << message << std::endl;
    for (auto& [name, f] : forms)
        if (f->widget)
            f->widget->hide();
    restoreScreenPointer();
    // The message box runs an event loop of its own: counted as an event, so that windows unloaded
    // by the failing handler are not destroyed under it meanwhile.
    ++depth;
    if (reporter)
        reporter(message);
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, QStringLiteral("Poster viewer"), QString::fromStdString(message));
    --depth;
    finish(1);
}

void fromToolkit(const std::function<void()>& fn) {
    auto& rt = Runtime::get();
    if (rt.hasEnded)
        return;
    ++rt.depth;
    std::exception_ptr thrown;
    try {
        fn();
    } catch (...) {
        thrown = std::current_exception();
    }
    --rt.depth;
    if (rt.depth > 0) {
        // Qt delivered this event while our own code runs: the first failure waits for the outer edge.
        if (thrown && !rt.pending)
            rt.pending = thrown;
        return;
    }
    // What the event changed of the Tab order, once for the whole event.
    for (auto& [name, f] : rt.forms)
        f->settleTabOrder();
    // A failure of this event's own code comes before one that a nested event kept.
    if (!thrown)
        thrown = rt.pending;
    rt.pending = nullptr;
    if (!thrown)
        return;
    const std::string message = failureText(thrown);
    if (!message.empty())
        rt.fail(message);
}

void dispatch(const std::function<void()>& fn) {
    fromToolkit(fn);
}

// ---------------------------------------------------------------- building a window

ControlImpl* FormImpl::find(std::string_view name, int index) const {
    for (const auto& c : controls)
        if (c->def.name == name && c->def.index == index)
            return c.get();
    return nullptr;
}

bool FormImpl::hasArray(std::string_view name) const {
    return std::any_of(controls.begin(), controls.end(),
                       [&](const auto& c) { return c->def.name == name && c->def.index >= 0; });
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
    if (def->borderStyle == BorderStyle::None) {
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
    widget->setWindowFlags(flags);
    widget->setWindowTitle(qs(caption));
    widget->setFont(qFont(def->font, def->font));
    widget->setEnabled(def->enabled);
    programIconPending = windowIconPending = def->useProgramIcon;

    watchInput(widget);
    // Stacked in definition order, each one behind those before it: the first is in front. Only the
    // controls shown get their widget now.
    building = true;
    controls.reserve(def->controls.size());
    stacking.reserve(def->controls.size());
    for (const ControlDef& d : def->controls)
        stacking.insert(stacking.begin(), &createControl(d));
    for (const auto& c : controls) {
        if (c->visible)
            c->ensureWidget();
        c->fitToContent();
    }
    building = false;
    if (frameQuestion)
        rt.seenFrame = frameQuestion->answer();
    const QMargins f =
        rt.seenFrame && def->borderStyle != BorderStyle::None ? *rt.seenFrame : defaultFrame(*def);
    frame = f;
    width = def->clientWidth + (f.left() + f.right()) * kTwipsPerPixel;
    height = def->clientHeight + (f.top() + f.bottom()) * kTwipsPerPixel;
    tabOrderChanged();
    applyGeometry();
    applyCursor();
}

void FormImpl::applyGeometry() {
    if (!widget)
        return;
    const QMargins m = def->borderStyle == BorderStyle::None ? QMargins() : frame;
    const int w = std::max(1, px(width) - m.left() - m.right());
    const int h = std::max(1, px(height) - m.top() - m.bottom());
    if (def->maximized) {
        if (QScreen* s = QGuiApplication::primaryScreen())
            widget->setGeometry(s->geometry());
        return;
    }
    if (def->borderStyle == BorderStyle::FixedSingle)
        widget->setFixedSize(w, h);
    else
        widget->resize(w, h);
    // A window's position is that of its frame.
    widget->move(px(left), px(top));
}

void FormImpl::updateFrame(const QMargins& actual) {
    if (frameKnown && actual == frame)
        return;
    frameKnown = true;
    Runtime::get().seenFrame = actual;
    if (actual == frame)
        return;
    // The definition fixes the client area, unless code set the outer size.
    if (!outerWidthSet)
        width = def->clientWidth + (actual.left() + actual.right()) * kTwipsPerPixel;
    if (!outerHeightSet)
        height = def->clientHeight + (actual.top() + actual.bottom()) * kTwipsPerPixel;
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
        // The hot spot in logical pixels, as the pixmap (of the picture's pixel ratio) is measured.
        widget->setCursor(QCursor(QPixmap::fromImage(d.image), mouseIcon.hotSpotX(), mouseIcon.hotSpotY()));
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

// ---------------------------------------------------------------- controls

QWidget* ControlImpl::ensureWidget() {
    if (widget)
        return widget;
    QWidget* parent = form->containerWidget(def.container);
    if (!parent)
        return nullptr; // the window's own widget is gone: it was unloaded
    // A control's font is its definition's for its whole life. Qt draws check boxes and buttons in
    // their widget's font; the runtime's own drawing sets it on the painter.
    switch (def.kind) {
    case Kind::CheckBox:
        widget = new CheckWidget(this, parent);
        widget->setFont(qFont(font, form->def->font));
        break;
    case Kind::CommandButton:
        widget = new ButtonWidget(this, parent);
        widget->setFont(qFont(font, form->def->font));
        break;
    default:
        widget = new ControlWidget(this, parent);
        break;
    }
    form->watchInput(widget);
    form->stackInPlace(*this);
    const Qt::FocusPolicy policy = form->focusPolicyOf(*this);
    widget->setFocusPolicy(policy);
    settleSize();
    applyLook();
    applyGeometry();
    widget->setVisible(visible);
    if (policy != Qt::NoFocus)
        form->tabOrderChanged();
    return widget;
}

QRect ControlImpl::pixelRect() {
    settleSize();
    if (def.kind == Kind::Line) {
        const int l = std::min(px(x1), px(x2)), t = std::min(px(y1), px(y2));
        return {l, t, std::abs(px(x2) - px(x1)) + 1, std::abs(px(y2) - px(y1)) + 1};
    }
    return {px(left), px(top), std::max(0, px(width)), std::max(0, px(height))};
}

void ControlImpl::applyGeometry() {
    if (widget)
        widget->setGeometry(pixelRect());
}

void ControlImpl::applyLook() {
    if (!widget)
        return;
    widget->setEnabled(enabled);
    if (auto* check = qobject_cast<QCheckBox*>(widget.data())) {
        QPalette pal = check->palette();
        pal.setColor(QPalette::Window, toQColor(backColor));
        pal.setColor(QPalette::WindowText, toQColor(foreColor));
        check->setPalette(pal);
        // A button fills with its Button role unless told otherwise; a check box shows its BackColor.
        check->setBackgroundRole(QPalette::Window);
        check->setAutoFillBackground(true);
        check->setText(text());
        check->setChecked(value != 0);
        // A box to the right of its caption.
        check->setLayoutDirection(alignment == 1 ? Qt::RightToLeft : Qt::LeftToRight);
    } else if (auto* button = qobject_cast<QPushButton*>(widget.data())) {
        QPalette pal = button->palette();
        pal.setColor(QPalette::Button, toQColor(backColor));
        button->setPalette(pal);
        button->setText(text());
    }
    widget->update();
}

void ControlImpl::settleSize() {
    if (sizePending)
        fitNow();
}

void ControlImpl::fitToContent() {
    // Laying the text out is the costly part: a hidden label's size waits until it is read.
    if (def.kind == Kind::Label && autoSize && !widget) {
        sizePending = true;
        return;
    }
    fitNow();
}

void ControlImpl::fitNow() {
    sizePending = false;
    const int border = borderStyle == 1 ? 2 : 0;
    if (def.kind == Kind::Label && autoSize) {
        const QFontMetrics fm(qFont(font, form->def->font));
        const QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text());
        width = (r.width() + border) * kTwipsPerPixel;
        height = (std::max(r.height(), fm.height()) + border) * kTwipsPerPixel;
    } else if ((def.kind == Kind::Image || (def.kind == Kind::PictureBox && autoSize)) && !picture.isNone()) {
        width = (picture.pixelWidth() + border) * kTwipsPerPixel;
        height = (picture.pixelHeight() + border) * kTwipsPerPixel;
    } else {
        return;
    }
    applyGeometry();
}

std::string_view Control::name() const {
    return m_impl->def.name;
}
int Control::index() const {
    return m_impl->def.index;
}
Kind Control::kind() const {
    return m_impl->def.kind;
}
std::string Control::caption() const {
    return m_impl->caption;
}
Color Control::foreColor() const {
    return m_impl->foreColor;
}
Color Control::backColor() const {
    return m_impl->backColor;
}
int Control::backStyle() const {
    return m_impl->backStyle;
}
bool Control::visible() const {
    return m_impl->visible;
}
bool Control::enabled() const {
    return m_impl->enabled;
}
Twips Control::left() const {
    return m_impl->left;
}
Twips Control::top() const {
    return m_impl->top;
}
Twips Control::width() const {
    m_impl->settleSize();
    return m_impl->width;
}
Twips Control::height() const {
    m_impl->settleSize();
    return m_impl->height;
}
Twips Control::x1() const {
    return m_impl->x1;
}
Twips Control::y1() const {
    return m_impl->y1;
}
Twips Control::x2() const {
    return m_impl->x2;
}
Twips Control::y2() const {
    return m_impl->y2;
}
Picture Control::picture() const {
    return m_impl->picture;
}
int Control::value() const {
    return m_impl->value;
}
int Control::alignment() const {
    return m_impl->alignment;
}
int Control::borderStyle() const {
    return m_impl->borderStyle;
}
Font Control::font() const {
    return m_impl->font;
}
bool Control::autoSize() const {
    return m_impl->autoSize;
}

void Control::setCaption(std::string_view text) {
    if (!change(m_impl->caption, std::string(text)))
        return;
    m_impl->applyLook();
    m_impl->fitToContent();
}

void Control::setForeColor(Color c) {
    if (change(m_impl->foreColor, c))
        m_impl->applyLook();
}

void Control::setBackColor(Color c) {
    if (change(m_impl->backColor, c))
        m_impl->applyLook();
}

void Control::setBackStyle(int style) {
    if (change(m_impl->backStyle, style) && m_impl->widget)
        m_impl->widget->update();
}

void Control::setVisible(bool on) {
    ControlImpl& c = *m_impl;
    if (!change(c.visible, on))
        return;
    if (!c.widget) {
        if (on)
            c.ensureWidget();
        return;
    }
    if (!on)
        c.form->beforeFocusMoves(c.widget);
    c.widget->setVisible(on);
}

void Control::setEnabled(bool on) {
    if (!change(m_impl->enabled, on))
        return;
    if (!on && m_impl->widget)
        m_impl->form->beforeFocusMoves(m_impl->widget);
    m_impl->applyLook();
}

void Control::setLeft(Twips v) {
    setPlace(*m_impl, &ControlImpl::left, v);
}

void Control::setTop(Twips v) {
    setPlace(*m_impl, &ControlImpl::top, v);
}

void Control::setWidth(Twips v) {
    m_impl->settleSize(); // the other dimension as AutoSize made it
    setPlace(*m_impl, &ControlImpl::width, v);
}

void Control::setHeight(Twips v) {
    m_impl->settleSize();
    setPlace(*m_impl, &ControlImpl::height, v);
}

void Control::setPicture(const Picture& p) {
    ControlImpl& c = *m_impl;
    if (c.def.kind != Kind::Image && c.def.kind != Kind::PictureBox)
        throw Failure("\"" + describe(c.def.name, c.def.index) + "\" cannot show a picture");
    c.picture = p;
    c.fitToContent();
    if (c.widget)
        c.widget->update();
}

void Control::setValue(int v) {
    ControlImpl& c = *m_impl;
    if (c.def.kind != Kind::CheckBox)
        throw Failure("\"" + describe(c.def.name, c.def.index) + "\" has no Value");
    if (v != 0 && v != 1)
        throw Failure("A check box's Value is 0 or 1, not " + std::to_string(v));
    if (c.value == v)
        return;
    c.value = v;
    if (auto* check = qobject_cast<QCheckBox*>(c.widget.data())) {
        const QSignalBlocker block(check);
        check->setChecked(v != 0);
    }
    // A new value set from code raises Click, inside the code that set it.
    c.form->callHandler(c.def.name, c.def.index, Event::Click);
}

void Control::zOrder(int position) {
    auto& stacking = m_impl->form->stacking;
    stacking.erase(std::find(stacking.begin(), stacking.end(), m_impl));
    stacking.insert(position == 0 ? stacking.end() : stacking.begin(), m_impl);
    if (!m_impl->widget)
        return;
    if (position == 0)
        m_impl->widget->raise();
    else
        m_impl->widget->lower();
}

// ---------------------------------------------------------------- windows

std::string_view Form::name() const {
    return m_impl->def->name;
}
State Form::state() const {
    return m_impl->state;
}

void Form::show() {
    FormImpl& f = *m_impl;
    if (f.state == State::Unloaded)
        throw Failure("The window \"" + std::string(f.def->name) + "\" is no longer loaded");
    f.state = State::Shown;
    FormWidget* w = f.widget;
    // A window already on screen stays where it is (the user may have moved it).
    if (!w->isVisible())
        f.applyGeometry();
    const bool firstMap = !w->isVisible() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide);
    prepareNativeWindow(*w, *f.def, firstMap);
    const WId native = nativeWindowOf(*w);
    f.applyTabOrder(); // reading order from where Load put the controls
    if (f.def->maximized)
        w->showMaximized();
    else
        w->show();
    // Where Qt made the native window afresh as it mapped it (a change of flags that it cannot make
    // on a window that exists), our hints went with the old one: they go on the new one. Written
    // again on the same window, they would only make the window manager decorate it a second time
    // while it maps it.
    if (nativeWindowOf(*w) != native)
        prepareNativeWindow(*w, *f.def, false);
    if (!f.def->staysBehind) {
        w->raise();
        w->activateWindow();
        if (!f.def->focus.empty())
            if (ControlImpl* c = f.find(f.def->focus, -1))
                c->ensureWidget()->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void Form::unload() {
    Runtime::get().unload(*m_impl);
}

Control Form::ctl(std::string_view name) const {
    return Control(&m_impl->lookup(name, std::nullopt));
}
Control Form::ctl(std::string_view name, int index) const {
    return Control(&m_impl->lookup(name, index));
}
bool Form::hasControl(std::string_view name) const {
    return m_impl->hasArray(name) || m_impl->find(name, -1);
}
bool Form::isArray(std::string_view name) const {
    return m_impl->hasArray(name);
}

void Form::loadElement(std::string_view name, int index) {
    FormImpl& f = *m_impl;
    if (index < 0 || index > 32767)
        throw Failure("A control array index is between 0 and 32767, not " + std::to_string(index));
    ControlImpl& first = f.lookup(name, 0);
    if (f.find(name, index))
        throw Failure("The control array element \"" + describe(name, index) + "\" is already loaded");
    ControlDef d = first.def;
    d.index = index;
    // Every current value of element 0, but its own definition row, and no widget until it is shown.
    auto owned = std::make_unique<ControlImpl>(first);
    ControlImpl& c = *owned;
    c.def = d;
    c.widget = nullptr;
    c.visible = false;
    // Stacked directly in front of the frontmost element of its array.
    auto frontmost = std::find_if(f.stacking.rbegin(), f.stacking.rend(),
                                  [&](const ControlImpl* other) { return other->def.name == name; });
    assert(frontmost != f.stacking.rend());
    f.stacking.insert(frontmost.base(), &c);
    f.controls.push_back(std::move(owned));
}

std::string Form::caption() const {
    return m_impl->caption;
}
void Form::setCaption(std::string_view text) {
    if (change(m_impl->caption, std::string(text)) && m_impl->widget)
        m_impl->widget->setWindowTitle(qs(text));
}
Color Form::backColor() const {
    return m_impl->backColor;
}
void Form::setBackColor(Color c) {
    if (change(m_impl->backColor, c) && m_impl->widget)
        m_impl->widget->update();
}
bool Form::enabled() const {
    return m_impl->def->enabled;
}
Picture Form::icon() const {
    return m_impl->currentIcon();
}
void Form::setIcon(const Picture& p) {
    m_impl->programIconPending = false;
    const bool waiting = std::exchange(m_impl->windowIconPending, false);
    if ((change(m_impl->icon, p) || waiting) && m_impl->widget)
        m_impl->widget->setWindowIcon(iconOf(p));
}
Twips Form::left() const {
    return m_impl->left;
}
Twips Form::top() const {
    return m_impl->top;
}
Twips Form::width() const {
    return m_impl->width;
}
Twips Form::height() const {
    return m_impl->height;
}
void Form::setLeft(Twips v) {
    setPlace(*m_impl, &FormImpl::left, v);
}
void Form::setTop(Twips v) {
    setPlace(*m_impl, &FormImpl::top, v);
}
void Form::setWidth(Twips v) {
    m_impl->outerWidthSet = true;
    setPlace(*m_impl, &FormImpl::width, v);
}
void Form::setHeight(Twips v) {
    m_impl->outerHeightSet = true;
    setPlace(*m_impl, &FormImpl::height, v);
}
Twips Form::clientWidth() const {
    return m_impl->widget ? m_impl->widget->width() * kTwipsPerPixel : 0;
}
Twips Form::clientHeight() const {
    return m_impl->widget ? m_impl->widget->height() * kTwipsPerPixel : 0;
}
int Form::scaleMode() const {
    return m_impl->scaleMode;
}
void Form::setScaleMode(int mode) {
    if (mode != 1)
        throw Failure("Only the twip scale (ScaleMode 1) is supported, not " + std::to_string(mode));
    m_impl->scaleMode = mode;
}
int Form::mousePointer() const {
    return m_impl->mousePointer;
}
void Form::setMousePointer(int p) {
    if (change(m_impl->mousePointer, p))
        m_impl->applyCursor();
}
Picture Form::mouseIcon() const {
    return m_impl->mouseIcon;
}
void Form::setMouseIcon(const Picture& p) {
    if (change(m_impl->mouseIcon, p))
        m_impl->applyCursor();
}
std::uintptr_t Form::hWnd() const {
    return m_impl->widget ? std::uintptr_t(m_impl->widget->winId()) : 0;
}

// ---------------------------------------------------------------- the program

void registerForm(const FormDef& def) {
    Runtime::get().defs[std::string(def.name)] = &def;
}

Form form(std::string_view name) {
    return FormImpl::wrap(&Runtime::get().formFor(name));
}

bool isLoaded(std::string_view name) {
    return Runtime::get().forms.contains(name);
}

void show(std::string_view name) {
    form(name).show();
}

void end() {
    Runtime::get().finish(0);
}

Twips Screen::width() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() * kTwipsPerPixel : 0;
}
Twips Screen::height() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() * kTwipsPerPixel : 0;
}
int Screen::mousePointer() {
    return Runtime::get().screenPointer;
}
void Screen::setMousePointer(int p) {
    auto& rt = Runtime::get();
    rt.screenPointer = p;
    restoreScreenPointer();
    if (p == 11)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void setShell(std::unique_ptr<Shell> s) {
    Runtime::get().shell = std::move(s);
}
Shell& shell() {
    auto& rt = Runtime::get();
    if (!rt.shell)
        rt.shell = std::make_unique<DesktopShell>();
    return *rt.shell;
}
void shellOpen(const Form& owner, std::string_view target) {
    // The windows go on whatever comes of it: the desktop shell tells the user what it cannot open.
    shell().open(owner.hWnd(), target);
}

void setFailureReporter(FailureReporter r) {
    Runtime::get().reporter = std::move(r);
}

void start(std::string_view startForm) {
    rememberWorkingFolder();
    dispatch([&] { show(startForm); });
}

bool ended() {
    return Runtime::get().hasEnded;
}
int exitStatus() {
    return Runtime::get().status;
}

void reset() {
    auto& rt = Runtime::get();
    for (auto& [name, f] : rt.forms)
        rt.dying.push_back(std::move(f));
    rt.forms.clear();
    for (auto& f : rt.dying)
        delete f->widget.data();
    rt.dying.clear();
    rt.hasEnded = false;
    rt.status = 0;
    rt.pending = nullptr;
    rt.screenPointer = 0;
    rt.keyboardCue = false;
    rt.seenFrame.reset();
    rt.frameAsked = false;
    restoreScreenPointer();
    forgetWorkingFolder();
}

namespace {

// The desktop session ending (a logout through the session manager) asks the application to quit:
// the program ends as end() does, whatever window is open.
class SessionEnd : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != QCoreApplication::instance() || e->type() != QEvent::Quit)
            return false;
        fromToolkit([] { end(); });
        return true;
    }
};

} // namespace

void endWithTheSession() {
    const QString sessionEnd = QStringLiteral("posters-session-end");
    if (auto* app = QCoreApplication::instance(); app && !app->findChild<QObject*>(sessionEnd)) {
        auto* filter = new SessionEnd(app);
        filter->setObjectName(sessionEnd);
        app->installEventFilter(filter);
    }
}

void initToolkit() {
    installAccessibility();
    // The definitions' fonts, by metric-compatible families where the originals are not installed.
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")});
    // Tahoma's bold captions fill their boxes: Liberation Sans keeps them on one line where the wider
    // DejaVu Sans wraps "Previous Questions" inside its button.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

int run(int& argc, char** argv, std::string_view startForm) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("posters"));
    QApplication::setQuitOnLastWindowClosed(false);
    initToolkit();
    endWithTheSession();
    auto& rt = Runtime::get();
    start(startForm);
    if (rt.hasEnded)
        return rt.status;
    rt.looping = true;
    const int result = QApplication::exec();
    rt.looping = false;
    const int status = rt.hasEnded ? rt.status : result;
    reset();
    return status;
}

bool displayNamed() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int failBeforeStart(int& argc, char** argv, const std::string& message) {
    std::cerr << "posters: " << message << std::endl;
    auto& rt = Runtime::get();
    if (rt.reporter) {
        rt.reporter(message);
        return 1;
    }
    // Without a display there is no box to show: standard error has it.
    if (!displayNamed())
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("posters"));
    QMessageBox::critical(nullptr, QStringLiteral("Poster viewer"), QString::fromStdString(message));
    return 1;
}

} // namespace forms
