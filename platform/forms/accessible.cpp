// What a screen reader sees of the windows and of the controls the runtime draws itself: a window is a
// frame named by its caption, a control that answers a Click is a push button whose default action is
// that Click, a label is text with its caption, and a picture is named and described by its definition
// row. Check boxes and command buttons are Qt's own widgets, with Qt's own interfaces.
//
// A control that is part of another (an icon beside its title) is no object of its own, nor are
// decoration and empty labels. The children of a window or a Frame come in the window's reading order.
//
// Once an event has changed captions or what is shown, the reader is told: a name change for every
// object whose name changed, and, in a window in view, what came into view or changed, said once,
// after the focus where it moved. A window's definition may name what it opens with (a poster's
// picture and its description), told once as it is first activated. Qt 6.4 has no announcement on
// Linux (no live regions, no announcement event, no object attributes), and its name and description
// changes carry the object, not the text, which Orca needs to speak them; Orca 43 listens for no
// announcement and keeps live regions to web documents, but does speak a notification as it comes
// into view, reading it then. So the news is a notification, the window's last child, shown until the
// next change.
#include "internal.h"

// Standard library
#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

// Qt
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

// Project
#include "widgets.h"

namespace forms {

// The news of a window: no widget of its own, named by what it tells, in view until the next change.
class NewsAccessible : public QAccessibleInterface {
public:
    explicit NewsAccessible(FormWidget* window) : m_window(window) {}
    QString news;
    bool shown = false;

