// What a screen reader sees of the windows and of the controls the runtime draws itself: a window is a
// frame named by its caption, a control that answers a Click is a push button whose default action is
// that Click, a label is text with its caption, and a picture is named by its definition row.
// Check boxes and command buttons
// are Qt's own widgets, with Qt's own interfaces.
#include "internal.h"

// Standard library
#include <algorithm>
#include <utility>

// Qt
#include <QAccessible>
#include <QAccessibleWidget>

// Project
#include "widgets.h"

namespace forms {

namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Every control of a window or a Frame but the lines and shapes of figures, as one reads a page: from
// the top down, and from left to right along a row.
QList<QWidget*> readingOrder(const QWidget* container) {
    QList<QWidget*> out;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (auto* drawn = qobject_cast<ControlWidget*>(w))
            if (drawn->control->def.kind == Kind::Line || drawn->control->def.kind == Kind::Shape)
                continue;
        out.append(w);
    }
    std::stable_sort(out.begin(), out.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return out;
}

// The children of a window or a Frame, in reading order.
template <typename Base> class Container : public Base {
public:
    using Base::Base;
    int childCount() const override { return int(readingOrder(this->widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = readingOrder(this->widget());
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index])
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(readingOrder(this->widget()).indexOf(qobject_cast<QWidget*>(child->object())))
                     : -1;
    }
};

bool answersClick(const ControlImpl& c) {
    return c.form->handlerFor(c.def.name, Event::Click) != nullptr;
}

QAccessible::Role roleOf(const ControlImpl& c) {
    if (answersClick(c))
        return QAccessible::Button;
    switch (c.def.kind) {
    case Kind::Label:
        return QAccessible::StaticText;
    case Kind::Image:
    case Kind::PictureBox:
        return QAccessible::Graphic;
    default:
        return QAccessible::Grouping;
    }
}

class ControlAccessible : public Container<QAccessibleWidget> {
public:
    // Qt asks for an interface of every widget it shows, reader or not: making one costs no more
    // than Qt's own, and the role is worked out when a reader asks for it.
    explicit ControlAccessible(ControlWidget* w) : Container(w), m_control(w->control) {}

    QAccessible::Role role() const override { return roleOf(*m_control); }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const ControlDef& d = m_control->def;
        if (!d.accessibleName.empty())
            return qs(d.accessibleName);
        if (!d.namedAfter.empty()) {
            const FormImpl& f = *m_control->form;
            if (const ControlImpl* other = f.find(d.namedAfter, f.hasArray(d.namedAfter) ? d.index : -1))
                return other->text();
        }
        return d.kind == Kind::Label ? m_control->text() : QString();
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (answersClick(*m_control))
            names.prepend(pressAction());
        return names;
    }

    // What a click does, and only where a click could reach the control.
    void doAction(const QString& action) override {
        if (action != pressAction() || !answersClick(*m_control)) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (widget()->isVisible() && widget()->isEnabled())
            m_control->form->raiseEvent(m_control->def.name, m_control->def.index, Event::Click);
    }

private:
    ControlImpl* m_control;
};

class FormAccessible : public Container<QAccessibleWidget> {
public:
    explicit FormAccessible(FormWidget* w) : Container(w, QAccessible::Window), m_form(w->form) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        return m_form->def->accessibleName.empty() ? QString::fromStdString(m_form->caption)
                                                   : qs(m_form->def->accessibleName);
    }

private:
    FormImpl* m_form;
};

QAccessibleInterface* makeInterface(const QString&, QObject* object) {
    QAccessibleInterface* iface = nullptr;
    if (auto* control = qobject_cast<ControlWidget*>(object))
        iface = new ControlAccessible(control);
    else if (auto* window = qobject_cast<FormWidget*>(object))
        iface = new FormAccessible(window);
    return iface;
}

} // namespace

void installAccessibility() {
    static bool installed = false;
    if (!std::exchange(installed, true))
        QAccessible::installFactory(makeInterface);
}

} // namespace forms
