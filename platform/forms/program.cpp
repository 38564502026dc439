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
#include <QScreen>
#include <QTimer>

// Project
#include "platform/desktop/fonts.h"
#include "platform/desktop/x11.h"
#include "widgets.h"

namespace forms {

std::string placeOf(const Picture& p, const FormDef& form, const ControlDef& control, int borderStyle) {
    // A stretched picture is drawn at its control's size, whatever its own.
    if (control.stretch)
        return {};
    // A control defined without a size has the window's client area for its place; a full-screen
    // window's is the screen it covers, not the size its definition starts at.
    const bool sized = control.width > 0 && control.height > 0;
    const Twips width = sized ? control.width : form.fullScreen ? Screen::width() : form.clientWidth;
    const Twips height = sized ? control.height : form.fullScreen ? Screen::height() : form.clientHeight;
    const int border = borderStyle == 1 ? 2 : 0;
    return placeProblem(p, form.name, describe(control.name, control.index),
                        qRound(width / kTwipsPerPixel) - border, qRound(height / kTwipsPerPixel) - border);
}

void registerForm(const FormDef& def) {
    Runtime::get().defs[std::string(def.name)] = &def;
    notePicturePlace(qRound(def.clientWidth / kTwipsPerPixel), qRound(def.clientHeight / kTwipsPerPixel));
}

std::string pictureProblemIn(const Picture& p, std::string_view window, std::string_view control, int index) {
    const auto it = Runtime::get().defs.find(window);
    if (it == Runtime::get().defs.end())
        throw Failure("No window is called \"" + std::string(window) + "\"");
    for (const ControlDef& c : it->second->controls)
        if (c.name == control && c.index == index)
            return placeOf(p, *it->second, c, c.borderStyle);
    throw Failure("The window " + std::string(window) + " has no control \"" + describe(control, index) +
                  "\"");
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

void useScreen(std::string name) {
    Runtime::get().screenName = std::move(name);
}

QScreen* screenInUse() {
    const std::string& name = Runtime::get().screenName;
    if (!name.empty())
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == QString::fromStdString(name))
                return s;
    return QGuiApplication::primaryScreen();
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
        if (!f->widget)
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
    if (Runtime::get().screenName.empty() || !s)
        return;
    QRect r = frameGeometry();
    r.moveCenter(s->geometry().center());
    move(r.topLeft());
}

Twips Screen::width() {
    QScreen* s = screenInUse();
    return s ? s->geometry().width() * kTwipsPerPixel : 0;
}
Twips Screen::height() {
    QScreen* s = screenInUse();
    return s ? s->geometry().height() * kTwipsPerPixel : 0;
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
    rt.screenName.clear();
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
    dispatch(startWith);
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
    const std::string line = "posters: " + message + "\n";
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
    QMessageBox::critical(nullptr, QStringLiteral(POSTERS_DISPLAY_NAME), QString::fromStdString(message));
    return status;
}

} // namespace forms
