// Runs the tests on Qt's offscreen platform, with every window of the program registered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryFile>

#include <cstdio>

#include "platform/testing.h"
#include "start/allwindows.h"

int main(int argc, char** argv) {
    forms::testing::quietOffscreenWarnings();
    // An offscreen screen of a known size: 1024 x 768 pixels, a common projector, unless
    // POSTERS_TEST_SCREEN gives another as WIDTHxHEIGHT, or several side by side, the first the
    // primary, as WIDTHxHEIGHT,WIDTHxHEIGHT (named "test", "test2", ...).
    const QByteArray sizes = qEnvironmentVariableIsEmpty("POSTERS_TEST_SCREEN")
                                 ? QByteArray("1024x768")
                                 : qgetenv("POSTERS_TEST_SCREEN");
    QByteArray screens;
    int x = 0, n = 0;
    for (const QByteArray& size : sizes.split(',')) {
        const QList<QByteArray> wh = size.split('x');
        if (wh.size() != 2)
            continue;
        const QByteArray name = ++n == 1 ? QByteArray("test") : "test" + QByteArray::number(n);
        screens += QByteArray(screens.isEmpty() ? "" : ",") + "{\"name\":\"" + name +
                   "\",\"x\":" + QByteArray::number(x) + ",\"y\":0,\"width\":" + wh[0] +
                   ",\"height\":" + wh[1] + ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}";
        x += wh[0].toInt();
    }
    // Qt's platform options are parted by colons: where the temporary folder's name has one (a drive,
    // "C:/..."), the file is made in the working directory and named relative to it.
    const QString folder = QDir::tempPath().contains(':') ? QStringLiteral(".") : QDir::tempPath();
    QTemporaryFile config(folder + "/posters-screen-XXXXXX.json");
    if (!screens.isEmpty() && config.open()) {
        config.write("{\"screens\":[" + screens + "]}");
        config.flush();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" +
                    (folder == "." ? QDir::current().relativeFilePath(config.fileName()) : config.fileName())
                        .toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    forms::initToolkit();
    registerAllWindows();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
