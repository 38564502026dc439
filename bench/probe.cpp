// The benchmarks' helper process, started afresh for each measure that needs a process of its own.
//
//   bench_probe cycles N WARMUP  the memory measure: the real windows on the offscreen platform,
//                                started, then WARMUP and N cycles of menu switch, page open, page
//                                steps and return; writes "rss-kb CYCLE KB" after start-up, after the
//                                warm-up and every 1000 cycles, and "hwm-kb KB" at the end.
//   bench_probe pack DIR         writes the test fixture pack into DIR (for profiling by hand).
//   bench_probe first STEP       the first "OK" (STEP ok) or the first poster page (STEP page) of a
//                                process: the real windows started, then the journey to that click,
//                                the click itself inside measuredStep (bench/first.sh counts its
//                                instructions under callgrind); writes "step-ns NS".
//   bench_probe describe FILE    writes to FILE the windows of that journey as a plain Qt program
//                                shows them (the title window, the main menu after "OK" and at menu 3,
//                                the poster page), for the anchor:
//   bench_probe plain FILE STEP  the same journey in plain Qt windows, made from FILE: each window made
//                                and shown when the program's would be and painted, the one before it
//                                destroyed; the window of STEP made and painted inside measuredStep.
// Everything is written to standard error, one line at a time.
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFontInfo>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "start/allwindows.h"
#include "harness.h"
#include "pack.h"
#include "platform/testing.h"

