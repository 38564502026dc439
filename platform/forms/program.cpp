// The program's entry: the window registry, start and run, the failure before any window, the
// screen, the desktop shell and the end of the desktop session.
#include "internal.h"

// Standard library
#include <algorithm>
#include <cstdio>

// Qt
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

// Project
#include "platform/desktop/fonts.h"
#include "platform/desktop/x11.h"
#include "widgets.h"

namespace forms {

void registerForm(const FormDef& def) {
    Runtime::get().defs[std::string(def.name)] = &def;
    registerPictureWindow(def);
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

void alsoShowAtStart(std::string name) {
    Runtime::get().alsoAtStart.push_back(std::move(name));
}

void end() {
    Runtime::get().finish(0);
}

void useAudienceScreen(std::string name) {
    Runtime::get().audienceScreenName = std::move(name);
}

QScreen* audienceScreen() {
    const std::string& name = Runtime::get().audienceScreenName;
    if (!name.empty())
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == QString::fromStdString(name))
                return s;
    return nullptr;
}

QScreen* screenOf(const FormDef& def) {
    if (def.audience)
        if (QScreen* s = audienceScreen())
            return s;
    return screenInUse();
}

Twips Screen::audienceWidth() {
    const QScreen* s = audienceScreen();
    return s ? s->geometry().width() * kTwipsPerPixel : 0;
}
Twips Screen::audienceHeight() {
    const QScreen* s = audienceScreen();
    return s ? s->geometry().height() * kTwipsPerPixel : 0;
}

namespace {

// Every mouse move, press and release over a window of the program, and the pointer leaving one, in
// that window's client area. It lets every event on to where it goes, and tells the observer once the
// event is over (the last of several that came together), as an event of its own.
class PointerWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
            type != QEvent::MouseButtonRelease && type != QEvent::Leave)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        auto* window = w ? qobject_cast<FormWidget*>(w->window()) : nullptr;
        if (!window || !Runtime::get().pointerObserver || !window->form ||
            window->form->state == State::Unloaded)
            return false;
        Move move{.window = std::string(window->form->def->name)};
        if (type == QEvent::Leave) {
            if (w != window)
                return false; // from a control onto the window around it
            move.inside = false;
        } else {
            const auto* m = static_cast<QMouseEvent*>(e);
            const QPointF at = window->mapFromGlobal(m->globalPosition());
            move.x = at.x() * kTwipsPerPixel;
            move.y = at.y() * kTwipsPerPixel;
            move.inside = window->rect().contains(at.toPoint());
            move.button = m->buttons() & Qt::LeftButton;
            move.ctrl = m->modifiers() & Qt::ControlModifier;
        }
        // Moves that come together are one, the last; a press or a release between them is kept.
        if (!m_pending.empty() && m_pending.back().button == move.button &&
            m_pending.back().window == move.window)
            m_pending.back() = move;
        else
            m_pending.push_back(move);
        if (!std::exchange(m_queued, true))
            QMetaObject::invokeMethod(
                this, [this] { tell(); }, Qt::QueuedConnection);
        return false;
    }

private:
    struct Move {
        std::string window;
        Twips x = 0, y = 0;
        bool inside = true, button = false, ctrl = false;
    };
    void tell() {
        m_queued = false;
        const std::vector<Move> moves = std::exchange(m_pending, {});
        for (const Move& m : moves) {
            const PointerObserver& observer = Runtime::get().pointerObserver;
            if (observer && Runtime::get().forms.contains(m.window))
                fromToolkit([&] {
                    observer({.window = m.window,
                              .x = m.x,
                              .y = m.y,
                              .inside = m.inside,
                              .button = m.button,
                              .ctrl = m.ctrl});
                });
        }
    }
    std::vector<Move> m_pending;
    bool m_queued = false;
};

} // namespace

// The audience's screen unplugged: its windows go (Qt would move them onto the screens that are left,
// over the teacher's); plugged in again, they come back on it, as they were.
void followAudienceScreen() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QString name = QStringLiteral("posters-audience-screen");
    if (!app || app->findChild<QObject*>(name))
        return;
    auto* watch = new QObject(app);
    watch->setObjectName(name);
    const auto each = [](const std::function<void(FormImpl&)>& fn) {
        for (auto& [n, f] : Runtime::get().forms)
            if (f->def->audience && f->state == State::Shown && f->widget)
                fn(*f);
    };
    QObject::connect(app, &QGuiApplication::screenRemoved, watch, [each](QScreen* s) {
        if (s->name() == QString::fromStdString(Runtime::get().audienceScreenName))
            each([](FormImpl& f) { f.widget->hide(); });
    });
    QObject::connect(app, &QGuiApplication::screenAdded, watch, [each](QScreen* s) {
        if (s->name() != QString::fromStdString(Runtime::get().audienceScreenName))
            return;
        each([](FormImpl& f) {
            f.applyGeometry();
            f.widget->setWindowState(f.widget->windowState() | Qt::WindowFullScreen);
            f.widget->show();
        });
    });
}

