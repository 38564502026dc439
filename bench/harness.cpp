/*
 * Drives the program's real windows with simulated mouse input and runs the event loop until the
 * result has been painted. A step looks up a control by form, name and index, clicks its centre,
 * then waits for a new frame or for the next window to replace the old one. Steps return nothing
 * on success and a message otherwise, which quotes the last runtime failure once captureFailures
 * has run. FrameCounter must be installed first, since its counts stay at zero without it.
 * shownWindow instead copies a loaded form into a PlainWindow, for rebuilding in stock widgets.
 */
#include "harness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QHash>
#include <QTemporaryFile>
#include <QTest>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

#include "app/module1.h"
#include "pack.h"
#include "platform/testing.h"
#include "present/presenting.h"

namespace bench {

bool scaledRun() {
    return qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2");
}

bool x11Run() {
    return qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb");
}

void useOffscreenScreen() {
    // Only an unset platform or a bare "offscreen" is replaced. The value set below carries a
    // configuration file, so a second call returns early too.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    // Static, because QTemporaryFile removes its file when destroyed and the platform plugin opens
    // it by name later.
    static QTemporaryFile config(QDir::tempPath() + "/posters-bench-screen-XXXXXX.json");
    if (!config.open())
        throw std::runtime_error("cannot write the offscreen screen's configuration");
    // A projector of 1920 x 1080 beside it, for the class's view of --present (no other window uses it).
    config.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1024,"height":768,)"
                 R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1},)"
                 R"({"name":"proj","x":1024,"y":0,"width":1920,"height":1080,)"
                 R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    // Pushes the buffered text to disk before another reader opens the file.
    config.flush();
    // Qt picks its platform while the application object is constructed, so this function must run
    // before that.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}

namespace {
struct PackFolder {
    // Initialised before the constructor's body changes the folder, so it holds the folder to
    // return to. If that change fails, the constructor throws and the destructor does not run.
    QString previous = QDir::currentPath();
    explicit PackFolder(const QString& dir) {
        if (!QDir::setCurrent(dir))
            throw std::runtime_error("POSTERS_BENCH_PACK: no folder " + dir.toStdString());
    }
    ~PackFolder() { QDir::setCurrent(previous); }
};
} // namespace

// The caller must hold the handle for as long as it uses the pack. A shared_ptr<void> still runs
// the destructor of the type it was made with, so dropping a PackFolder restores the former
// working directory.
std::shared_ptr<void> openPack() {
    if (!qEnvironmentVariableIsEmpty("POSTERS_BENCH_PACK"))
        return std::make_shared<PackFolder>(qEnvironmentVariable("POSTERS_BENCH_PACK"));
    return std::make_shared<fixture::Pack>();
}

QString packDescription() {
    if (!qEnvironmentVariableIsEmpty("POSTERS_BENCH_PACK"))
        return QStringLiteral("the pack in %1").arg(qEnvironmentVariable("POSTERS_BENCH_PACK"));
    return QStringLiteral("the test fixture pack (every picture at its real pixel size, plain colours)");
}

// ---------------------------------------------------------------- frames

struct FrameCounter::Impl : QObject {
    // Keyed by top-level window and compared by address only; the pointers are not followed.
    QHash<const QWidget*, int> frames;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o->isWidgetType()) {
            // A child's paint event counts for its window, so one repaint touching three widgets
            // adds three. The numbers show that something was painted since an earlier reading,
            // not how many screen updates there were.
            if (e->type() == QEvent::Paint)
                ++frames[static_cast<QWidget*>(o)->window()];
            else if (e->type() == QEvent::Show && static_cast<QWidget*>(o)->isWindow())
                frames[static_cast<QWidget*>(o)] = 0; // a window shown afresh (maybe at a reused address)
        }
        // The filter only watches: every event goes on to its receiver.
        return false;
    }
};

FrameCounter& FrameCounter::get() {
    static FrameCounter counter;
    return counter;
}

void FrameCounter::install() {
    // Keeps the counts gathered so far, as a new Impl would start with an empty table.
    if (m_impl)
        return;
    m_impl = new Impl;
    // A filter on the application object sees the events of all widgets, but the application must
    // exist by now.
    QCoreApplication::instance()->installEventFilter(m_impl);
}

int FrameCounter::frames(const QWidget* window) const {
    return m_impl && window ? m_impl->frames.value(window, 0) : 0;
}

