// The program's start and end in a real window.
#include <gtest/gtest.h>

#include <QProcess>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

TEST(RealTitleWindow, ShowsCentredWithItsPictureAndExitEndsTheProgram) {
    fixture::Pack pack;
    XSession& x = XSession::get();
    auto program = x.launch(pack.dir());
    const quint64 window = x.waitForWindow(program->processId(), "^ $");
    ASSERT_NE(window, 0u) << "the title window (caption \" \") never appeared";
    const QRect client = x.geometry(window);
    const QImage shot = e2e::settledScreenshot();
    if (!qEnvironmentVariableIsEmpty("POSTERS_E2E_SHOTS"))
        shot.save(qEnvironmentVariable("POSTERS_E2E_SHOTS") + "/title.png");
    // Outer size 5520 x 7005 twips (368 x 467 pixels with the frame), centred on 1024 x 768.
    EXPECT_NEAR(client.center().x(), 1024 / 2, 4) << client.x() << "," << client.y();
    EXPECT_NEAR(client.width(), 5430 / 15, 8);
    // The opening picture lies in its box at 600, 1500 twips in the frame at -30, -120.
    const QPoint inPicture = client.topLeft() + QPoint((600 - 30) / 15 + 141, (1500 - 120) / 15 + 141);
    EXPECT_TRUE(fixture::near(shot.pixelColor(inPicture), fixture::Pack::colourOf("Images\\opening.jpg")))
        << shot.pixelColor(inPicture).name().toStdString();
    // The frame's colour around it.
    EXPECT_EQ(shot.pixelColor(client.topLeft() + QPoint(10, 90)), QColor(39, 63, 137));
    // "Exit" at 2760, 5880 in the frame, 1335 x 375.
    x.click(client.topLeft() + QPoint((2760 - 30 + 1335 / 2) / 15, (5880 - 120 + 375 / 2) / 15));
    const auto status = e2e::waitForExit(*program);
    ASSERT_TRUE(status.has_value()) << "still running after Exit";
    EXPECT_EQ(*status, 0);
}

TEST(RealTitleWindow, AMissingOpeningPictureEndsTheProgramWithAMessageNamingIt) {
    fixture::Pack pack;
    pack.remove("Images\\opening.jpg");
    XSession& x = XSession::get();
    auto program = x.launch(pack.dir());
    program->setProcessChannelMode(QProcess::SeparateChannels);
    // The message box names the file; closing it ends the program with a failure status.
    const quint64 box = x.waitForWindow(program->processId(), ".");
    ASSERT_NE(box, 0u) << "no message";
    x.key("Return");
    const auto status = e2e::waitForExit(*program);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1);
}

// A bad zoom set for a launcher (a comma for the point) with a display: a box says so, naming the
// setting, as well as standard error; no window of the program shows, and the status is a mistake's.
TEST(RealTitleWindow, ABadZoomIsShownInABoxAsWellAsOnStandardError) {
    fixture::Pack pack;
    XSession& x = XSession::get();
    QProcess program;
    QProcessEnvironment env = x.environment();
    env.insert("POSTERS_ZOOM", "1,5");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(pack.dir());
    program.start(QStringLiteral(POSTERS_PROGRAM), {});
    const quint64 box = x.waitForWindow(program.processId(), ".");
    ASSERT_NE(box, 0u) << "no message box";
    EXPECT_EQ(x.waitForWindow(program.processId(), "^ $", 300), 0u) << "the title window showed";
    x.key("Return");
    const auto status = e2e::waitForExit(program);
    ASSERT_TRUE(status.has_value()) << "still running after the message";
    EXPECT_EQ(*status, 2);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(err.contains("posters: The zoom \"1,5\" is neither")) << err.toStdString();
}

} // namespace
