// Keys and focus: the toolkit's key events as KeyDown, the Tab order, Enter and Space as Click, the
// focus mark and the hint of the focused control.
#include "internal.h"

// Standard library
#include <algorithm>
#include <climits>
#include <map>
#include <string_view>
#include <tuple>

// Qt
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

// Project
#include "widgets.h"

namespace forms {

namespace {

// The toolkit's code of a key, or 0 for one that has none.
int keyCodeOf(const QKeyEvent& e) {
    const int k = e.key();
    const bool keypad = e.modifiers().testFlag(Qt::KeypadModifier);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? key::numpad(k - Qt::Key_0) : key::digit(k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k; // the same numbers
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return key::F(k - Qt::Key_F1 + 1);
    switch (k) {
    case Qt::Key_Backspace:
        return key::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return key::Return;
    case Qt::Key_Shift:
        return key::Shift;
    case Qt::Key_Control:
        return key::Control;
    case Qt::Key_Alt:
        return key::Menu;
    case Qt::Key_Escape:
        return key::Escape;
    case Qt::Key_Space:
        return key::Space;
    case Qt::Key_PageUp:
        return key::PageUp;
    case Qt::Key_PageDown:
        return key::PageDown;
    case Qt::Key_End:
        return key::End;
    case Qt::Key_Home:
        return key::Home;
    case Qt::Key_Left:
        return key::Left;
    case Qt::Key_Up:
        return key::Up;
    case Qt::Key_Right:
        return key::Right;
    case Qt::Key_Down:
        return key::Down;
    case Qt::Key_Insert:
        return key::Insert;
    case Qt::Key_Delete:
        return key::Delete;
    case Qt::Key_Period:
        return keypad ? key::Decimal : key::Period;
    default:
        return 0;
    }
}

int shiftOf(Qt::KeyboardModifiers m) {
    return (m.testFlag(Qt::ShiftModifier) ? kShiftMask : 0) |
           (m.testFlag(Qt::ControlModifier) ? kCtrlMask : 0) | (m.testFlag(Qt::AltModifier) ? kAltMask : 0);
}

bool isTab(const QKeyEvent& e) {
    const bool plain = !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    return plain && (e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab);
}

bool isWindowed(Kind k) {
    return k == Kind::CheckBox || k == Kind::CommandButton;
}

// One per window: sees the keys, focus changes and mouse presses of the window and its controls
// before they do.
class InputRouter : public QObject {
public:
    InputRouter(FormImpl* form, QObject* parent) : QObject(parent), m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (m_form->def->staysBehind && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease))
            return passToTheLesson(static_cast<QKeyEvent*>(e));
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            Runtime::get().setKeyboardCue(true, m_form);
            if (isTab(*k))
                return false; // Qt moves the focus along the order set by applyTabOrder
            const int code = keyCodeOf(*k);
            if (code != 0 && !k->isAutoRepeat()) {
                ControlImpl* focused = m_form->controlOf(watched);
                const int shift = shiftOf(k->modifiers());
                fromToolkit([&] { m_form->keyDown(focused, code, shift); });
            }
            return true; // no key reaches Qt's own handling: arrows do not move the focus
        }
        case QEvent::KeyRelease:
            return !isTab(*static_cast<QKeyEvent*>(e));
        case QEvent::FocusIn:
            if (!m_form->def->staysBehind)
                Runtime::get().lessonWindow = m_form->def->name;
            m_form->queueFocusSync();
            return false;
        case QEvent::FocusOut:
            m_form->queueFocusSync();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A disabled control passes the press on to its window; a disabled window takes none.
            if (static_cast<QWidget*>(watched)->isEnabled())
                Runtime::get().setKeyboardCue(false, m_form);
            return false;
        default:
            return false;
        }
    }

private:
    // A key the backdrop got, as if typed on the window the lesson is in, at its focused control.
    static bool passToTheLesson(QKeyEvent* k) {
        const auto& forms = Runtime::get().forms;
        const auto it = forms.find(Runtime::get().lessonWindow);
        if (it == forms.end() || it->second->state != State::Shown || !it->second->widget ||
            !it->second->widget->isVisible())
            return true;
        QWidget* window = it->second->widget;
        QWidget* to = window->focusWidget() ? window->focusWidget() : window;
        QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                       k->nativeModifiers(), k->text(), k->isAutoRepeat(), ushort(k->count()));
        QCoreApplication::sendEvent(to, &copy);
        return true;
    }

    FormImpl* m_form;
};

} // namespace