void watchPointer() {
    const QString name = QStringLiteral("posters-pointer-watch");
    if (auto* app = QCoreApplication::instance(); app && !app->findChild<QObject*>(name)) {
        auto* filter = new PointerWatch(app);
        filter->setObjectName(name);
        app->installEventFilter(filter);
    }
}

void observePointer(PointerObserver observer) {
    Runtime::get().pointerObserver = std::move(observer);
    if (Runtime::get().pointerObserver)
        watchPointer();
}

void observeKeys(KeyObserver observer) {
    Runtime::get().keyObserver = std::move(observer);
}

QPoint screenOrigin() {
    const QScreen* s = screenInUse();
    return s ? s->geometry().topLeft() : QPoint();
}

void onScreensChanged(std::function<void()> handler) {
    Runtime::get().screensChanged = std::move(handler);
}

void onLaterStart(
    std::function<void(const std::optional<std::string>&, const std::optional<std::string>&)> handler) {
    Runtime::get().laterStart = std::move(handler);
}

void placeOnScreen() {
    auto& rt = Runtime::get();
    const QScreen* s = screenInUse();
    if (!s)
        return;
    // Where the screen in use is the one the windows were placed on, as it was (another screen came
    // or went), a window that is wholly on it stays where it is, moved by the user or not.
    const bool sameScreen = rt.placedOn == std::pair(s->name(), s->geometry());
    rt.placedOn = {s->name(), s->geometry()};
    for (auto& [name, f] : rt.forms) {
        // The presenter's views keep their own places: the class's its screen (followAudienceScreen).
        if (!f->widget || f->def->audience || f->def->takesNoFocus)
            continue;
        if (sameScreen && (!f->widget->isVisible() || s->geometry().contains(f->widget->frameGeometry())))
            continue;
        if (!f->def->maximized && !f->def->fullScreen) {
            // Centred, as every window is placed at the start; one larger than the screen keeps its
            // title bar on it.
            f->left = std::max<Twips>(0, (Screen::width() - f->width) / 2);
            f->top = std::max<Twips>(0, (Screen::height() - f->height) / 2);
        }
        if (f->def->maximized && f->widget->isMaximized()) {
            // The window manager keeps a maximised window where it was: it is maximised again where
            // it now is.
            f->widget->showNormal();
            f->applyGeometry();
            f->widget->showMaximized();
        } else {
            f->applyGeometry();
        }
        if ((f->def->maximized || f->def->fullScreen) && f->widget->isVisible())
            coverScreenExactly(*f->widget, *screenInUse());
    }
}

void click(std::string_view window, std::string_view control, int index) {
    FormImpl& f = Runtime::get().formFor(window);
    f.lookup(control, index < 0 ? std::nullopt : std::optional<int>(index));
    f.callHandler(control, index, Event::Click);
}

namespace {

// The screens' signals come in bursts (a monitor removed moves the others, changes the primary and
// the work areas): the handler runs once they have settled.
class ScreenWatch : public QObject {
public:
    explicit ScreenWatch(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("posters-screen-watch"));
        m_settle.setSingleShot(true);
        m_settle.setInterval(200);
        connect(&m_settle, &QTimer::timeout, this, [] {
            fromToolkit([] {
                auto& rt = Runtime::get();
                if (rt.screensChanged)
                    rt.screensChanged();
                else
                    placeOnScreen();
            });
        });
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
            watch(s);
            changed();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { changed(); });
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { changed(); });
        for (QScreen* s : QGuiApplication::screens())
            watch(s);
    }

private:
    void watch(QScreen* s) {
        connect(s, &QScreen::geometryChanged, this, [this] { changed(); });
        connect(s, &QScreen::availableGeometryChanged, this, [this] { changed(); });
    }
    void changed() {
        if (!Runtime::get().hasEnded)
            m_settle.start();
    }
    QTimer m_settle;
};

} // namespace

