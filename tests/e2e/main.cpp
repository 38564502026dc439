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
    if (auto error = session.start()) {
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