// The condition is tested before the deadline, so one that already holds succeeds even with ms at
// 0. The loop polls without sleeping, and a slow event handler can carry it past the deadline,
// which is looked at only between rounds.
bool waitUntil(const std::function<bool()>& pred, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// Read `before` ahead of the action, and pass the top-level window, since counts are kept under
// that.
bool waitForFrame(const QWidget* window, int before, int ms) {
    return waitUntil([&] { return FrameCounter::get().frames(window) > before; }, ms);
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        // processEvents alone can leave deleteLater requests pending, so they are sent explicitly.
        // Handling one event may post another, hence several rounds; the fixed number keeps a
        // window that repaints constantly from holding this up forever.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool waitForUnloaded(int ms) {
    return waitUntil([] { return forms::Runtime::get().dying.empty(); }, ms);
}

void click(QWindow* window, QPoint at) {
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}
void moveTo(QWindow* window, QPoint at) {
    QTest::mouseMove(window, at);
}

// Reads one number from the process's status file, with pid 0 for this process. The result is -1
// if the file or the field is missing.
long statusKb(long pid, const char* field) {
    const std::string path = pid == 0 ? "/proc/self/status" : "/proc/" + std::to_string(pid) + "/status";
    std::ifstream in(path);
    std::string line;
    const std::size_t n = std::strlen(field);
    // The colon must follow the name directly, so "Vm" does not match "VmRSS:". From "VmRSS: 5120
    // kB" stol skips the blanks, stops at the unit and gives 5120.
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::stol(line.substr(n + 1));
    return -1;
}

// ---------------------------------------------------------------- the real windows

const char* const kOpening = "Images\\opening.jpg";
const char* const kCursor = "Images\\H_POINT.cur";

namespace {
// Holds just the latest report. It is cleared when a run starts, not between steps, so a message
// can quote a failure from an earlier step.
std::string g_lastFailure;

std::optional<forms::Control> find(std::string_view form, std::string_view control, int index) {
    if (!forms::isLoaded(form))
        return std::nullopt;
    const forms::Form f = forms::form(form);
    // An array needs an index of 0 or more and a single control needs a negative one; a mismatch
    // counts as not found.
    if (!f.hasControl(control) || (index >= 0) != f.isArray(control))
        return std::nullopt;
    try {
        // An index the runtime rejects with a Failure becomes an empty result, so callers can
        // probe for controls.
        return index >= 0 ? f.ctl(control, index) : f.ctl(control);
    } catch (const forms::Failure&) {
        return std::nullopt;
    }
}

std::string describe(std::string_view control, int index) {
    std::string s(control);
    if (index >= 0)
        s += "(" + std::to_string(index) + ")";
    return s;
}

// The result always holds a message; the optional type lets steps return it directly.
std::optional<std::string> problem(const std::string& what) {
    std::string text = what;
    if (!g_lastFailure.empty())
        text += " (the runtime reported: " + g_lastFailure + ")";
    return text;
}

bool shownAndPainted(std::string_view form) {
    QWidget* w = widgetOf(form);
    // Show sets the count back to 0, so a window shown again has to be painted again to pass.
    return w && w->isVisible() && FrameCounter::get().frames(w) > 0;
}

// Sends the click without waiting for its effect; passOn and pressAndRepaint add the waiting.
std::optional<std::string> press(std::string_view form, std::string_view control, int index) {
    if (!canTake(form, control, index))
        return problem("the window " + std::string(form) + " has no visible, enabled " +
                       describe(control, index) + " yet");
    click(windowOf(form), centreOf(form, control, index));
    return std::nullopt;
}

} // namespace

std::optional<std::string> pointAt(std::string_view form, std::string_view control, int index) {
    if (!canTake(form, control, index))
        return problem("the window " + std::string(form) + " has no visible, enabled " +
                       describe(control, index) + " yet");
    moveTo(windowOf(form), centreOf(form, control, index));
    // No frame is demanded here, so a control that does not react to the pointer passes as well.
    settle();
    return std::nullopt;
}

namespace {
// Clicks a control that leaves `from` for `to`: done once `to` is painted and `from` is destroyed.
std::optional<std::string> passOn(std::string_view from, std::string_view control, int index,
                                  std::string_view to) {
    if (auto e = press(from, control, index))
        return e;
    // Two waits in order: the new window painted with the old form no longer loaded, then the
    // runtime's list of dying forms empty.
    if (!waitUntil([&] { return !forms::isLoaded(from) && shownAndPainted(to); }) || !waitForUnloaded())
        return problem(describe(control, index) + " on " + std::string(from) + " did not lead to " +
                       std::string(to));
    return std::nullopt;
}

std::optional<std::string> pressAndRepaint(std::string_view form, std::string_view control, int index) {
    QWidget* w = widgetOf(form);
    // Taken before the click, because a frame painted while the click is being handled would
    // otherwise be missed.
    const int before = FrameCounter::get().frames(w);
    if (auto e = press(form, control, index))
        return e;
    if (!waitForFrame(w, before))
        return problem(describe(control, index) + " on " + std::string(form) + " painted no frame");
    return std::nullopt;
}
} // namespace

std::string lastFailure() {
    return g_lastFailure;
}
void captureFailures() {
    forms::setFailureReporter([](const std::string& m) { g_lastFailure = m; });
}

// Controls that are not found or have no picture are skipped, so the result can be shorter than
// the list and positions need not match.
std::vector<std::string> picturePaths(std::string_view form, const std::vector<ControlRef>& controls) {
    std::vector<std::string> paths;
    for (const ControlRef& c : controls)
        if (auto ctl = find(form, c.name, c.index); ctl && !ctl->picture().isNone())
            paths.push_back(ctl->picture().path());
    return paths;
}

QWidget* widgetOf(std::string_view form) {
    return forms::isLoaded(form) ? forms::testing::widgetOf(forms::form(form)) : nullptr;
}
QWindow* windowOf(std::string_view form) {
    return forms::isLoaded(form) ? forms::testing::windowOf(forms::form(form)) : nullptr;
}

QPoint centreOf(std::string_view form, std::string_view control, int index) {
    auto c = find(form, control, index);
    // A missing control gives (0, 0), which is also a real position, so callers test canTake
    // first.
    return c ? forms::testing::centreOf(*c) : QPoint();
}

QRect rectOf(std::string_view form, std::string_view control, int index) {
    auto c = find(form, control, index);
    QWidget* w = c ? forms::testing::widgetOf(*c) : nullptr;
    // Measured from the window's corner, even for a control inside a frame; the rectangle is null
    // if the control is missing.
    return w ? QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()) : QRect();
}

