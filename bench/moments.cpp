// The moments inside the running program, on the offscreen platform: a menu switch, the pointer
// over the menu, a poster page opening, and a step through its questions. Each iteration does the
// real thing through the real windows, with input sent through the window system and waiting until
// the window has painted, and then its floor, plain Qt doing the least the same moment needs. A click
// is timed from a pointer already at rest over its control, as a hand brings it there first: what
// the pointer's arrival sets (the hand cursor) is the hover's moment, measured on its own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCursor>
#include <QPixmap>

#include <malloc.h>

#include "app/module1.h"
#include "harness.h"
#include "table.h"

namespace {

using bench::nowNs;

// Brings the program to the state a benchmark starts from; false (with the benchmark skipped) where
// the windows cannot get there yet.
template <class... Steps> bool prepare(benchmark::State& state, Steps... steps) {
    std::optional<std::string> e;
    ((e = e ? e : steps()), ...);
    if (e)
        state.SkipWithError(e->c_str());
    return !e;
}

bool fail(benchmark::State& state, const std::optional<std::string>& e) {
    if (e)
        state.SkipWithError(e->c_str());
    return bool(e);
}

// Repaints `window` with nothing changed, as a floor: the same request for a repaint and the same
// wait for the painted frame as the measures use.
bool repaint(QWidget* window) {
    const int before = bench::FrameCounter::get().frames(window);
    window->update();
    return bench::waitForFrame(window, before);
}

// One Click of a menu label: six pictures read and decoded, the controls updated, the window
// repainted. Floor: reading and decoding the same six files with QImageReader, and one repaint of
// the same window with nothing changed.
void menuSwitch(benchmark::State& state) {
    if (!prepare(state, bench::startProgram, bench::toMainMenu))
        return;
    bench::Pair pair;
    int i = 0;
    for (auto _ : state) {
        const int menu = i++ % 5;
        if (fail(state, bench::pointAt("intro0", "Label2", menu)))
            break;
        const std::int64_t t0 = nowNs();
        if (fail(state, bench::switchMenu(menu)))
            break;
        const std::int64_t t1 = nowNs();
        const auto files = bench::picturePaths(
            "intro0",
            {{"Image3"}, {"Image1", 0}, {"Image1", 1}, {"Image1", 2}, {"Image1", 3}, {"Image1", 4}});
        if (files.size() != 6) {
            state.SkipWithError("the menu switch does not show a tree and five icons yet");
            break;
        }
        QWidget* window = bench::widgetOf("intro0");
        const std::int64_t f0 = nowNs();
        for (const std::string& f : files)
            benchmark::DoNotOptimize(bench::readWithQt(f));
        if (!repaint(window)) {
            state.SkipWithError("the main menu painted no frame");
            break;
        }
        const std::int64_t f1 = nowNs();
        state.SetIterationTime(double(t1 - t0) / 1e9);
        pair.add(t1 - t0, f1 - f0);
    }
    pair.report(state);
}

// One MouseMove over an entry title (the cursor file loaded and set as the window's cursor) and one
// over the window background (the cursor cleared). Floor: loading the same cursor file and setting it
// on a bare window, then the arrow again.
void hover(benchmark::State& state) {
    if (!prepare(state, bench::startProgram, bench::toMainMenu, [] { return bench::switchMenu(2); }))
        return;
    QWindow* window = bench::windowOf("intro0");
    QWidget* widget = bench::widgetOf("intro0");
    if (!bench::canTake("intro0", "Label3", 3)) {
        state.SkipWithError("no enabled entry title Label3(3) on menu 3 yet");
        return;
    }
    const QPoint title = bench::centreOf("intro0", "Label3", 3);
    const auto bare = bench::bareSpot("intro0");
    if (!bare) {
        state.SkipWithError("no spot of the main menu without a control");
        return;
    }
    // The moves must do what they stand for: the hand over the title, the arrow over the background.
    bench::moveTo(window, *bare);
    bench::moveTo(window, title);
    const bool hand = widget->cursor().shape() == Qt::BitmapCursor;
    const std::string cursorFile = forms::form("intro0").mouseIcon().path();
    bench::moveTo(window, *bare);
    if (!hand || cursorFile.empty() || widget->cursor().shape() != Qt::ArrowCursor) {
        state.SkipWithError("the main menu does not set the hand over an entry title and clear it over the "
                            "background yet");
        return;
    }
    QWidget floorWindow;
    floorWindow.resize(widget->size());
    floorWindow.show();
    bench::waitForFrame(&floorWindow, 0);

    bench::Pair pair;
    for (auto _ : state) {
        const std::int64_t t0 = nowNs();
        bench::moveTo(window, title);
        bench::moveTo(window, *bare);
        const std::int64_t t1 = nowNs();
        const std::int64_t f0 = nowNs();
        floorWindow.setCursor(QCursor(QPixmap::fromImage(bench::readWithQt(cursorFile))));
        QCoreApplication::processEvents();
        floorWindow.setCursor(Qt::ArrowCursor);
        QCoreApplication::processEvents();
        const std::int64_t f1 = nowNs();
        state.SetIterationTime(double(t1 - t0) / 1e9);
        pair.add(t1 - t0, f1 - f0);
    }
    pair.report(state);
}

// The files the controls of a window show, each with its place; nothing where one shows none.
std::optional<std::vector<std::pair<std::string, QPoint>>>
picturesOf(std::string_view form, const std::vector<bench::ControlRef>& shown) {
    const auto files = bench::picturePaths(form, shown);
    if (files.size() != shown.size())
        return std::nullopt;
    std::vector<std::pair<std::string, QPoint>> out;
    for (std::size_t k = 0; k < files.size(); ++k)
        out.emplace_back(files[k], bench::rectOf(form, shown[k].name, shown[k].index).topLeft());
    return out;
}

// A window's first painted frame, from the making of the window; -1 where it paints none.
// The window is destroyed afterwards, untimed, and what its end leaves to the event loop is done
// before the next timed part.
template <class Make> std::int64_t firstFrame(Make make) {
    bench::settle();
    const std::int64_t f0 = nowNs();
    std::unique_ptr<QWidget> floorWindow = make();
    floorWindow->show();
    const bool painted = bench::waitForFrame(floorWindow.get(), 0);
    const std::int64_t f1 = nowNs();
    floorWindow.reset();
    bench::settle();
    return painted ? f1 - f0 : -1;
}

// The destruction of a bare Qt window of the given size, shown and painted first (untimed), or -1
// where it paints no frame. A window opening that replaces a window unloads and destroys that window
// inside its measure, which the floors do not: on an X server that is the window's shared-memory
// backing store detached and unmapped, and its native window destroyed.
std::int64_t windowDestroyed(QSize size) {
    bench::settle();
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(size);
    window->show();
    if (!bench::waitForFrame(window.get(), 0))
        return -1;
    bench::settle();
    const std::int64_t d0 = nowNs();
    window.reset();
    const std::int64_t d1 = nowNs();
    bench::settle();
    return d1 - d0;
}

// The two floors of a window opening, each from its making to its first painted frame, in an order
// that turns from round to round: the same window in plain Qt (the floor: its visible texts,
// pictures and check box in QLabels and a QCheckBox, in the same fonts, colours and places), and a
// bare Qt window of its size with its pictures alone (the second line). Adds them beside the
// measure, or returns why not. On an X server a third line, for reference: the floor with a bare
// window of the replaced window's size (`previous`) destroyed after it.
std::optional<std::string> addOpeningFloors(std::string_view form,
                                            const std::vector<bench::ControlRef>& shown,
                                            std::int64_t measureNs, int round, bench::Pair& plain,
                                            bench::Pair& picturesOnly, QSize previous = {},
                                            bench::Pair* withDestruction = nullptr) {
    bench::PlainWindow window;
    if (auto e = bench::shownWindow(form, window))
        return e;
    const auto pictures = picturesOf(form, shown);
    if (!pictures)
        return "the window " + std::string(form) + " does not show its pictures yet";
    // Once, untimed: the floor must draw the very window the program draws, pixel for pixel but for
    // the corner where a sunken line's grey meets its white, which Qt's frame and the runtime colour
    // alike at scale 1 and differently at scale 2 (a pixel a control at most).
    if (round == 0) {
        auto floorWindow = bench::plainWindow(window);
        floorWindow->show();
        if (!bench::waitForFrame(floorWindow.get(), 0))
            return std::string("the floor's window painted no frame");
        if (const long n = bench::differingPixels(floorWindow.get(), bench::widgetOf(form));
            n > long(window.controls.size()))
            return "the plain Qt floor does not draw the window " + std::string(form) +
                   " as the program does (" + std::to_string(n) + " pixels differ)";
    }
    std::int64_t plainNs = 0, picturesNs = 0;
    for (int k = 0; k < 2; ++k) {
        if ((k == 0) == (round % 2 == 0))
            plainNs = firstFrame([&] { return bench::plainWindow(window); });
        else
            picturesNs = firstFrame([&] { return bench::bareWindow(window.clientSize, *pictures); });
    }
    if (plainNs < 0 || picturesNs < 0)
        return std::string("the floor's window painted no frame");
    plain.add(measureNs, plainNs);
    picturesOnly.add(measureNs, picturesNs);
    if (withDestruction && previous.isValid()) {
        const std::int64_t destroyNs = windowDestroyed(previous);
        if (destroyNs < 0)
            return std::string("the window to destroy painted no frame");
        withDestruction->add(measureNs, plainNs + destroyNs);
    }
    return std::nullopt;
}

// The size of the window a click replaces, taken before the click; none where the references with a
// window destroyed are not taken (off an X server).
QSize replacedSize(std::string_view form) {
    const QWidget* w = bench::widgetOf(form);
    return bench::x11Run() && w ? w->size() : QSize();
}

// Entry activation to the poster window's first paint, with the main menu unloaded: three files read
// (the poster, the printer and the book icon, which the second document icon shows too). Floors: the
// poster window in plain Qt, and a bare Qt window of its size with the three pictures alone.
// `firstOfSession`: the same click as the first poster page of a session, where the title window,
// unloaded by "OK", is loaded again, hidden, by the page's set-up (it reads the title window's icon);
// each round then starts the session afresh, untimed. Otherwise the session is started once and each
// round goes back to the menu, untimed.
void posterPageOpen(benchmark::State& state, bool firstOfSession) {
    const auto session = [&state] {
        return prepare(state, bench::startProgram, bench::toMainMenu, [] { return bench::switchMenu(2); });
    };
    if (!firstOfSession && !session())
        return;
    bench::Pair plain, picturesOnly, withDestruction;
    int round = 0;
    for (auto _ : state) {
        if (firstOfSession && !session())
            break;
        if (fail(state, bench::pointAt("intro0", "Label3", 3)))
            break;
        if (firstOfSession && forms::isLoaded("Titlefrm")) {
            state.SkipWithError("the title window is still loaded after \"OK\"");
            break;
        }
        const QSize previous = replacedSize("intro0");
        const std::int64_t t0 = nowNs();
        if (fail(state, bench::openBaravelle()))
            break;
        const std::int64_t t1 = nowNs();
        if (firstOfSession && !forms::isLoaded("Titlefrm")) {
            state.SkipWithError("the poster page did not load the title window");
            break;
        }
        if (fail(state, addOpeningFloors("BaravelleSpirals", {{"Image1", 0}, {"Image2"}, {"Image3"}}, t1 - t0,
                                         round++, plain, picturesOnly, previous, &withDestruction)) ||
            (!firstOfSession && fail(state, bench::backToMenu())))
            break;
        state.SetIterationTime(double(t1 - t0) / 1e9);
    }
    plain.report(state);
    picturesOnly.report(state, "pictures");
    withDestruction.report(state, "destroyed");
}

void pageOpen(benchmark::State& state) {
    posterPageOpen(state, false);
}

void firstPageOpen(benchmark::State& state) {
    posterPageOpen(state, true);
}

// "OK" on the title window to the main menu's first paint, with the title window unloaded: the main
// menu's eleven files read (the tree, five entry icons, three logos, the plate and the book icon; the
// four other plates and the second book icon show the same pictures) and shown with the menu's texts.
// Floors: the main menu in plain Qt, and a bare Qt window of its size with the eleven pictures alone.
void titleOk(benchmark::State& state) {
    bench::Pair plain, picturesOnly, withDestruction;
    int round = 0;
    for (auto _ : state) {
        if (fail(state, bench::startProgram()) || // untimed: the time is the manual one below
            fail(state, bench::pointAt("Titlefrm", "Command1", -1)))
            break;
        const QSize previous = replacedSize("Titlefrm");
        const std::int64_t t0 = nowNs();
        if (fail(state, bench::toMainMenu()))
            break;
        const std::int64_t t1 = nowNs();
        if (fail(state, addOpeningFloors("intro0",
                                         {{"Image3"},
                                          {"Image1", 0},
                                          {"Image1", 1},
                                          {"Image1", 2},
                                          {"Image1", 3},
                                          {"Image1", 4},
                                          {"Image2", 0},
                                          {"Image2", 1},
                                          {"Image2", 2},
                                          {"Image4", 0},
                                          {"Image5"}},
                                         t1 - t0, round++, plain, picturesOnly, previous, &withDestruction)))
            break;
        state.SetIterationTime(double(t1 - t0) / 1e9);
    }
    plain.report(state);
    picturesOnly.report(state, "pictures");
    withDestruction.report(state, "destroyed");
}

// One "Next Questions" on BaravelleSpirals, repainted. Floor: repainting the same window with no change.
void pageStep(benchmark::State& state) {
    if (!prepare(
            state, bench::startProgram, bench::toMainMenu, [] { return bench::switchMenu(2); },
            bench::openBaravelle, bench::showQuestions))
        return;
    bench::Pair pair;
    for (auto _ : state) {
        if (!bench::nextShown()) // the last page: back to the first, untimed
            if (fail(state, bench::hideQuestions()) || fail(state, bench::showQuestions()))
                break;
        if (fail(state, bench::pointAt("BaravelleSpirals", "Label3", 2)))
            break;
        const std::int64_t t0 = nowNs();
        if (fail(state, bench::nextQuestions()))
            break;
        const std::int64_t t1 = nowNs();
        QWidget* window = bench::widgetOf("BaravelleSpirals");
        const std::int64_t f0 = nowNs();
        if (!repaint(window)) {
            state.SkipWithError("the poster page painted no frame");
            break;
        }
        const std::int64_t f1 = nowNs();
        state.SetIterationTime(double(t1 - t0) / 1e9);
        pair.add(t1 - t0, f1 - f0);
    }
    pair.report(state);
}

// One "Next Questions" on BaravelleSpirals while presenting, to the class's painted view (1920 x 1080
// on the second screen). Floor: the same step without presenting, to the page's painted frame, in
// rounds taken first in the same run. Also the memory the class's view adds: the resident size at
// the same page with and without it.
void pageStepPresenting(benchmark::State& state) {
    const auto toQuestions = [&](auto start) {
        return prepare(
            state, start, bench::toMainMenu, [] { return bench::switchMenu(2); }, bench::openBaravelle,
            bench::showQuestions);
    };
    const auto step = [&](QWidget* watched) -> std::optional<std::int64_t> {
        if (!bench::nextShown())
            if (fail(state, bench::hideQuestions()) || fail(state, bench::showQuestions()))
                return std::nullopt;
        if (fail(state, bench::pointAt("BaravelleSpirals", "Label3", 2)))
            return std::nullopt;
        const int before = watched ? bench::FrameCounter::get().frames(watched) : 0;
        const std::int64_t t0 = nowNs();
        if (fail(state, bench::nextQuestions()))
            return std::nullopt;
        if (watched && !bench::waitForFrame(watched, before)) {
            state.SkipWithError("the class's view painted no frame");
            return std::nullopt;
        }
        return nowNs() - t0;
    };
    if (!toQuestions(bench::startProgram))
        return;
    std::vector<std::int64_t> floors;
    for (int i = 0; i < 60; ++i)
        if (const auto t = step(nullptr))
            floors.push_back(*t);
        else
            return;
    // The heap in use (resident size cannot tell: the allocator reuses what the first program gave
    // back), with the program at the same page without and with the class's view.
    const auto inUse = [] {
        bench::settle();
        const struct mallinfo2 m = mallinfo2();
        return long((m.uordblks + m.hblkhd) / 1024);
    };
    const long without = inUse();
    if (!toQuestions(bench::startPresenting))
        return;
    const long with = inUse();
    QWidget* audience = bench::widgetOf("Audience");
    bench::Pair pair;
    std::size_t n = 0;
    for (auto _ : state) {
        const auto t = step(audience);
        if (!t)
            break;
        state.SetIterationTime(double(*t) / 1e9);
        pair.add(*t, floors[n++ % floors.size()]);
    }
    bench::stopPresenting();
    pair.report(state);
    state.counters["audience_rss_kb"] = double(with - without);
    state.counters["audience_pixels_kb"] =
        audience ? double(audience->width()) * audience->height() * 4 / 1024 : 0;
}

const bool registered = [] {
    using Fn = void (*)(benchmark::State&);
    // At scale 2 (bench/run.sh runs the program a second time so) the two clicks that read pictures.
    if (bench::scaledRun()) {
        for (const auto& [name, fn] : {std::pair<const char*, Fn>{"title_ok_scale2", titleOk},
                                       std::pair<const char*, Fn>{"page_open_scale2", pageOpen}})
            benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Unit(benchmark::kMillisecond);
        return true;
    }
    // On an X server (bench/run.sh runs the program a third time so, without a window manager) the
    // clicks that set the screen's busy pointer and read pictures.
    if (bench::x11Run()) {
        for (const auto& [name, fn] : {std::pair<const char*, Fn>{"title_ok_x11", titleOk},
                                       std::pair<const char*, Fn>{"page_open_x11", pageOpen},
                                       std::pair<const char*, Fn>{"page_open_first_x11", firstPageOpen}})
            benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Unit(benchmark::kMillisecond);
        return true;
    }
    const std::pair<const char*, Fn> all[] = {{"title_ok", titleOk},
                                              {"menu_switch", menuSwitch},
                                              {"hover", hover},
                                              {"page_open", pageOpen},
                                              {"page_open_first", firstPageOpen},
                                              {"page_step", pageStep},
                                              {"page_step_present", pageStepPresenting}};
    for (const auto& [name, fn] : all)
        benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