void Runtime::setKeyboardCue(bool on, FormImpl* by) {
    if (keyboardCue == on)
        return;
    keyboardCue = on;
    for (auto& [name, f] : forms) {
        f->hinted = nullptr;
        if (!on && f->focusMark)
            static_cast<FocusMark*>(f->focusMark.data())->place(nullptr);
    }
    if (on && by)
        by->queueFocusSync();
}

bool FormImpl::answersClick(std::string_view control) const {
    return handlerFor(control, Event::Click) != nullptr;
}

void FormImpl::watchInput(QWidget* w) {
    if (!keyRouter)
        keyRouter = new InputRouter(this, widget);
    w->installEventFilter(keyRouter);
}

ControlImpl* FormImpl::controlOf(const QObject* w) const {
    // A hidden control may have no widget yet: no widget is none of them.
    if (!w)
        return nullptr;
    for (const auto& c : controls)
        if (c->widget == w)
            return c.get();
    return nullptr;
}

ControlImpl* FormImpl::focusedControl() const {
    if (!widget)
        return nullptr;
    ControlImpl* c = controlOf(widget->focusWidget());
    return c && c->widget->isVisible() ? c : nullptr;
}

Qt::FocusPolicy FormImpl::focusPolicyOf(const ControlImpl& c) const {
    const Kind k = c.def.kind;
    // A part of another control is reached with it.
    const bool stop = c.def.tabStop && c.def.partOf.empty() && k != Kind::Line && k != Kind::Shape &&
                      k != Kind::Frame &&
                      (isWindowed(k) || k == Kind::PictureBox || answersClick(c.def.name));
    // Drawn controls take the focus by the keyboard only, so that the mouse moves no focus.
    return !stop ? Qt::NoFocus : isWindowed(k) ? Qt::StrongFocus : Qt::TabFocus;
}

void FormImpl::tabOrderChanged() {
    tabOrderDirty = true;
    if (!building && Runtime::get().depth == 0)
        applyTabOrder();
}

void FormImpl::settleTabOrder() {
    if (tabOrderDirty)
        applyTabOrder();
}

void FormImpl::beforeFocusMoves(const QWidget* w) {
    // Qt hands the focus of a widget hidden or disabled on along the Tab order.
    if (!tabOrderDirty || !widget)
        return;
    if (const QWidget* focused = widget->focusWidget(); focused && (focused == w || w->isAncestorOf(focused)))
        applyTabOrder();
}

void FormImpl::applyTabOrder() {
    tabOrderDirty = false;
    if (!widget)
        return;
    std::vector<ControlImpl*> stops;
    for (const auto& c : controls) {
        // A control without a widget is hidden: it has its place in the order, and its policy once
        // its widget is made.
        const Qt::FocusPolicy policy = focusPolicyOf(*c);
        if (c->widget)
            c->widget->setFocusPolicy(policy);
        if (policy != Qt::NoFocus)
            stops.push_back(c.get());
    }
    // Reading order: lines from top to bottom, a control joining the line whose first control its
    // middle lies beside; within a line from left to right.
    auto rectOf = [&](ControlImpl* c) {
        if (!c->widget)
            return c->pixelRect().translated(originOf(c->def.container));
        return QRect(c->widget->mapTo(widget, QPoint(0, 0)), c->widget->size());
    };
    std::vector<ControlImpl*> ordered, unordered;
    for (ControlImpl* c : stops)
        (c->def.tabIndex >= 0 ? ordered : unordered).push_back(c);
    // Controls that share a Tab index keep their definition order, an array's elements (made at
    // run time too) together at its first element's place, by index: one key each, so that the
    // comparison is a strict weak ordering whatever names share the index.
    std::map<std::string_view, std::size_t> arrayAt;
    for (std::size_t k = 0; k < ordered.size(); ++k)
        arrayAt.try_emplace(ordered[k]->def.name, k);
    std::stable_sort(ordered.begin(), ordered.end(), [&](const ControlImpl* a, const ControlImpl* b) {
        return std::tuple(a->def.tabIndex, arrayAt.at(a->def.name), a->def.index) <
               std::tuple(b->def.tabIndex, arrayAt.at(b->def.name), b->def.index);
    });
    std::stable_sort(unordered.begin(), unordered.end(),
                     [&](ControlImpl* a, ControlImpl* b) { return rectOf(a).top() < rectOf(b).top(); });
    for (std::size_t first = 0; first < unordered.size();) {
        const QRect lead = rectOf(unordered[first]);
        std::size_t end = first + 1;
        while (end < unordered.size() && rectOf(unordered[end]).center().y() <= lead.bottom())
            ++end;
        std::stable_sort(unordered.begin() + std::ptrdiff_t(first), unordered.begin() + std::ptrdiff_t(end),
                         [&](ControlImpl* a, ControlImpl* b) { return rectOf(a).left() < rectOf(b).left(); });
        first = end;
    }
    ordered.insert(ordered.end(), unordered.begin(), unordered.end());
    // The window heads the chain, so that the first stop is the one its first focus and Tab reach
    // whatever order the widgets were made in. It takes the focus for the while: Qt leaves a pair
    // as it is where only widgets that take no focus lie between them, and the window would be one.
    // Hidden controls without a widget are left out; their widget, once made, orders them again.
    QWidget* previous = widget;
    const Qt::FocusPolicy own = widget->focusPolicy();
    widget->setFocusPolicy(Qt::TabFocus);
    for (ControlImpl* c : ordered)
        if (c->widget) {
            QWidget::setTabOrder(previous, c->widget);
            previous = c->widget;
        }
    widget->setFocusPolicy(own);
}