    bool isValid() const override { return m_window; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_window ? m_window->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_window ? QAccessible::queryAccessibleInterface(m_window.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? news : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !shown;
        return s;
    }

private:
    QPointer<FormWidget> m_window;
};

// What a reader found of one object.
struct Seen {
    QString name;
    bool inView = false;
    bool checked = false;
};

// What a window showed a screen reader before the changes under way, and the news after them.
struct Hearing {
    ~Hearing();
    bool queued = false;
    bool inView = false;          // the window was shown
    ControlImpl* focus = nullptr; // and had the focus there
    std::map<const ControlImpl*, Seen> objects;
    NewsAccessible* news = nullptr; // made for the first news
    QAccessible::Id newsId = 0;
    bool opened = false; // told what it opens with
};

Hearing::~Hearing() {
    if (newsId && QCoreApplication::instance())
        QAccessible::deleteAccessibleInterface(newsId);
}

void (*heardForTests)(QAccessibleEvent* event) = nullptr;

namespace {

// Tells the reader, and a test that listens as one.
void notify(QAccessibleEvent* event) {
    if (heardForTests)
        heardForTests(event);
    QAccessible::updateAccessibility(event);
}

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

ControlImpl* controlOf(const QObject* o) {
    if (auto* w = qobject_cast<const ControlWidget*>(o))
        return w->control;
    if (auto* w = qobject_cast<const CheckWidget*>(o))
        return w->control;
    if (auto* w = qobject_cast<const ButtonWidget*>(o))
        return w->control;
    return nullptr;
}

// A control of the same form by a definition's reference: of an array, the element with `index`.
ControlImpl* sibling(const ControlImpl& c, std::string_view name) {
    const FormImpl& f = *c.form;
    return f.find(name, f.hasArray(name) ? c.def.index : -1);
}

bool isPicture(Kind k) {
    return k == Kind::Image || k == Kind::PictureBox || k == Kind::Line || k == Kind::Shape;
}

std::string_view accessibleNameOf(const ControlImpl& c) {
    return c.accessibleName ? std::string_view(*c.accessibleName) : c.def.accessibleName;
}

// Whether the control is an object of its own to a screen reader, whatever its caption.
bool isObject(const ControlImpl& c) {
    if (!c.def.partOf.empty())
        return false;
    if (isPicture(c.def.kind))
        return !accessibleNameOf(c).empty() || c.form->answersClick(c.def.name);
    return true;
}

// A label's blanks as the screen shows them: runs of them are one, its lines stay.
QString nameOf(const ControlImpl& c) {
    if (const std::string_view name = accessibleNameOf(c); !name.empty())
        return qs(name);
    if (c.def.kind == Kind::Label) {
        QStringList lines = c.text().split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = line.simplified();
        return lines.join(QLatin1Char('\n'));
    }
    return c.def.kind == Kind::CheckBox || c.def.kind == Kind::CommandButton ? c.text() : QString();
}

bool isChecked(const ControlImpl& c) {
    return c.def.checkedForeColor && c.foreColor == *c.def.checkedForeColor;
}

// An empty label is nothing to read.
bool isRead(const ControlImpl& c) {
    return isObject(c) && (c.def.kind != Kind::Label || !nameOf(c).isEmpty());
}

QString ownDescription(const ControlImpl& c) {
    return c.description ? QString::fromStdString(*c.description) : qs(c.def.description);
}

// Its own description, else those of its parts.
QString descriptionOf(const ControlImpl& c) {
    QString text = ownDescription(c);
    if (!text.isEmpty())
        return text;
    for (const auto& other : c.form->controls)
        if (!other->def.partOf.empty() && sibling(*other, other->def.partOf) == &c) {
            const QString part = ownDescription(*other);
            if (!part.isEmpty())
                text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + part;
        }
    return text;
}

Hearing& hearingOf(FormImpl& f) {
    if (!f.hearing)
        f.hearing = std::make_shared<Hearing>();
    return *f.hearing;
}

bool matches(const ReadingItem& item, const ControlImpl& c) {
    return item.name == c.def.name && (item.index < 0 || item.index == c.def.index);
}

// Where a control stands in its window's reading order: its place in the definition's list (in a run
// of rows, the run's place, then the row, then its place in the run), or after all of them in
// definition order.
std::tuple<int, int, int> placeOf(const ControlImpl& c) {
    const FormDef& def = *c.form->def;
    const int listed = int(def.readingOrder.size());
    for (int i = 0; i < listed; ++i) {
        const ReadingItem& item = def.readingOrder[std::size_t(i)];
        if (!matches(item, c))
            continue;
        if (!item.rows)
            return {i, 0, c.def.index};
        int first = i;
        while (first > 0 && def.readingOrder[std::size_t(first - 1)].rows)
            --first;
        return {first, c.def.index, i - first};
    }
    const auto row = std::find_if(def.controls.begin(), def.controls.end(),
                                  [&](const ControlDef& d) { return d.name == c.def.name; });
    return {listed, int(row - def.controls.begin()), c.def.index};
}

// In a run of rows of the reading order, the controls of the same row: the first item's element is
// the label of the others (a key before what it does). None for a control in no run.
std::vector<std::pair<ControlImpl*, QAccessible::Relation>> rowOf(const ControlImpl& c) {
    const auto& order = c.form->def->readingOrder;
    std::vector<std::pair<ControlImpl*, QAccessible::Relation>> out;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!order[i].rows || !matches(order[i], c))
            continue;
        std::size_t first = i, last = i;
        while (first > 0 && order[first - 1].rows)
            --first;
        while (last + 1 < order.size() && order[last + 1].rows)
            ++last;
        for (std::size_t j = first; j <= last; ++j)
            if (j != i && (i == first || j == first))
                if (ControlImpl* other = c.form->find(order[j].name, c.def.index); other && other->widget)
                    out.emplace_back(other, i == first ? QAccessible::Labelled : QAccessible::Label);
        break;
    }
    return out;
}

// The children of a window or a Frame, in reading order. The order of the objects is worked out
// again only where a widget came or went: every call of childCount, child and indexOfChild reads it.
template <typename Base> class Container : public Base {
public:
    using Base::Base;
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> all = children();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QList<QWidget*> children() const {
        const QWidget* container = this->widget();
        if (container->children().size() != m_seen) {
            // Widgets are only ever added to a window (made late, or an element loaded), and go
            // with it: a new count is a new widget.
            m_seen = container->children().size();
            std::vector<std::pair<std::tuple<int, int, int>, QWidget*>> placed;
            // Every control that is no part of another: a picture named later is an object then.
            for (QObject* o : container->children()) {
                auto* w = qobject_cast<QWidget*>(o);
                if (const ControlImpl* c = w && !w->isWindow() ? controlOf(w) : nullptr;
                    c && c->def.partOf.empty())
                    placed.emplace_back(placeOf(*c), w);
            }
            std::stable_sort(placed.begin(), placed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            m_order.clear();
            for (const auto& [place, w] : placed)
                m_order.append(w);
        }
        QList<QWidget*> out;
        for (const QPointer<QWidget>& w : m_order)
            if (w && isRead(*controlOf(w)))
                out.append(w);
        return out;
    }
    mutable QList<QPointer<QWidget>> m_order;
    mutable qsizetype m_seen = -1;
};

class ControlAccessible : public Container<QAccessibleWidget> {
public:
    // Qt asks for an interface of every widget it shows, reader or not: making one costs no more
    // than Qt's own, and the role is worked out when a reader asks for it.
    explicit ControlAccessible(ControlWidget* w) : Container(w), m_control(w->control) {}

    // One of an array that shows the choice among them is a radio button.
    QAccessible::Role role() const override {
        if (m_control->form->answersClick(m_control->def.name))
            return m_control->def.checkedForeColor ? QAccessible::RadioButton : QAccessible::Button;
        switch (m_control->def.kind) {
        case Kind::Label:
            return m_control->def.heading ? QAccessible::Heading : QAccessible::StaticText;
        case Kind::Frame:
            return QAccessible::Grouping;
        default:
            return QAccessible::Graphic;
        }
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return nameOf(*m_control);
        case QAccessible::Description:
            return descriptionOf(*m_control);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // As Qt's own buttons: a disabled one takes no focus and offers nothing; one that shows the choice
    // of its array is checkable.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (!widget()->isEnabled())
            s.focusable = false;
        if (m_control->def.checkedForeColor) {
            s.checkable = true;
            s.checked = isChecked(*m_control);
        }
        return s;
    }

    // A row's first control labels the others.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> out = QAccessibleWidget::relations(match);
        for (const auto& [other, relation] : rowOf(*m_control))
            if (match & relation)
                out.append({QAccessible::queryAccessibleInterface(other->widget.data()), relation});
        return out;
    }

    QStringList actionNames() const override {
        if (!widget()->isEnabled())
            return {};
        QStringList names = QAccessibleWidget::actionNames();
        if (m_control->form->answersClick(m_control->def.name))
            names.prepend(pressAction());
        return names;
    }

    // What a click does, and only where a click could reach the control.
    void doAction(const QString& action) override {
        if (action != pressAction() || !m_control->form->answersClick(m_control->def.name)) {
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

    QAccessible::Role role() const override {
        return m_form->def->dialog ? QAccessible::Dialog : QAccessible::Window;
    }
    // A backdrop is no window to read: it only hides the desktop.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (m_form->def->staysBehind)
            s.invisible = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (m_form->accessibleName)
            return QString::fromStdString(*m_form->accessibleName);
        return m_form->def->accessibleName.empty() ? QString::fromStdString(m_form->caption)
                                                   : qs(m_form->def->accessibleName);
    }

    // The controls, then the news while it is in view.
    int childCount() const override { return Container::childCount() + (news() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override {
        if (NewsAccessible* n = news(); n && index == Container::childCount())
            return n;
        return Container::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (NewsAccessible* n = news(); n && child == n)
            return Container::childCount();
        return Container::indexOfChild(child);
    }

private:
    NewsAccessible* news() const {
        return m_form->hearing && m_form->hearing->news && m_form->hearing->news->shown
                   ? m_form->hearing->news
                   : nullptr;
    }
    FormImpl* m_form;
};

// A check box as Qt's own, but its Toggle clicks it: Qt's would only flip the box, raising no Click,
// so that "Hide Desktop" would show checked with the desktop still in view.
class CheckAccessible : public QAccessibleWidget {
public:
    explicit CheckAccessible(CheckWidget* w) : QAccessibleWidget(w, QAccessible::CheckBox) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? box()->text() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = box()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        if (!widget()->isEnabled())
            return {};
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == toggleAction() || action == pressAction()) {
            if (widget()->isVisible() && widget()->isEnabled())
                box()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    CheckWidget* box() const { return static_cast<CheckWidget*>(widget()); }
};

QAccessibleInterface* makeInterface(const QString&, QObject* object) {
    QAccessibleInterface* iface = nullptr;
    if (auto* control = qobject_cast<ControlWidget*>(object))
        iface = new ControlAccessible(control);
    else if (auto* check = qobject_cast<CheckWidget*>(object))
        iface = new CheckAccessible(check);
    else if (auto* window = qobject_cast<FormWidget*>(object))
        iface = new FormAccessible(window);
    return iface;
}

// ---------------------------------------------------------------- telling what changed

// Every object with a widget, or shown in a window that makes its widgets as it is first shown: its
// name, whether a reader finds it in view, and whether checked.
std::map<const ControlImpl*, Seen> objectsOf(const FormImpl& f) {
    std::map<const ControlImpl*, Seen> out;
    for (const auto& c : f.controls)
        if ((c->widget || (c->visible && !f.widgetsMade)) && isObject(*c))
            out.emplace(c.get(),
                        Seen{nameOf(*c), c->widget && c->widget->isVisible() && isRead(*c), isChecked(*c)});
    return out;
}

QWidget* containerOf(const ControlImpl& c) {
    return c.widget ? c.widget->parentWidget() : nullptr;
}

void post(QObject* o, QAccessible::Event type) {
    QAccessibleEvent event(o, type);
    notify(&event);
}

// The texts and pictures that came into view or changed, the buttons that were renamed or checked,
// depth first in reading order; a disabled one as unavailable. The focus is said by the reader
// itself, unless it became the one checked: what it shows is news then.
void collectNews(QAccessibleInterface* i, const Hearing& before,
                 const std::map<const ControlImpl*, Seen>& now, const ControlImpl* focus, QStringList& out) {
    for (int n = 0; n < i->childCount(); ++n) {
        QAccessibleInterface* child = i->child(n);
        if (!child)
            continue;
        const ControlImpl* c = controlOf(child->object());
        if (const auto seen = c ? now.find(c) : now.end(); seen != now.end() && seen->second.inView) {
            const QString& name = seen->second.name;
            const auto was = before.objects.find(c);
            const bool known = was != before.objects.end() && was->second.inView;
            const bool renamed = known && was->second.name != name;
            const bool checked = seen->second.checked && !(known && was->second.checked);
            const QAccessible::Role role = child->role();
            // A hint that the focus showed says what the focus says already.
            const bool heard = focus && now.count(focus) && now.at(focus).name == name;
            const bool told =
                checked || (role == QAccessible::Button
                                ? renamed && c != focus
                                : (!known || renamed) && c != focus && !heard &&
                                      (role == QAccessible::StaticText || role == QAccessible::Heading ||
                                       role == QAccessible::Graphic));
            if (told && !name.isEmpty())
                out.append(child->state().disabled ? name + QStringLiteral(", unavailable") : name);
        }
        collectNews(child, before, now, focus, out);
    }
}

QString sentences(const QStringList& parts) {
    QString out;
    for (const QString& p : parts) {
        if (!out.isEmpty())
            out += out.back().isPunct() ? QStringLiteral(" ") : QStringLiteral(". ");
        out += p;
    }
    return out;
}

// Shows the window's news, `text`, as a notification coming into view (again, where it was in view).
void showNews(FormImpl& f, const QString& text) {
    Hearing& h = hearingOf(f);
    if (!h.news) {
        h.news = new NewsAccessible(f.widget);
        h.newsId = QAccessible::registerAccessibleInterface(h.news);
    }
    if (h.news->shown) {
        h.news->shown = false;
        QAccessibleEvent hidden(h.news, QAccessible::ObjectHide);
        notify(&hidden);
    }
    h.news->news = text.simplified();
    h.news->shown = true;
    QAccessibleEvent shown(h.news, QAccessible::ObjectShow);
    notify(&shown);
}

void tell(FormImpl& f) {
    Hearing& h = hearingOf(f);
    h.queued = false;
    if (f.state == State::Unloaded || !f.widget)
        return;
    const auto now = objectsOf(f);
    std::vector<QWidget*> reordered;
    for (const auto& [c, seen] : now) {
        const auto was = h.objects.find(c);
        if (was == h.objects.end())
            continue;
        // Qt's own check boxes and buttons tell of their new captions themselves.
        if (was->second.name != seen.name && qobject_cast<ControlWidget*>(c->widget))
            post(c->widget, QAccessible::NameChanged);
        if (was->second.checked != seen.checked && c->widget) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(c->widget, changed);
            notify(&event);
        }
        // An empty label or a nameless picture is in the tree no more, or again.
        if ((c->def.kind == Kind::Label || isPicture(c->def.kind)) &&
            was->second.name.isEmpty() != seen.name.isEmpty())
            if (QWidget* container = containerOf(*c);
                container && std::find(reordered.begin(), reordered.end(), container) == reordered.end())
                reordered.push_back(container);
    }
    for (QWidget* container : reordered)
        post(container, QAccessible::ObjectReorder);

    if (!h.inView || !f.widget->isVisible())
        return;
    // Where the focus moved, the reader says where it went, and then the news.
    ControlImpl* focus = f.focusedControl();
    // Orca cannot say a new name from Qt's event: the focused object's is news too, said first.
    QStringList news;
    if (focus && focus == h.focus && now.count(focus) && h.objects.count(focus) &&
        now.at(focus).name != h.objects.at(focus).name && !now.at(focus).checked)
        news.append(now.at(focus).name);
    collectNews(QAccessible::queryAccessibleInterface(f.widget), h, now, focus, news);
    if (!news.isEmpty())
        showNews(f, sentences(news));
}

// A control's name and what it shows, as a sentence or two.
QString told(const ControlImpl& c) {
    QStringList parts{nameOf(c)};
    if (const QString description = descriptionOf(c); !description.isEmpty())
        parts.append(description);
    return sentences(parts);
}

} // namespace

void installAccessibility() {
    static bool installed = false;
    if (!std::exchange(installed, true))
        QAccessible::installFactory(makeInterface);
}

bool listenForTests = false;

// Whether a screen reader listens (or a test listens as one).
static bool listening() {
    return listenForTests || QAccessible::isActive();
}

void windowActivated(FormImpl& f) {
    if (!f.widget || f.def->opening.empty() || !listening())
        return;
    Hearing& h = hearingOf(f);
    if (std::exchange(h.opened, true))
        return;
    // After the reader has heard of the window and its focus, which Qt tells as it activates it.
    FormWidget* w = f.widget;
    QTimer::singleShot(0, w, [w] {
        FormImpl& form = *w->form;
        QStringList parts;
        for (const ReadingItem& item : form.def->opening)
            for (const auto& c : form.controls)
                if (matches(item, *c) && c->visible && isRead(*c))
                    parts.append(told(*c));
        if (!parts.isEmpty() && w->isVisible())
            showNews(form, sentences(parts));
    });
}

void beforeAccessibleChange(ControlImpl& c) {
    FormImpl& f = *c.form;
    if (!f.widget || !listening())
        return;
    Hearing& h = hearingOf(f);
    if (h.queued)
        return;
    h.queued = true;
    if (h.news && h.news->shown) {
        h.news->shown = false;
        QAccessibleEvent hidden(h.news, QAccessible::ObjectHide);
        notify(&hidden);
    }
    h.inView = f.widget->isVisible();
    h.focus = f.focusedControl();
    h.objects = objectsOf(f);
    FormWidget* w = f.widget;
    QTimer::singleShot(0, w, [w] { tell(*w->form); });
}

void Control::setDescription(std::string_view text) {
    ControlImpl& c = *m_impl;
    if (c.description && *c.description == text)
        return;
    // Only a reader hears of the change: while none listens, nothing is worked out for one (a reader
    // that comes later reads the description afresh).
    const ControlImpl* whole = !listening() ? nullptr : c.def.partOf.empty() ? &c : sibling(c, c.def.partOf);
    const bool told = whole && whole->widget;
    const QString before = told ? descriptionOf(*whole) : QString();
    c.description = std::string(text);
    if (told && descriptionOf(*whole) != before)
        post(whole->widget, QAccessible::DescriptionChanged);
}

void Control::setAccessibleName(std::string_view text) {
    ControlImpl& c = *m_impl;
    if (accessibleNameOf(c) == text)
        return;
    if (c.widget)
        beforeAccessibleChange(c);
    c.accessibleName = std::string(text);
}

void Control::tellScreenReader() {
    ControlImpl& c = *m_impl;
    if (c.form->widget && listening() && isRead(c))
        showNews(*c.form, told(c));
}

void Form::setAccessibleName(std::string_view text) {
    if (m_impl->accessibleName && *m_impl->accessibleName == text)
        return;
    m_impl->accessibleName = std::string(text);
    if (m_impl->widget)
        post(m_impl->widget, QAccessible::NameChanged);
}

} // namespace forms
