// Tests of the built program in a real X session: Xvfb with openbox, started before the tests.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdio>

#include "xsession.h"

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
    return result;
}
