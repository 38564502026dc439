// The handles the windows' code holds, Control and Form: each property read from the runtime's state,
// and each setter comparing, assigning and scheduling what follows.
#include "internal.h"

// Standard library
#include <algorithm>
#include <cassert>

// Qt
#include <QIcon>
#include <QWindow>

// Project
#include "platform/desktop/x11.h"
#include "widgets.h"

namespace forms {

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
Color Control::borderColor() const {
    return m_impl->borderColor;
}
int Control::borderWidth() const {
    return m_impl->borderWidth;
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
    if (m_impl->caption != text)
        beforeAccessibleChange(*m_impl);
    if (!change(m_impl->caption, std::string(text)))
        return;
    m_impl->applyLook();
    m_impl->fitToContent();
}

void Control::setForeColor(Color c) {
    // Where the colour says which element is chosen, a screen reader hears of the choice.
    if (m_impl->def.checkedForeColor && m_impl->foreColor != c)
        beforeAccessibleChange(*m_impl);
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
    if (c.visible != on)
        beforeAccessibleChange(c);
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

void Control::setX1(Twips v) {
    setPlace(*m_impl, &ControlImpl::x1, v);
}
void Control::setY1(Twips v) {
    setPlace(*m_impl, &ControlImpl::y1, v);
}
void Control::setX2(Twips v) {
    setPlace(*m_impl, &ControlImpl::x2, v);
}
void Control::setY2(Twips v) {
    setPlace(*m_impl, &ControlImpl::y2, v);
}

void Control::setBorderColor(Color c) {
    if (change(m_impl->borderColor, c))
        m_impl->applyLook();
}

void Control::setBorderWidth(int pixels) {
    if (pixels < 1)
        throw Failure("A border is at least 1 pixel wide, not " + std::to_string(pixels));
    if (change(m_impl->borderWidth, pixels))
        m_impl->applyGeometry(); // a wider line needs more room around it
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
    // No picture larger than its place, which it would draw over the controls beside it: a larger one
    // is shown reduced to fit.
    const auto place = placeOf(*c.form->def, c.def, c.borderStyle);
    c.picture = place ? fittedPicture(p, place->width(), place->height()) : p;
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

namespace {

// The backdrop shown now, if any.
const QWidget* shownBackdrop() {
    for (const auto& [name, other] : Runtime::get().forms)
        if (other->def->staysBehind && other->state == State::Shown && other->widget &&
            other->widget->isVisible())
            return other->widget;
    return nullptr;
}

// Where the window manager keeps the backdrop behind only as the others' parent, a window shown is
// its transient, and a backdrop shown makes those already on screen its transients. True where the
// window shown is not to be activated.
// On Wayland a toplevel is kept in front of its parent: while the backdrop is shown, the other
// windows are its children. A parent is told to the compositor as the window is mapped, so a window
// on screen is mapped afresh to take its new one.
void setBackdropParent(QWidget& window, const QWidget* backdrop) {
    QWindow* parent = backdrop ? backdrop->windowHandle() : nullptr;
    if (parent && !window.windowHandle())
        window.winId(); // its window made, not yet mapped
    QWindow* handle = window.windowHandle();
    if (!handle || handle == parent || handle->transientParent() == parent)
        return;
    handle->setTransientParent(parent);
    if (window.isVisible() && parent) {
        window.hide();
        window.show();
    }
}

bool keepBackdropBehind(FormImpl& shown) {
    if (onWayland()) {
        if (!shown.def->staysBehind)
            return false; // told as it was mapped
        for (const auto& [name, other] : Runtime::get().forms)
            if (other.get() != &shown && other->widget && other->widget->isVisible())
                setBackdropParent(*other->widget, shown.widget);
        return false;
    }
    if (!shown.def->staysBehind)
        return keepInFrontOfBackdrop(*shown.widget, shownBackdrop());
    keepBehind(*shown.widget);
    for (const auto& [name, other] : Runtime::get().forms)
        if (other.get() != &shown && other->widget && other->widget->isVisible())
            keepInFrontOfBackdrop(*other->widget, shown.widget);
    return false;
}

} // namespace

void Form::show() {
    FormImpl& f = *m_impl;
    if (f.state == State::Unloaded)
        throw Failure("The window \"" + std::string(f.def->name) + "\" is no longer loaded");
    f.state = State::Shown;
    f.makeShownWidgets();
    FormWidget* w = f.widget;
    // A window already on screen stays where it is (the user may have moved it), and keeps its focus.
    const bool onScreen = w->isVisible();
    if (!onScreen)
        f.applyGeometry();
    const bool firstMap = !w->isVisible() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide);
    prepareNativeWindow(*w, *f.def, firstMap); // makes the native window on X11 only
    [[maybe_unused]] const WId native = nativeWindowOf(*w);
    f.applyTabOrder(); // reading order from where Load put the controls
    if (onWayland() && !f.def->staysBehind)
        setBackdropParent(*w, shownBackdrop());
    // On Wayland a maximised window keeps clear of the compositor's panel: the backdrop asks for the
    // full screen, which covers it.
    if (f.def->audience) {
        // Full screen as showFullScreen() makes it, without its asking for the focus.
        w->setWindowState(w->windowState() | Qt::WindowFullScreen);
        w->show();
    } else if (f.def->fullScreen || (f.def->staysBehind && onWayland()))
        w->showFullScreen();
    else if (f.def->maximized)
        w->showMaximized();
    else
        w->show();
    if (f.def->maximized || f.def->fullScreen)
        if (const QScreen* s = screenInUse())
            coverScreenExactly(*w, *s);
    // Qt makes the native window afresh as it maps it where a window's flags changed (to stay on top
    // or below) after the native window was made; our hints would stay with the old one. The flags
    // are set once, as the window is built, before there is a native window: a window made afresh
    // here is a fault of the runtime (the debug builds, which every journey also runs in, stop on it).
    assert((!native || nativeWindowOf(*w) == native) &&
           "a window got a new native window as it was shown: the window manager lost its hints");
    const bool takesFocus = keepBackdropBehind(f);
    if (!f.def->staysBehind) {
        Runtime::get().lessonWindow = f.def->name;
        w->raise();
        if (!takesFocus && !f.def->audience && !f.def->takesNoFocus)
            w->activateWindow();
        if (!f.def->focus.empty() && !onScreen)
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

} // namespace forms
