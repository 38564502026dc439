// The start of the program: the title window, its two buttons, and what a bad opening picture does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QWidget>

#include "app/module1.h"
#include "pack.h"
#include "platform/forms.h"
#include "platform/testing.h"
#include "program.h"

using namespace forms;

namespace {

class TitleTest : public fixture::ProgramTest {};

TEST_F(TitleTest, StartShowsTheTitleWindowCentredWithItsPicture) {
    startProgram();
    ASSERT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"Titlefrm"});
    Form title = form("Titlefrm");
    EXPECT_EQ(title.top(), Screen::height() / 2 - title.height() / 2);
    EXPECT_EQ(title.left(), Screen::width() / 2 - title.width() / 2);
    // On screen: the whole window, frame included, is centred.
    const QRect frame = forms::testing::widgetOf(title)->frameGeometry();
    EXPECT_NEAR(frame.center().x() + 0.5, Screen::width() / 30, 1);
    EXPECT_NEAR(frame.center().y() + 0.5, Screen::height() / 30, 1);
    EXPECT_EQ(title.ctl("Frame1").backColor(), rgb(39, 63, 137));
    const Control picture = title.ctl("Picture1");
    EXPECT_EQ(picture.picture().path(), "Images\\opening.jpg");
    // The box takes the picture's size (with its border); its corner stays where it was.
    EXPECT_EQ(picture.width(), (282 + 2) * 15);
    EXPECT_EQ(picture.left(), 600);
    EXPECT_EQ(picture.top(), 1500);
    // The picture is on screen: its colour inside the box.
    const QImage shot = fixture::grab(title);
    const QPoint inBox = forms::testing::centreOf(picture);
    EXPECT_TRUE(fixture::near(shot.pixelColor(inBox), fixture::Pack::colourOf("Images\\opening.jpg")));
    EXPECT_EQ(title.ctl("Command1").caption(), "OK");
    EXPECT_TRUE(forms::testing::widgetOf(title.ctl("Command1"))->hasFocus());
    EXPECT_FALSE(title.icon().isNone());
}

TEST_F(TitleTest, ExitEndsTheProgramWithStatusZero) {
    startProgram();
    fixture::click(form("Titlefrm").ctl("Command2"));
    EXPECT_TRUE(ended());
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_TRUE(fixture::shownWindows().empty());
    EXPECT_TRUE(failures.empty());
}

TEST_F(TitleTest, OkSetsMenuOneShowsTheMainMenuAndUnloadsTheTitleWindow) {
    startProgram();
    Module1::menuno = 4;
    fixture::click(form("Titlefrm").ctl("Command1"));
    EXPECT_EQ(Module1::menuno, 1);
    EXPECT_FALSE(isLoaded("Titlefrm"));
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"intro0"});
}

TEST_F(TitleTest, AMissingOrBadOpeningPictureEndsTheProgramNamingItBeforeAnyWindowShows) {
    struct Case {
        const char* what;
        std::function<void(const fixture::Pack&)> spoil;
    };
    const Case cases[] = {
        {"missing", [](const fixture::Pack& p) { p.remove("Images\\opening.jpg"); }},
        {"garbage", [](const fixture::Pack& p) { p.write("Images\\opening.jpg", QByteArray(2000, '\x5a')); }},
        {"empty", [](const fixture::Pack& p) { p.write("Images\\opening.jpg", {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        failures.clear();
        pack.reset(); // the old pack gives the working directory back first
        pack = std::make_unique<fixture::Pack>();
        c.spoil(*pack);
        // Whatever the window system shows meanwhile: no window of ours may appear.
        bool sawWindow = false;
        setFailureReporter([&](const std::string& m) {
            failures.push_back(m);
            sawWindow = !fixture::shownWindows().empty();
        });
        startProgram();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(fixture::shownPath("Images\\opening.jpg")), std::string::npos)
            << failures[0];
        EXPECT_FALSE(sawWindow);
        EXPECT_EQ(exitStatus(), 1);
        EXPECT_TRUE(fixture::shownWindows().empty());
    }
}

// After "OK" the title window is unloaded; a poster page's set-up loads it again, hidden, and the
// exit confirmation shows it later. The opening picture it reads then is the file as it is at that
// load: the same bytes as at the start, another picture in their place, or a spoilt file, which
// ends the program at that load as at the start.
TEST_F(TitleTest, LoadedHiddenAgainItReadsTheOpeningPictureAsTheFileIsThen) {
    struct Case {
        const char* what;
        QByteArray bytes;   // what the file holds after the start ("" for as it was)
        QColor shown;       // the colour the confirmation shows; invalid where the load fails
    };
    const QColor opening = fixture::Pack::colourOf("Images\\opening.jpg"), other(20, 200, 90);
    QImage otherPicture(282, 282, QImage::Format_RGB32);
    otherPicture.fill(other);
    QByteArray otherBytes;
    {
        QBuffer buffer(&otherBytes);
        buffer.open(QIODevice::WriteOnly);
        otherPicture.save(&buffer, "JPEG", 95);
    }
    const Case cases[] = {
        {"unchanged", {}, opening},
        {"another picture", otherBytes, other},
        {"spoilt", QByteArray(2000, '\x5a'), QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        Module1::reset();
        failures.clear();
        pack.reset();
        pack = std::make_unique<fixture::Pack>();
        startProgram();
        fixture::click(form("Titlefrm").ctl("Command1"));
        ASSERT_FALSE(isLoaded("Titlefrm"));
        if (!c.bytes.isEmpty())
            pack->write("Images\\opening.jpg", c.bytes);
        dispatch([] {
            Form menu = form("intro0");
            Module1::setupform(menu);
        });
        if (!c.shown.isValid()) {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_NE(failures[0].find("opening.jpg"), std::string::npos) << failures[0];
            EXPECT_EQ(exitStatus(), 1);
            continue;
        }
        ASSERT_TRUE(failures.empty()) << failures.front();
        ASSERT_TRUE(isLoaded("Titlefrm"));
        EXPECT_FALSE(fixture::isShown("Titlefrm"));
        Form title = form("Titlefrm");
        EXPECT_EQ(title.ctl("Picture1").width(), (282 + 2) * 15);
        dispatch([] { show("Titlefrm"); });
        fixture::settle();
        const QImage shot = fixture::grab(title);
        const QPoint inBox = forms::testing::centreOf(title.ctl("Picture1"));
        EXPECT_TRUE(fixture::near(shot.pixelColor(inBox), c.shown))
            << shot.pixelColor(inBox).name().toStdString();
    }
}

} // namespace