bool canTake(std::string_view form, std::string_view control, int index) {
    auto c = find(form, control, index);
    QWidget* w = c ? forms::testing::widgetOf(*c) : nullptr;
    return w && w->isVisible() && w->isEnabled();
}

std::optional<std::string> shownWindow(std::string_view form, PlainWindow& out) {
    out = {};
    if (!forms::isLoaded(form))
        return problem("the window " + std::string(form) + " is not loaded");
    const forms::Form handle = forms::form(form);
    const forms::FormImpl& f = handle.impl();
    const QWidget* window = forms::testing::widgetOf(handle);
    out.clientSize = window->size();
    out.background = forms::toQColor(f.backColor);
    // Leads from a widget back to its control, so children that belong to no control can be told
    // apart and skipped.
    std::map<const QObject*, const forms::ControlImpl*> byWidget;
    for (const auto& c : f.controls)
        byWidget[c->widget.data()] = c.get();
    std::optional<std::string> error;
    // Qt paints the children of a widget in the order of its list of children: the first at the back.
    // A frame's controls are its children, painted over it.
    const std::function<void(const QWidget*)> add = [&](const QWidget* parent) {
        for (const QObject* child : parent->children()) {
            const auto it = byWidget.find(child);
            // After the first error the remaining children are passed over, so only that one is
            // reported. The map lookup comes before the cast because a child need not be a widget.
            if (error || it == byWidget.end() || !static_cast<const QWidget*>(child)->isVisible())
                continue;
            const auto* widget = static_cast<const QWidget*>(child);
            const forms::ControlImpl& c = *it->second;
            // A control without a font name of its own takes the form's font.
            const forms::Font& font = c.font.name.empty() ? f.def->font : c.font;
            PlainControl p;
            // The list of controls is flat, so positions are taken from the window: a control at
            // (10, 20) in a frame at (100, 50) is recorded at (110, 70).
            p.at = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
            p.text = c.text();
            p.font = pixelFont(QString::fromUtf8(font.name.data(), qsizetype(font.name.size())), font.points,
                               font.bold);
            p.fore = forms::toQColor(c.foreColor);
            p.back = forms::toQColor(c.backColor);
            p.opaque = c.backStyle == 1;
            p.alignment = c.alignment == 1   ? Qt::AlignRight
                          : c.alignment == 2 ? Qt::AlignHCenter
                                             : Qt::AlignLeft;
            p.wordWrap = !c.autoSize;
            p.border = c.borderStyle == 1;
            p.enabled = c.enabled;
            switch (c.def.kind) {
            case forms::Kind::Label:
                p.kind = PlainControl::Kind::Text;
                break;
            case forms::Kind::Image:
            case forms::Kind::PictureBox:
                p.kind = PlainControl::Kind::Picture;
                p.picture = c.picture.path();
                break;
            case forms::Kind::CheckBox:
                p.kind = PlainControl::Kind::CheckBox;
                p.checked = c.value != 0;
                // For a check box, alignment 1 puts the box on the right, while for a text it
                // aligns to the right.
                p.boxRight = c.alignment == 1;
                break;
            case forms::Kind::CommandButton:
                p.kind = PlainControl::Kind::Button;
                break;
            case forms::Kind::Frame: // its background, then its controls
                p.kind = PlainControl::Kind::Text;
                p.text.clear();
                p.opaque = true;
                // The frame goes in before its children so that they lie over it. The continue
                // below then avoids the common push, as p has been moved from.
                out.controls.push_back(std::move(p));
                add(widget);
                continue;
            default:
                error =
                    problem("the window " + std::string(form) + " shows " +
                            describe(c.def.name, c.def.index) + ", of a kind the floor does not show yet");
                continue;
            }
            out.controls.push_back(std::move(p));
        }
    };
    add(window);
    return error;
}

