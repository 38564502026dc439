// What a screen reader finds in the windows (their accessible interfaces, as the AT-SPI bridge reads
// them), what its default action does, and each window's answer to a close request from the window
// manager.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWindow>

#include <algorithm>
#include <string>
#include <vector>

#include "app/module1.h"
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
        if (!c || c->state().invisible)
            continue;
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

class ScreenReaderTest : public fixture::MenuTest {};

TEST_F(ScreenReaderTest, TheMainMenuReadsAsAFrameOfNamedButtonsTextsAndDisabledEntries) {
    Form m = openMenu(3);
    QAccessibleInterface* window = of(m);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Vendaro");
    const std::vector<std::string> lines = read(m);
    // The logos are named by their hints, the host names.
    const std::string publisher = m.ctl("Label7").caption(), partner = m.ctl("Label8").caption();
    for (const std::string& line : std::vector<std::string>{
             "check box: Hide Desktop", "button: Menu 1", "button: Menu 3", "button: Menu 5", "button: Exit",
             "button: Baravelle Spirals", "button: Squares Getting Bigger (disabled)",
             "button: Square Parts (disabled)", "button: Introductory Notes",
             "button: Numeracy Framework References", "button: " + publisher, "button: " + partner,
             "button: Aldwick logo", "text: Tessellon Demo"})
        EXPECT_TRUE(has(lines, line)) << line;
    // Every button has a name to be read by.
    EXPECT_FALSE(has(lines, "button: "));
    // The entry's icon is named by its title: the same name twice, once for each.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "button: Baravelle Spirals"), 2);
    // Hidden controls (the hints, the host buttons) are not read, nor the figures' lines.
    EXPECT_FALSE(has(lines, "text: Introductory Notes"));
    EXPECT_EQ(of(m.ctl("Image1", 3))->text(QAccessible::Name), "Baravelle Spirals");
    EXPECT_TRUE(of(m.ctl("Image1", 0))->state().disabled);

    // Another menu: the icons follow their entries' new titles.
    press(of(m.ctl("Label2", 4)));
    EXPECT_EQ(Module1::menuno, 5);
    EXPECT_EQ(of(m.ctl("Image1", 0))->text(QAccessible::Name), "Growing Squares");
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ScreenReaderTest, TheDefaultActionDoesWhatAClickDoesAndNothingWhereNoClickReaches) {
    Form m = openMenu(3);
    // A disabled entry and a hidden host button take no action, as they take no click.
    press(of(m.ctl("Label3", 0)));
    press(of(m.ctl("Label2", 6)));
    EXPECT_TRUE(isLoaded("intro0"));
    EXPECT_EQ(Module1::menuno, 3);
    EXPECT_TRUE(shellCalls.empty());
    press(of(m.ctl("Image5")));
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0].target, "Notes\\Introductory Notes.doc");
    press(of(m.ctl("Image1", 3)));
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"BaravelleSpirals"});
    EXPECT_FALSE(isLoaded("intro0"));
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ScreenReaderTest, TheTitleWindowIsNamedByItsTitleAndAPosterPageReadsItsQuestionsInOrder) {
    startProgram();
    Form title = form("Titlefrm");
    EXPECT_EQ(of(title)->text(QAccessible::Name), "Quorlin Posters Demo");
    const std::vector<std::string> titleLines = read(title);
    EXPECT_TRUE(has(titleLines, "button: OK"));
    EXPECT_TRUE(has(titleLines, "button: Exit"));

    Form m = openMenu(3);
    press(of(m.ctl("Label3", 3)));
    Form page = form("BaravelleSpirals");
    EXPECT_EQ(of(page)->text(QAccessible::Name), "Baravelle Spirals");
    std::vector<std::string> lines = read(page);
    for (const char* line :
         {"button: Menu", "button: Show Questions", "button: Open poster pdf file for printing",
          "button: Open Teachers' Notes", "button: Open Questions Document"})
        EXPECT_TRUE(has(lines, line)) << line;
    press(of(page.ctl("Label3", 1)));
    lines = read(page);
    // The heading, then the questions from the top down.
    std::vector<std::string> texts;
    for (const std::string& l : lines)
        if (l.starts_with("text: ") && l != "text: ")
            texts.push_back(l.substr(6));
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front(), "Questions 1");
    std::vector<std::string> expected{"Questions 1"};
    std::vector<std::pair<Twips, std::string>> questions;
    for (int i = 0; i < 6; ++i)
        if (const Control q = page.ctl("Label7", i); !q.caption().empty())
            questions.emplace_back(q.top(), q.caption());
    std::stable_sort(questions.begin(), questions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& q : questions)
        expected.push_back(q.second);
    EXPECT_EQ(texts, expected);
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
