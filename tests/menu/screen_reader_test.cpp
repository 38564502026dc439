// What a screen reader finds in the windows (their accessible interfaces, as the AT-SPI bridge reads
// them), what its default action does, and each window's answer to a close request from the window
// manager.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QString>
#include <QWindow>

#include <algorithm>
#include <functional>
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
    case QAccessible::Heading:
        return "heading";
    case QAccessible::RadioButton:
        return "radio button";
    case QAccessible::Dialog:
        return "dialog";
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
                      (c->state().disabled ? " (disabled)" : "") + (c->state().checked ? " (checked)" : ""));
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
        "heading: Tessellon Demo",
        "radio button: Menu 1",
        "radio button: Menu 2",
        "radio button: Menu 3 (checked)",
        "radio button: Menu 4",
        "radio button: Menu 5",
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
    // The texts of the page in the order read, for the question labels that have any: the heading,
    // then the questions with their runs of blanks as one, as the screen shows them.
    static std::vector<std::string> questionLines(const Form& page) {
        std::vector<std::string> out{"heading: " + page.ctl("Label6").caption()};
        for (int i = 0; i < 6; ++i)
            if (const std::string q = page.ctl("Label7", i).caption(); !q.empty())
                out.push_back("text: " + QString::fromStdString(q).simplified().toStdString());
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
            out.push_back(line.substr(line.find(": ") + 2));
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

// The lines heard that start with `prefix`.
std::vector<std::string> heardOf(const std::vector<std::string>& heard, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : heard)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}
// Where the first line with `prefix` stands among the lines heard (their number where none has it).
std::size_t firstOf(const std::vector<std::string>& heard, const std::string& prefix) {
    for (std::size_t i = 0; i < heard.size(); ++i)
        if (heard[i].rfind(prefix, 0) == 0)
            return i;
    return heard.size();
}

// What a change to menu m says: its button, then its five titles, those without a poster unavailable.
std::string menuNews(int m) {
    std::string out = "Menu " + std::to_string(m);
    for (const catalogue::Entry& e : catalogue::menus().at(std::size_t(m - 1)).entries)
        out += ". " + std::string(e.title) + (e.posterWindow.empty() ? ", unavailable" : "");
    return out;
}

