// The benchmarks' program: Qt's offscreen platform with every window of the viewer registered, a
// pack as the working directory, and the table of measures and floors printed at the end.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <malloc.h>

#include "start/allwindows.h"
#include "harness.h"
#include "platform/forms.h"
#include "platform/testing.h"
#include "table.h"

namespace {
// Links open nothing while benchmarks run.
class NoShell : public forms::Shell {
public:
    bool open(std::uintptr_t, std::string_view) override { return true; }
};

} // namespace

int main(int argc, char** argv) {
    // Freed memory stays with the program for the next allocation: otherwise the C library hands the
    // pictures' large blocks back to the system, and whichever part of a round comes first after a
    // window's end pays for fresh pages (1.4 ms of a 3 ms window opening, measured on one part or
    // the other as their order turned). So every timed part starts from the same heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    forms::testing::quietOffscreenWarnings();
    bench::useOffscreenScreen();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    forms::initToolkit();
    registerAllWindows();
    forms::setShell(std::make_unique<NoShell>());
    bench::captureFailures();
    bench::FrameCounter::get().install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const auto pack = bench::openPack();
    std::printf("Pack: %s\n", qPrintable(bench::packDescription()));
    bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable(stdout);
    forms::reset();
    benchmark::Shutdown();
    return 0;
}
