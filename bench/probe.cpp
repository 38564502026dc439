// The benchmarks' helper process, started afresh for each measure that needs a process of its own.
//
//   bench_probe cycles N WARMUP  the memory measure: the real windows on the offscreen platform,
//                                started, then WARMUP and N cycles of menu switch, page open, page
//                                steps and return; writes "rss-kb CYCLE KB" after start-up, after the
//                                warm-up and every 1000 cycles, and "hwm-kb KB" at the end.
//   bench_probe pack DIR         writes the test fixture pack into DIR (for profiling by hand).
// Everything is written to standard error, one line at a time.
#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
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
    if (mode == "cycles")
        bench::useOffscreenScreen();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (mode == "pack" && argc > 2)
        return writePack(QString::fromLocal8Bit(argv[2]));
    if (mode == "cycles" && argc > 3)
        return cycles(std::atol(argv[2]), std::atol(argv[3]));
    std::fprintf(stderr, "usage: bench_probe cycles N WARMUP | pack DIR\n");
    return 64;
}
