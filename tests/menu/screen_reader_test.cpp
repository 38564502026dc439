// What a screen reader finds in the windows (their accessible interfaces, as the AT-SPI bridge reads
// them), what its default action does, and each window's answer to a close request from the window
// manager.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QString>
#include <QWindow>

#include <algorithm>
#include <string>
#include <vector>

#include "app/module1.h"
#include "menu/catalogue.h"
#include "menu_fixture.h"
#include "platform/testing.h"

using namespace forms;

namespace {

QAccessibleInterface* of(const Form& f) {
    return QAccessible::queryAccessibleInterface(forms::testing::widgetOf(f));
}
QAccessibleInterface* of(const Control& c) {
    return QAccessible::queryAccessibleInterface(forms::testing::widgetOf(c));
}

std::string roleName(QAccessible::Role r) {
    switch (r) {
    case QAccessible::Window:
        return "window";
    case QAccessible::Button:
        return "button";
    case QAccessible::CheckBox:
        return "check box";
    case QAccessible::StaticText:
        return "text";
    case QAccessible::Graphic:
        return "picture";
    case QAccessible::Grouping:
        return "group";
    default:
        return "role " + std::to_string(int(r));
    }
}

// The shown part of the tree below a window, depth first in the order the reader gets it: one line
// per object, "role: name", with " (disabled)" where it is.
void read(QAccessibleInterface* i, std::vector<std::string>& out) {
    for (int n = 0; n < i->childCount(); ++n) {
        QAccessibleInterface* c = i->child(n);
        if (!c || c->state().invisible || c->role() == QAccessible::Notification)
            continue; // the news: see newsOf
        out.push_back(roleName(c->role()) + ": " + c->text(QAccessible::Name).toStdString() +
                      (c->state().disabled ? " (disabled)" : ""));
        read(c, out);
    }
}
std::vector<std::string> read(const Form& f) {
    std::vector<std::string> out;
    read(of(f), out);
    return out;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The default action, as a reader calls it.
void press(QAccessibleInterface* i) {
    ASSERT_NE(i->actionInterface(), nullptr);
    const QStringList names = i->actionInterface()->actionNames();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first(), QAccessibleActionInterface::pressAction());
    i->actionInterface()->doAction(names.first());
    fixture::settle();
}

// What the window says of its last change: its last object, while it is a notification in view (a
// reader speaks it as it comes into view); "" where there is none.
std::string newsOf(const Form& f) {
    QAccessibleInterface* window = of(f);
    const int n = window->childCount();
    QAccessibleInterface* last = n > 0 ? window->child(n - 1) : nullptr;
    if (!last || last->role() != QAccessible::Notification || last->state().invisible)
        return "";
    return last->text(QAccessible::Name).toStdString();
}

bool isChild(QAccessibleInterface* parent, QAccessibleInterface* child) {
    for (int n = 0; n < parent->childCount(); ++n)
        if (parent->child(n) == child || isChild(parent->child(n), child))
            return true;
    return false;
}

// As while a screen reader listens.
class ScreenReaderTest : public fixture::MenuTest {
protected:
    void SetUp() override {
        fixture::MenuTest::SetUp();
        forms::testing::listenAsAScreenReader(true);
    }
    void TearDown() override {
        forms::testing::listenAsAScreenReader(false);
        fixture::MenuTest::TearDown();
    }
};

TEST_F(ScreenReaderTest, TheMainMenuReadsEachThingOnceInItsOwnOrder) {
    Form m = openMenu(3);
    QAccessibleInterface* window = of(m);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Vendaro");
    const std::string publisher = m.ctl("Label7").caption(), partner = m.ctl("Label8").caption();
    // The heading, the menu buttons, the tree, the entries, the books, the logos, the texts, the
    // check box and "Exit": each entry's icon and each menu button's plate are part of it, the hints
    // and the host buttons are hidden, disabled entries say so.
    const std::vector<std::string> expected{
        "text: Tessellon Demo",
        "button: Menu 1",
        "button: Menu 2",
        "button: Menu 3",
        "button: Menu 4",
        "button: Menu 5",
        "picture: Tree of squares",
        "button: Square Parts (disabled)",
        "button: Fractalising Squares (disabled)",
        "button: Ostrano (disabled)",
        "button: Baravelle Spirals",
        "button: Squares Getting Bigger (disabled)",
        "button: Introductory Notes",
        "button: Numeracy Framework References",
        "button: " + publisher,
        "button: Aldwick logo",
        "button: " + partner,
        "text: " + m.ctl("Label9").caption(),
        "check box: Hide Desktop",
        "button: Exit",
        "text: " + m.ctl("Label4").caption(),
        "text: " + m.ctl("Label6").caption(),
    };
    EXPECT_EQ(read(m), expected);
    for (const char* part : {"Image1", "Image4"})
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(isChild(window, of(m.ctl(part, i)))) << part << "(" << i << ")";
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ScreenReaderTest, DisabledEntriesTakeNoFocusAndOfferNothingWhileEnabledOnesPress) {
    Form m = openMenu(3);
    QAccessibleInterface* disabled = of(m.ctl("Label3", 0));
    EXPECT_TRUE(disabled->state().disabled);
    EXPECT_FALSE(disabled->state().focusable);
    EXPECT_EQ(disabled->actionInterface()->actionNames(), QStringList());
    QAccessibleInterface* enabled = of(m.ctl("Label3", 3));
    EXPECT_FALSE(enabled->state().disabled);
    EXPECT_TRUE(enabled->state().focusable);
    EXPECT_EQ(enabled->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(),
                           QAccessibleActionInterface::setFocusAction()}));
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ScreenReaderTest, TheTreeAndEveryEntryAreDescribedByTheMenuShown) {
    Form m = openMenu(3);
    for (int menu : {3, 5, 1}) {
        SCOPED_TRACE(menu);
        fixture::click(m.ctl("Label2", menu - 1));
        const catalogue::Menu& shown = catalogue::menus().at(std::size_t(menu - 1));
        EXPECT_EQ(of(m.ctl("Image3"))->text(QAccessible::Description).toStdString(), shown.treeDescription);
        for (int e = 0; e < catalogue::kEntriesPerMenu; ++e) {
            const catalogue::Entry& entry = shown.entries.at(std::size_t(e));
            ASSERT_FALSE(entry.iconDescription.empty()) << entry.title;
            EXPECT_EQ(of(m.ctl("Label3", e))->text(QAccessible::Name).toStdString(), entry.title);
            EXPECT_EQ(of(m.ctl("Label3", e))->text(QAccessible::Description).toStdString(),
                      entry.iconDescription);
        }
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ScreenReaderTest, TheDefaultActionDoesWhatAClickDoesAndNothingWhereNoClickReaches) {
    Form m = openMenu(3);
    // A disabled entry and a hidden host button take no action, as they take no click.
    QAccessibleInterface* disabled = of(m.ctl("Label3", 0));
    EXPECT_TRUE(disabled->actionInterface()->actionNames().isEmpty());
    disabled->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    press(of(m.ctl("Label2", 6)));
    EXPECT_TRUE(isLoaded("intro0"));
    EXPECT_EQ(Module1::menuno, 3);
    EXPECT_TRUE(shellCalls.empty());
    press(of(m.ctl("Image5")));
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0].target, "Notes\\Introductory Notes.doc");
    press(of(m.ctl("Label3", 3)));
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"BaravelleSpirals"});
    EXPECT_FALSE(isLoaded("intro0"));
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ScreenReaderTest, TheTitleWindowNamesItsPictureAndAsksWhenItConfirmsTheExit) {
    startProgram();
    Form title = form("Titlefrm");
    EXPECT_EQ(of(title)->text(QAccessible::Name), "Quorlin Posters Demo");
    const std::vector<std::string> lines = read(title);
    for (const char* line : {"button: OK", "button: Exit", "picture: Nine of the posters"})
        EXPECT_TRUE(has(lines, line)) << line;
    EXPECT_TRUE(
        of(title.ctl("Picture1"))->text(QAccessible::Description).startsWith("Nine of the posters in"));

    Form m = openMenu(3);
    fixture::press(m, Qt::Key_Escape);
    ASSERT_EQ(fixture::shownWindows(), std::vector<std::string>{"Titlefrm"});
    EXPECT_EQ(of(form("Titlefrm"))->text(QAccessible::Name), "Quorlin Posters Demo: exit the program?");
    // Back to the menu and out again by "OK": the opening window's name once more.
    fixture::press(form("Titlefrm"), Qt::Key_Escape);
    fixture::click(menu().ctl("Label2", 8));
    fixture::press(form("Titlefrm"), Qt::Key_Escape);
    reset();
    startProgram();
    EXPECT_EQ(of(form("Titlefrm"))->text(QAccessible::Name), "Quorlin Posters Demo");
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// ---------------------------------------------------------------- poster pages

struct PosterCase {
    const char* window;
    int entry; // Label3(entry) of the menu
    int menu;
    const char* poster;
};

class PosterReading : public ScreenReaderTest, public ::testing::WithParamInterface<PosterCase> {
protected:
    Form open() {
        Form m = openMenu(GetParam().menu);
        press(of(m.ctl("Label3", GetParam().entry)));
        return form(GetParam().window);
    }
    // The texts of the page in the order read, for the question labels that have any.
    static std::vector<std::string> questionLines(const Form& page) {
        std::vector<std::string> out{"text: " + page.ctl("Label6").caption()};
        for (int i = 0; i < 6; ++i)
            if (const std::string q = page.ctl("Label7", i).caption(); !q.empty())
                out.push_back("text: " + q);
        return out;
    }
};

TEST_P(PosterReading, ReadsHeadingQuestionsPosterButtonsThenIconsAndNoEmptyLabel) {
    Form page = open();
    EXPECT_EQ(of(page)->text(QAccessible::Name).toStdString(),
              GetParam().window == std::string("Sunflower") ? "Sunflower" : "Baravelle Spirals");
    const std::vector<std::string> tail{"button: Open poster pdf file for printing",
                                        "button: Open Teachers' Notes", "button: Open Questions Document"};
    const std::string poster = std::string("picture: ") + GetParam().poster;
    std::vector<std::string> expected{poster, "button: Show Questions", "button: Menu"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(read(page), expected);
    EXPECT_FALSE(of(page.ctl("Image1", 0))->text(QAccessible::Description).isEmpty());

    press(of(page.ctl("Label3", 1)));
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        expected = questionLines(page);
        expected.push_back(poster);
        // Baravelle's first page shows the folding figure beside its questions.
        if (std::string(GetParam().window) == "BaravelleSpirals" && step == 0)
            expected.push_back("picture: Drawing of the folds");
        expected.insert(expected.end(), {"button: Hide Questions", "button: Next Questions"});
        if (step > 0)
            expected.push_back("button: Previous Questions");
        expected.push_back("button: Menu");
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(read(page), expected);
        press(of(page.ctl("Label3", 2)));
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_P(PosterReading, EachPageStepIsSaidOnceWithItsHeadingAndQuestionsAndTheFocusStays) {
    Form page = open();
    // The focus on "Show Questions", where the page opens it in a real session.
    for (int i = 0; i < 10 && fixture::focusOf(page) != "Label3(1)"; ++i)
        fixture::press(page, Qt::Key_Tab);
    ASSERT_EQ(fixture::focusOf(page), "Label3(1)");
    // One text: the parts as sentences, in the order given.
    auto said = [&](std::vector<std::string> parts) {
        std::string out;
        for (const std::string& p : parts)
            out += (out.empty()                                                 ? ""
                    : std::string(".?!)").find(out.back()) != std::string::npos ? " "
                                                                                : ". ") +
                   p;
        return QString::fromStdString(out).simplified().toStdString();
    };
    auto questions = [&] {
        std::vector<std::string> out;
        for (const std::string& line : questionLines(page))
            out.push_back(line.substr(6));
        return out;
    };
    // Into the questions: the renamed button first (Orca cannot read a new name from Qt's event).
    fixture::press(page, Qt::Key_PageDown);
    fixture::settle();
    std::vector<std::string> first{"Hide Questions"};
    for (const std::string& q : questions())
        first.push_back(q);
    if (std::string(GetParam().window) == "BaravelleSpirals")
        first.push_back("Drawing of the folds");
    EXPECT_EQ(newsOf(page), said(first));
    for (Qt::Key k : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}) {
        fixture::press(page, k);
        EXPECT_EQ(newsOf(page), said(questions())) << "questno " << Module1::questno;
    }
    EXPECT_EQ(fixture::focusOf(page), "Label3(1)");
    // Back to the picture: only the renamed button is news, the questions went.
    fixture::press(page, Qt::Key_Home);
    EXPECT_EQ(newsOf(page), "Show Questions");
    EXPECT_TRUE(failures.empty()) << failures.front();
}

INSTANTIATE_TEST_SUITE_P(, PosterReading,
                         ::testing::Values(PosterCase{"Sunflower", 4, 1, "Sunflower poster"},
                                           PosterCase{"BaravelleSpirals", 3, 3, "Baravelle Spirals poster"}),
                         [](const auto& info) { return std::string(info.param.window); });

TEST_F(ScreenReaderTest, NothingIsSaidWhereTheFocusMovesOrOnlyShowsItsOwnHint) {
    Form m = openMenu(1);
    // "3" moves the focus to "Menu 3": the reader says that, and the new titles with the entries.
    fixture::press(m, Qt::Key_3);
    EXPECT_EQ(fixture::focusOf(m), "Label2(2)");
    EXPECT_EQ(newsOf(m), "");
    EXPECT_EQ(of(m.ctl("Label3", 3))->text(QAccessible::Name), "Baravelle Spirals");
    // A book icon taking the focus shows its hint, which says the icon's own name.
    for (int i = 0; i < 20 && fixture::focusOf(m) != "Image5"; ++i)
        fixture::press(m, Qt::Key_Tab);
    ASSERT_TRUE(m.ctl("Label5").visible());
    EXPECT_EQ(newsOf(m), "");
    // Picked with the mouse under a still focus, a menu's new titles are buttons, no news either.
    fixture::click(m.ctl("Label2", 4));
    EXPECT_EQ(Module1::menuno, 5);
    EXPECT_EQ(newsOf(m), "");
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// ---------------------------------------------------------------- close requests

struct CloseCase {
    const char* name;
    const char* window;
    std::vector<std::string> shownAfter;
    bool ends;
};

class CloseRequest : public fixture::MenuTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRequest, TakesTheWindowsOwnWayOut) {
    const CloseCase& c = GetParam();
    Form m = openMenu(3);
    if (std::string_view(c.window) == "Grey")
        fixture::click(m.ctl("Check1"));
    if (std::string_view(c.window) == "BaravelleSpirals")
        fixture::click(m.ctl("Label3", 3));
    if (std::string_view(c.window) == "Titlefrm")
        fixture::click(m.ctl("Label2", 8));
    ASSERT_TRUE(fixture::isShown(c.window));
    // As the window manager's request arrives: through the platform window.
    forms::testing::windowOf(form(c.window))->close();
    fixture::settle();
    EXPECT_EQ(forms::ended(), c.ends);
    if (c.ends) {
        EXPECT_EQ(forms::exitStatus(), 0);
    }
    EXPECT_EQ(fixture::shownWindows(), c.shownAfter);
    if (std::string_view(c.window) == "intro0") {
        EXPECT_EQ(form("Titlefrm").ctl("Command1").caption(), "Cancel");
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

INSTANTIATE_TEST_SUITE_P(
    , CloseRequest,
    ::testing::Values(CloseCase{"PosterPageGoesToTheMenu", "BaravelleSpirals", {"intro0"}, false},
                      CloseCase{"MainMenuAsksToConfirmTheExit", "intro0", {"Titlefrm"}, false},
                      CloseCase{"TitleWindowExits", "Titlefrm", {}, true},
                      CloseCase{"BackdropIgnoresIt", "Grey", {"intro0", "Grey"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
