// Tests of the built program in a real X session: Xvfb with openbox, started before the tests.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdio>

#include "xsession.h"

// The status that ctest counts as a skip (SKIP_RETURN_CODE of every journey).
constexpr int kSkipped = 77;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no X server.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    e2e::XSession& session = e2e::XSession::get();
    // POSTERS_E2E_SCREEN=WIDTHxHEIGHT for another screen than 1024 x 768.
    const QStringList size = qEnvironmentVariable("POSTERS_E2E_SCREEN", "1024x768").split('x');
    if (auto error = session.start(size.value(0).toInt(), size.value(1).toInt())) {
        std::fprintf(stderr, "no X session for the real-window tests: %s\n", qPrintable(*error));
        session.stop();
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    session.stop();
    // A journey that skipped a test (a tool that is not installed, a test that needs root) is a
    // skip for ctest, not a pass: what could not run here is seen.
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (result == 0 && unit.skipped_test_count() > 0) {
        std::fprintf(stderr, "%d of the journey's tests skipped, %d passed\n", unit.skipped_test_count(),
                     unit.successful_test_count());
        return kSkipped;
    }
    return result;
}