namespace {

void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

std::optional<std::string> cycle() {
    if (auto e = bench::switchMenu(2))
        return e;
    if (auto e = bench::openBaravelle())
        return e;
    if (auto e = bench::showQuestions())
        return e;
    while (bench::nextShown())
        if (auto e = bench::nextQuestions())
            return e;
    return bench::backToMenu();
}

int cycles(long count, long warmup) {
    auto pack = bench::openPack();
    forms::initToolkit();
    registerAllWindows();
    bench::captureFailures();
    bench::FrameCounter::get().install();
    auto fail = [](const std::string& e) {
        say("error " + e);
        return 2;
    };
    if (auto e = bench::startProgram())
        return fail(*e);
    say("startup-hwm-kb " + std::to_string(bench::statusKb(0, "VmHWM")));
    say("rss-kb start " + std::to_string(bench::statusKb(0, "VmRSS")));
    if (auto e = bench::toMainMenu())
        return fail(*e);
    for (long i = 0; i < warmup; ++i)
        if (auto e = cycle())
            return fail(*e);
    const std::int64_t t0 = bench::nowNs();
    say("rss-kb 0 " + std::to_string(bench::statusKb(0, "VmRSS")));
    for (long i = 1; i <= count; ++i) {
        if (auto e = cycle())
            return fail(*e);
        if (i % 1000 == 0 || i == count)
            say("rss-kb " + std::to_string(i) + " " + std::to_string(bench::statusKb(0, "VmRSS")));
    }
    say("cycle-ns " + std::to_string((bench::nowNs() - t0) / std::max(1L, count)));
    say("hwm-kb " + std::to_string(bench::statusKb(0, "VmHWM")));
    forms::reset();
    return 0;
}

// The click a first-moment measure counts, on its own in the profile.
[[gnu::noinline]] std::optional<std::string>
measuredStep(const std::function<std::optional<std::string>()>& step) {
    return step();
}

// Fails with a message where the program's windows do not reach the step.
int journeyError(const std::string& e) {
    say("error " + e);
    return 2;
}

std::optional<std::string> startWindows() {
    forms::initToolkit();
    registerAllWindows();
    bench::captureFailures();
    bench::FrameCounter::get().install();
    return bench::startProgram();
}

int first(const std::string& step) {
    auto pack = bench::openPack();
    if (auto e = startWindows())
        return journeyError(*e);
    std::int64_t t0 = 0, t1 = 0;
    const auto timed = [&](const auto& click) {
        t0 = bench::nowNs();
        auto e = measuredStep(click);
        t1 = bench::nowNs();
        return e;
    };
    std::optional<std::string> e;
    if (step == "ok") {
        e = bench::pointAt("Titlefrm", "Command1", -1);
        e = e ? e : timed(bench::toMainMenu);
    } else {
        e = bench::toMainMenu();
        e = e ? e : bench::switchMenu(2);
        e = e ? e : bench::pointAt("intro0", "Label3", 3);
        e = e ? e : timed(bench::openBaravelle);
    }
    if (e)
        return journeyError(*e);
    say("step-ns " + std::to_string(t1 - t0));
    forms::reset();
    return 0;
}

// The descriptions of plain windows, in Qt's own data stream.
QDataStream& operator<<(QDataStream& out, const bench::PlainWindow& w) {
    out << w.clientSize << w.background << qint32(w.controls.size());
    for (const bench::PlainControl& c : w.controls)
        out << qint32(c.kind) << c.at << c.text << c.font << c.fore << c.back << c.opaque
            << qint32(c.alignment.toInt()) << c.wordWrap << c.border << c.enabled << c.checked << c.boxRight
            << QString::fromStdString(c.picture);
    return out;
}

QDataStream& operator>>(QDataStream& in, bench::PlainWindow& w) {
    qint32 n = 0;
    in >> w.clientSize >> w.background >> n;
    w.controls.resize(std::size_t(std::max(0, n)));
    for (bench::PlainControl& c : w.controls) {
        qint32 kind = 0, alignment = 0;
        QString picture;
        in >> kind >> c.at >> c.text >> c.font >> c.fore >> c.back >> c.opaque >> alignment >> c.wordWrap >>
            c.border >> c.enabled >> c.checked >> c.boxRight >> picture;
        c.kind = bench::PlainControl::Kind(kind);
        c.alignment = Qt::Alignment(alignment);
        c.picture = picture.toStdString();
    }
    return in;
}

int describe(const QString& file) {
    auto pack = bench::openPack();
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return journeyError("cannot write " + file.toStdString());
    QDataStream stream(&out);
    bench::PlainWindow w;
    // Each text in the family it is drawn with, as a plain program drawing the same asks for it.
    const auto add = [&](std::string_view form) {
        auto e = bench::shownWindow(form, w);
        for (bench::PlainControl& c : w.controls)
            c.font.setFamily(QFontInfo(c.font).family());
        if (!e)
            stream << w;
        return e;
    };
    std::optional<std::string> e = startWindows();
    e = e ? e : add("Titlefrm");
    e = e ? e : bench::toMainMenu();
    e = e ? e : add("intro0");
    e = e ? e : bench::switchMenu(2);
    e = e ? e : add("intro0");
    e = e ? e : bench::openBaravelle();
    e = e ? e : add("BaravelleSpirals");
    if (e)
        return journeyError(*e);
    forms::reset();
    return 0;
}

int plain(const QString& file, const std::string& step) {
    auto pack = bench::openPack();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return journeyError("cannot read " + file.toStdString());
    QDataStream stream(&in);
    bench::PlainWindow title, menu, menu3, page;
    stream >> title >> menu >> menu3 >> page;
    if (stream.status() != QDataStream::Ok || page.controls.empty())
        return journeyError(file.toStdString() + " holds no four windows");
    bench::FrameCounter::get().install();
    std::unique_ptr<QWidget> shown;
    // The next window made, shown and painted; the one before it destroyed, as the program's click
    // ends the window it leaves. What the event loop holds after it (a window manager's answers) is
    // done outside the step.
    const auto open = [&](const bench::PlainWindow& w) -> std::optional<std::string> {
        auto made = bench::plainWindow(w);
        made->show();
        if (!bench::waitForFrame(made.get(), 0))
            return std::string("a plain window painted no frame");
        shown = std::move(made);
        return std::nullopt;
    };
    const auto next = [&](const bench::PlainWindow& w) {
        auto e = open(w);
        bench::settle();
        return e;
    };
    std::int64_t t0 = 0, t1 = 0;
    const auto timed = [&](const bench::PlainWindow& w) {
        t0 = bench::nowNs();
        auto e = measuredStep([&] { return open(w); });
        t1 = bench::nowNs();
        bench::settle();
        return e;
    };
    std::optional<std::string> e = next(title);
    if (step == "ok") {
        e = e ? e : timed(menu);
    } else {
        e = e ? e : next(menu);
        if (!e) { // the menu switch: the same window, its captions and pictures changed
            shown.reset();
            e = next(menu3);
        }
        e = e ? e : timed(page);
    }
    if (e)
        return journeyError(*e);
    say("step-ns " + std::to_string(t1 - t0));
    return 0;
}

int writePack(const QString& dir) {
    for (const fixture::PackFile& f : fixture::packPictures())
        fixture::writePicture(dir + "/" + QString::fromStdString(f.path).replace('\\', '/'), f.width,
                              f.height, fixture::Pack::colourOf(f.path));
    QDir(dir).mkpath("Notes");
    QDir(dir).mkpath("pdfs");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    forms::testing::quietOffscreenWarnings();
    if (mode == "cycles" || mode == "first" || mode == "describe" || mode == "plain")
        bench::useOffscreenScreen();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (mode == "pack" && argc > 2)
        return writePack(QString::fromLocal8Bit(argv[2]));
    if (mode == "cycles" && argc > 3)
        return cycles(std::atol(argv[2]), std::atol(argv[3]));
    if (mode == "first" && argc > 2)
        return first(argv[2]);
    if (mode == "describe" && argc > 2)
        return describe(QString::fromLocal8Bit(argv[2]));
    if (mode == "plain" && argc > 3)
        return plain(QString::fromLocal8Bit(argv[2]), argv[3]);
    std::fprintf(stderr, "usage: bench_probe cycles N WARMUP | pack DIR | first ok|page | describe FILE | "
                         "plain FILE ok|page\n");
    return 64;
}