void watchScreens() {
    if (auto* app = QCoreApplication::instance();
        app && qGuiApp && !app->findChild<QObject*>(QStringLiteral("posters-screen-watch")))
        new ScreenWatch(app);
    if (const QScreen* s = screenInUse())
        Runtime::get().placedOn = {s->name(), s->geometry()};
}

void MessageBox::showEvent(QShowEvent* e) {
    QMessageBox::showEvent(e); // sizes the box
    const QScreen* s = screenInUse();
    if (!s)
        return;
    // Its text is bounded (boxText); on a small screen the box is bounded by the screen too, its
    // button on it.
    const QRect area = s->availableGeometry();
    if (width() > area.width() || height() > area.height())
        setFixedSize(std::min(width(), area.width()), std::min(height(), area.height()));
    if (screenNameInUse().empty() && area.contains(frameGeometry()))
        return;
    QRect r = frameGeometry();
    r.moveCenter(s->geometry().center());
    move(r.topLeft());
}

int Screen::mousePointer() {
    return Runtime::get().screenPointer;
}
// The hourglass shows once the event loop can show it: at once outside an event, else as the event
// that set it ends (showScreenPointer). A window's set-up that sets it and sets it back within its
// Load never makes the cursor theme's animated pointer at all.
void Screen::setMousePointer(int p) {
    auto& rt = Runtime::get();
    rt.screenPointer = p;
    if (const QCursor* shown = QGuiApplication::overrideCursor();
        p == 11 && shown && shown->shape() == Qt::WaitCursor)
        return; // shown already
    restoreScreenPointer();
    if (p == 11 && rt.depth == 0)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void showScreenPointer() {
    const auto& rt = Runtime::get();
    if (rt.screenPointer == 11 && !rt.hasEnded && !QGuiApplication::overrideCursor())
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

namespace {

// What the presenter's views need once the application object exists.
void beforeStart() {
    if (Runtime::get().pointerObserver)
        watchPointer();
    if (!Runtime::get().audienceScreenName.empty())
        followAudienceScreen();
}

// The windows shown beside the first (alsoShowAtStart).
void alsoStart() {
    for (const std::string& name : Runtime::get().alsoAtStart)
        if (!ended())
            dispatch([&] { show(name); });
}

} // namespace

void start(std::string_view startForm) {
    rememberWorkingFolder();
    beforeStart();
    dispatch([&] { show(startForm); });
    alsoStart();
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
    rt.lessonWindow.clear();
    rt.seenFrame.reset();
    useScreen({});
    rt.audienceScreenName.clear();
    rt.pointerObserver = nullptr;
    rt.keyObserver = nullptr;
    rt.alsoAtStart.clear();
    rt.lastActive.clear();
    rt.screensChanged = nullptr;
    rt.laterStart = nullptr;
    rt.placedOn = {};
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
    fonts::install();
}

int run(int& argc, char** argv, std::string_view startForm) {
    const std::string name(startForm);
    return run(argc, argv, [&] { show(name); });
}

int run(int& argc, char** argv, const std::function<void()>& startWith) {
    preferX11();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("posters"));
    QApplication::setQuitOnLastWindowClosed(false);
    initToolkit();
    endWithTheSession();
    answerLaterStarts();
    watchScreens();
    auto& rt = Runtime::get();
    rememberWorkingFolder();
    beforeStart();
    dispatch(startWith);
    alsoStart();
    if (rt.hasEnded) {
        stopAnswering();
        return rt.status;
    }
    rt.looping = true;
    const int result = QApplication::exec();
    rt.looping = false;
    stopAnswering();
    const int status = rt.hasEnded ? rt.status : result;
    reset();
    return status;
}

int failBeforeStart(int& argc, char** argv, const std::string& message, int status) {
    const std::string line = "posters: " + escapedControls(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    auto& rt = Runtime::get();
    if (rt.reporter) {
        rt.reporter(message);
        return status;
    }
    // Without a display there is no box to show: standard error has it.
    if (!displayNamed())
        return status;
    preferX11();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("posters"));
    MessageBox box(QMessageBox::Critical, QStringLiteral(POSTERS_DISPLAY_NAME),
                   QString::fromStdString(boxText(message)), QMessageBox::Ok);
    box.exec();
    return status;
}

void tellBeforeStart(int& argc, char** argv, const std::string& message) {
    const std::string line = "posters: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (!displayNamed())
        return;
    preferX11();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("posters"));
    MessageBox box(QMessageBox::Information, QStringLiteral(POSTERS_DISPLAY_NAME),
                   QString::fromStdString(message), QMessageBox::Ok);
    box.exec();
}

} // namespace forms