void FormImpl::keyDown(ControlImpl* focused, int keyCode, int shift) {
    if (const KeyObserver& observer = Runtime::get().keyObserver; observer && observer(keyCode, shift))
        return;
    auto run = [&](std::string_view control, int index) {
        for (const HandlerDef& h : def->handlers)
            if (h.control == control && h.event == Event::KeyDown && h.key) {
                Form self = wrap(this);
                h.key(self, index, keyCode, shift);
                return;
            }
    };
    if (def->keyPreview || !focused)
        run("", -1);
    if (keyCode == 0 || state == State::Unloaded || !focused)
        return;
    run(focused->def.name, focused->def.index);
    if (keyCode == 0 || state == State::Unloaded)
        return;
    if ((keyCode == key::Return || keyCode == key::Space) && shift == 0 && focused->widget &&
        focused->widget->isVisible() && focused->widget->isEnabled()) {
        // As a click: a check box changes its value first.
        if (focused->def.kind == Kind::CheckBox) {
            focused->value = 1 - focused->value;
            if (auto* check = qobject_cast<QCheckBox*>(focused->widget.data())) {
                const QSignalBlocker block(check);
                check->setChecked(focused->value != 0);
            }
        }
        callHandler(focused->def.name, focused->def.index, Event::Click);
    }
}

void FormImpl::queueFocusSync() {
    if (focusSyncQueued || !keyRouter)
        return;
    focusSyncQueued = true;
    // After the event that moved the focus, so that a handler never runs inside another one's step.
    // Tied to the router, not to the window's widget: focus moves while that widget is being
    // destroyed too, when it is a FormWidget no more.
    QTimer::singleShot(0, keyRouter, [this] {
        focusSyncQueued = false;
        if (state != State::Unloaded)
            fromToolkit([this] { syncFocus(); });
    });
}

void FormImpl::syncFocus() {
    const bool cue = Runtime::get().keyboardCue;
    ControlImpl* now = focusedControl();
    if (cue && now && !focusMark)
        focusMark = new FocusMark(now->widget->parentWidget());
    if (focusMark)
        static_cast<FocusMark*>(focusMark.data())->place(cue && now ? now->widget.data() : nullptr);
    if (!cue || now == hinted)
        return;
    // As the pointer would: leaving a control for the bare window, then onto the focused control.
    if (std::exchange(hinted, now))
        callHandler("", -1, Event::MouseMove);
    if (now && state != State::Unloaded)
        callHandler(now->def.name, now->def.index, Event::MouseMove);
}

// ---------------------------------------------------------------- the public handles

void Control::setFocus() {
    ControlImpl& c = *m_impl;
    // A window not shown yet has made no widgets: the one focused is made now.
    if (c.visible && c.enabled)
        c.ensureWidget();
    if (!c.widget || c.widget->focusPolicy() == Qt::NoFocus || !c.visible || !c.enabled) {
        std::string what(c.def.name);
        if (c.def.index >= 0)
            what += "(" + std::to_string(c.def.index) + ")";
        throw Failure("\"" + what + "\" on the window \"" + std::string(c.form->def->name) +
                      "\" cannot take the focus");
    }
    c.widget->setFocus(Qt::OtherFocusReason);
}

bool Control::hasFocus() const {
    const QWidget* w = m_impl->widget;
    return w && w->window()->focusWidget() == w;
}

} // namespace forms