TEST_F(ScreenReaderTest, AChangeOfMenuIsSaidAfterTheFocusWithItsTitlesAndTheMenuShownIsChecked) {
    struct Way {
        const char* name;
        int to;
        std::function<void(const Form&)> pick;
        const char* focusAfter; // where the focus goes, "" where it stays
    };
    const std::vector<Way> ways = {
        {"its key", 3, [](const Form& m) { fixture::press(m, Qt::Key_3); }, "Menu 3"},
        {"Down", 2, [](const Form& m) { fixture::press(m, Qt::Key_Down); }, "Menu 2"},
        {"Return on its focused button", 2,
         [](const Form& m) {
             fixture::press(m, Qt::Key_Tab);
             forms::testing::heardSinceLast();
             fixture::press(m, Qt::Key_Return);
         },
         ""},
        {"a click", 5, [](const Form& m) { fixture::click(m.ctl("Label2", 4)); }, ""},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        forms::reset();
        Form m = openMenu(1);
        fixture::settle();
        forms::testing::heardSinceLast();
        way.pick(m);
        fixture::settle();
        ASSERT_EQ(Module1::menuno, way.to);
        const std::vector<std::string> heard = forms::testing::heardSinceLast();
        const std::string label = "Menu " + std::to_string(way.to);
        EXPECT_EQ(heardOf(heard, "checked: "), std::vector<std::string>{"checked: " + label});
        EXPECT_EQ(heardOf(heard, "unchecked: "), std::vector<std::string>{"unchecked: Menu 1"});
        // Said once, after the focus where it moved.
        EXPECT_EQ(heardOf(heard, "news shown: "),
                  std::vector<std::string>{"news shown: " + menuNews(way.to)});
        EXPECT_EQ(newsOf(m), menuNews(way.to));
        if (*way.focusAfter) {
            EXPECT_LT(firstOf(heard, std::string("focus: ") + way.focusAfter),
                      firstOf(heard, "news shown: "));
        } else {
            EXPECT_EQ(heardOf(heard, "focus: "), std::vector<std::string>{});
        }
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(of(m.ctl("Label2", i))->state().checked, i == way.to - 1) << "Menu " << i + 1;
        EXPECT_TRUE(of(m.ctl("Label2", 0))->state().checkable);
        EXPECT_FALSE(of(m.ctl("Label2", 8))->state().checkable) << "Exit";
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ScreenReaderTest, NothingIsSaidWhereTheFocusOnlyMovesOrShowsItsOwnHint) {
    Form m = openMenu(1);
    fixture::settle();
    forms::testing::heardSinceLast();
    // A book icon taking the focus shows its hint, which says the icon's own name.
    for (int i = 0; i < 20 && fixture::focusOf(m) != "Image5"; ++i)
        fixture::press(m, Qt::Key_Tab);
    fixture::settle();
    ASSERT_TRUE(m.ctl("Label5").visible());
    EXPECT_EQ(newsOf(m), "");
    EXPECT_EQ(heardOf(forms::testing::heardSinceLast(), "news shown: "), std::vector<std::string>{});
    // The menu shown picked again changes nothing.
    fixture::click(m.ctl("Label2", 0));
    fixture::settle();
    EXPECT_EQ(heardOf(forms::testing::heardSinceLast(), "news shown: "), std::vector<std::string>{});
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ScreenReaderTest, APosterPageOpensWithItsPictureSaidOnceAndSSaysItAgain) {
    Form m = openMenu(3);
    forms::testing::heardSinceLast();
    press(of(m.ctl("Label3", 3)));
    Form page = form("BaravelleSpirals");
    forms::testing::windowOf(page)->requestActivate();
    fixture::settle();
    const std::string poster = "Baravelle Spirals poster. " +
                               of(page.ctl("Image1", 0))->text(QAccessible::Description).toStdString();
    EXPECT_EQ(heardOf(forms::testing::heardSinceLast(), "news shown: "),
              std::vector<std::string>{"news shown: " + poster});
    // Not again on the steps, nor as the page comes back from the full-screen picture.
    auto noPoster = [&](const char* when) {
        for (const std::string& line : heardOf(forms::testing::heardSinceLast(), "news shown: "))
            EXPECT_EQ(line.find("A large square"), std::string::npos) << when << ": " << line;
    };
    fixture::press(page, Qt::Key_PageDown);
    fixture::settle();
    noPoster("a step");
    fixture::press(page, Qt::Key_F11);
    fixture::settle();
    forms::testing::heardSinceLast();
    fixture::press(form("FullPicture"), Qt::Key_Escape);
    forms::testing::windowOf(page)->requestActivate();
    fixture::settle();
    noPoster("back from the full-screen picture");
    // S: the same again, as news shown anew.
    fixture::press(page, Qt::Key_S);
    EXPECT_EQ(heardOf(forms::testing::heardSinceLast(), "news shown: "),
              std::vector<std::string>{"news shown: " + poster});
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ScreenReaderTest, ThePageStepThatTakesTheFocusAwayIsSaidAfterTheNewFocus) {
    Form m = openMenu(1);
    press(of(m.ctl("Label3", 4)));
    Form page = form("Sunflower");
    press(of(page.ctl("Label3", 1)));
    page.ctl("Label3", 2).setFocus();
    fixture::settle();
    fixture::press(page, Qt::Key_Return); // Questions 2
    fixture::press(page, Qt::Key_Return); // Questions 3
    fixture::settle();
    forms::testing::heardSinceLast();
    // The last page: "Next Questions" goes, and the focus with it.
    fixture::press(page, Qt::Key_Return);
    fixture::settle();
    std::vector<std::string> heard = forms::testing::heardSinceLast();
    EXPECT_EQ(Module1::questno, 3);
    EXPECT_EQ(fixture::focusOf(page), "Label3(3)");
    ASSERT_EQ(heardOf(heard, "news shown: ").size(), 1u) << ::testing::PrintToString(heard);
    EXPECT_EQ(heardOf(heard, "news shown: ")[0].rfind("news shown: Questions 4. ", 0), 0u);
    EXPECT_LT(firstOf(heard, "focus: Previous Questions"), firstOf(heard, "news shown: "));
    // The old news went first, so that the new one comes into view anew.
    EXPECT_LT(firstOf(heard, "news hidden"), firstOf(heard, "news shown: "));
    // Home: the picture view, the focus on along the row; the renamed button is the news.
    fixture::press(page, Qt::Key_Home);
    fixture::settle();
    heard = forms::testing::heardSinceLast();
    EXPECT_EQ(heardOf(heard, "news shown: "), std::vector<std::string>{"news shown: Show Questions"});
    EXPECT_LT(firstOf(heard, "focus: "), firstOf(heard, "news shown: "));
    EXPECT_EQ(heardOf(heard, "renamed: "), std::vector<std::string>{"renamed: Show Questions"});
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ScreenReaderTest, TheFullScreenPictureIsNamedAndDescribedAsOnThePageWithItsFigures) {
    Form m = openMenu(3);
    press(of(m.ctl("Label3", 3)));
    Form page = form("BaravelleSpirals");
    press(of(page.ctl("Label3", 1))); // page 0 shows the folding figure
    fixture::settle();
    forms::testing::heardSinceLast();
    fixture::press(page, Qt::Key_F11);
    Form full = form("FullPicture");
    forms::testing::windowOf(full)->requestActivate();
    fixture::settle();
    QAccessibleInterface* picture = of(full.ctl("Image1"));
    QAccessibleInterface* onPage = of(page.ctl("Image1", 0));
    EXPECT_EQ(picture->text(QAccessible::Name), onPage->text(QAccessible::Name));
    EXPECT_EQ(picture->text(QAccessible::Description), onPage->text(QAccessible::Description));
    const std::vector<std::string> lines = read(full);
    EXPECT_TRUE(has(lines, "picture: Drawing of the folds")) << ::testing::PrintToString(lines);
    // One object for the figure, as on the page: its other lines and shapes are decoration.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("picture: ", 0) == 0; }),
              1);
    const std::vector<std::string> news = heardOf(forms::testing::heardSinceLast(), "news shown: ");
    ASSERT_EQ(news.size(), 1u) << ::testing::PrintToString(news);
    EXPECT_EQ(news[0].rfind("news shown: Baravelle Spirals poster. A large square", 0), 0u) << news[0];
    EXPECT_NE(news[0].find("Drawing of the folds. A square split into four"), std::string::npos) << news[0];
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ScreenReaderTest, TheHelpIsADialogReadRowByRowThatSaysItsFirstRowAsItOpens) {
    Form m = openMenu(3);
    press(of(m.ctl("Label3", 3)));
    Form page = form("BaravelleSpirals");
    fixture::settle();
    forms::testing::heardSinceLast();
    fixture::press(page, Qt::Key_F1);
    Form help = form("Help");
    forms::testing::windowOf(help)->requestActivate();
    fixture::settle();
    EXPECT_EQ(of(help)->role(), QAccessible::Dialog);
    const std::vector<std::string> lines = read(help);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "heading: Keys on the poster page");
    EXPECT_EQ(lines[2], "text: PageDown, Right, Down");
    EXPECT_EQ(lines[3].rfind("text: one step forward", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], "text: PageUp, Left, Up");
    EXPECT_EQ(lines[5].rfind("text: one step back", 0), 0u) << lines[5];
    EXPECT_EQ(lines.back(), "button: Close");
    // Each key labels what it does (a reader finds the pair as a row, not as loose texts).
    for (int row : {0, 3}) {
        QAccessibleInterface* keys = of(help.ctl("Label2", row));
        QAccessibleInterface* does = of(help.ctl("Label3", row));
        const auto labelled = keys->relations(QAccessible::Labelled);
        ASSERT_EQ(labelled.size(), 1) << row;
        EXPECT_EQ(labelled[0].first, does) << row;
        const auto label = does->relations(QAccessible::Label);
        ASSERT_EQ(label.size(), 1) << row;
        EXPECT_EQ(label[0].first, keys) << row;
    }
    EXPECT_TRUE(of(help.ctl("Label5"))->relations().isEmpty());
    const std::vector<std::string> news = heardOf(forms::testing::heardSinceLast(), "news shown: ");
    ASSERT_EQ(news.size(), 1u) << ::testing::PrintToString(news);
    EXPECT_EQ(
        news[0].rfind("news shown: Keys on the poster page. PageDown, Right, Down. one step forward", 0), 0u)
        << news[0];
    EXPECT_EQ(news[0].find("one step back"), std::string::npos) << "the first row only: " << news[0];
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// "Hide Desktop" toggled by a reader does what a click does: the backdrop comes, and the reader does
// not find it.
TEST_F(ScreenReaderTest, AReadersToggleOfHideDesktopShowsTheBackdropWhichItDoesNotFind) {
    Form m = openMenu(3);
    QAccessibleInterface* box = of(m.ctl("Check1"));
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_EQ(box->text(QAccessible::Name), "Hide Desktop");
    ASSERT_EQ(box->actionInterface()->actionNames().value(0), QAccessibleActionInterface::toggleAction());
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    fixture::settle();
    ASSERT_TRUE(fixture::isShown("Grey"));
    EXPECT_EQ(m.ctl("Check1").value(), 1);
    EXPECT_TRUE(box->state().checked);
    EXPECT_TRUE(of(form("Grey"))->state().invisible);
    EXPECT_FALSE(of(m)->state().invisible);
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    fixture::settle();
    EXPECT_FALSE(isLoaded("Grey"));
    EXPECT_EQ(m.ctl("Check1").value(), 0);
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