std::optional<QPoint> bareSpot(std::string_view form) {
    QWidget* w = widgetOf(form);
    if (!w)
        return std::nullopt;
    // Tries points 8 pixels apart, starting at (4, 4), and takes the first one over no child. A
    // narrower gap between controls can be missed.
    for (int y = 4; y < w->height(); y += 8)
        for (int x = 4; x < w->width(); x += 8)
            if (!w->childAt(x, y))
                return QPoint(x, y);
    return std::nullopt;
}

std::optional<std::string> startProgram() {
    // Runtime, module state and the saved failure are all cleared before the start, so nothing
    // from an earlier run leaks into this one.
    forms::reset();
    Module1::reset();
    g_lastFailure.clear();
    forms::start("Titlefrm");
    if (!waitUntil([] { return shownAndPainted("Titlefrm"); }))
        return problem("the title window was not painted");
    return std::nullopt;
}

std::optional<std::string> startPresenting() {
    forms::reset();
    Module1::reset();
    g_lastFailure.clear();
    present::begin();
    // The name matches the second screen in the configuration written by useOffscreenScreen.
    forms::useAudienceScreen("proj");
    forms::start("Titlefrm");
    if (!waitUntil([] { return shownAndPainted("Titlefrm") && shownAndPainted("Audience"); }))
        return problem("the title window and the class's view were not painted");
    return std::nullopt;
}

void stopPresenting() {
    present::stop();
}

std::optional<std::string> toMainMenu() {
    // The index -1 marks a control that is not part of an array.
    return passOn("Titlefrm", "Command1", -1, "intro0");
}

std::optional<std::string> switchMenu(int menuIndex) {
    if (auto e = pressAndRepaint("intro0", "Label2", menuIndex))
        return e;
    // The index counts from 0 and menus from 1: Label2(2) must select menu 3. A repaint alone
    // would not prove that the selection changed.
    if (Module1::menuno != menuIndex + 1)
        return problem("Label2(" + std::to_string(menuIndex) + ") did not select menu " +
                       std::to_string(menuIndex + 1));
    return std::nullopt;
}

std::optional<std::string> openBaravelle() {
    // Call switchMenu(2) first; this step does not change the menu itself.
    if (Module1::menuno != 3)
        return problem("the main menu does not show menu 3");
    return passOn("intro0", "Label3", 3, "BaravelleSpirals");
}

std::optional<std::string> showQuestions() {
    auto c = find("BaravelleSpirals", "Label3", 1);
    // The same control shows and hides the questions, so its caption is checked first to avoid
    // toggling the wrong way.
    if (!c || c->caption() != "Show Questions")
        return problem("BaravelleSpirals shows no \"Show Questions\" yet");
    return pressAndRepaint("BaravelleSpirals", "Label3", 1);
}

std::optional<std::string> nextQuestions() {
    return pressAndRepaint("BaravelleSpirals", "Label3", 2);
}

std::optional<std::string> hideQuestions() {
    auto c = find("BaravelleSpirals", "Label3", 1);
    if (!c || c->caption() != "Hide Questions")
        return problem("BaravelleSpirals shows no \"Hide Questions\"");
    return pressAndRepaint("BaravelleSpirals", "Label3", 1);
}

std::optional<std::string> backToMenu() {
    return passOn("BaravelleSpirals", "Label3", 0, "intro0");
}

bool nextShown() {
    // Reports the state at this moment without waiting; nextQuestions needs it to be true.
    return canTake("BaravelleSpirals", "Label3", 2);
}

} // namespace bench
