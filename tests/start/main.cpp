// Runs the start's tests with a QCoreApplication named as the program names itself, and no display.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("posters"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    return RUN_ALL_TESTS();
}
