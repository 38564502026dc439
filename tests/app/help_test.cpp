// F1 on every window: the help window with that window's keys, as the README's table has them, the
// pack's folder, the version and how to check a pack; Escape or "Close" closes it, and the window
// beneath has the keys again as it had them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <map>

#include "app/help.h"
#include "app/module1.h"
#include "platform/testing.h"
#include "present/presenting.h"
#include "program.h"

using namespace forms;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The README's table of keys, by window ("poster page"), row by row.
std::map<std::string, Rows> readmeKeys() {
    // A file that fails to open does not stop the test here: EXPECT_TRUE records the failure,
    // nothing is read, and the empty map then fails the count of six in the F1 test.
    QFile readme(QStringLiteral(POSTERS_README));
    EXPECT_TRUE(readme.open(QIODevice::ReadOnly)) << POSTERS_README;
    std::map<std::string, Rows> keys;
    std::string window;
    bool inTable = false;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split('\n')) {
        if (line.startsWith("| Window | Key | Does |")) {
            inTable = true;
            continue;
        }
        // The separator row also starts with a bar, so it has to be skipped before the row test
        // below would take it for keys.
        if (!inTable || line.startsWith("|---"))
            continue;
        // The first line without a leading bar ends the table, so tables further down the README
        // are not read.
        if (!line.startsWith('|'))
            break;
        // The outer bars give an empty part at each end: "| main menu | F1 | Help |" splits into
        // five, with the window, key and effect at 1, 2 and 3.
        const QStringList cells = line.split('|');
        if (cells.size() < 5)
            continue;
        // A blank window cell leaves `window` as it was, so the row counts for the window named
        // last above it. Lower case matches the names the tests look up.
        if (!cells[1].trimmed().isEmpty())
            window = cells[1].trimmed().toLower().toStdString();
        keys[window].emplace_back(cells[2].trimmed().toStdString(), cells[3].trimmed().toStdString());
    }
    return keys;
}

// Reads rows from index 0 up to the first that is not loaded or is hidden: with 0 to 2 visible and
// 3 hidden, three rows come back. The list of loaded controls is searched first, so `ctl` is asked
// only for an index that exists.
Rows helpRows(const Form& help) {
    Rows rows;
    for (int i = 0;; ++i) {
        bool loaded = false;
        for (const auto& c : help.impl().controls)
            loaded |= c->def.name == "Label2" && c->def.index == i;
        if (!loaded || !help.ctl("Label2", i).visible())
            return rows;
        rows.emplace_back(help.ctl("Label2", i).caption(), help.ctl("Label3", i).caption());
    }
}

class Help : public fixture::ProgramTest {
protected:
    // Opens the window the way the program reaches it.
    Form reach(const std::string& window) {
        startProgram();
        if (window == "title window")
            return form("Titlefrm");
        // The later windows are shown directly, without a click on "OK", so the menu number that
        // click sets is set here.
        Module1::menuno = 1;
        if (window == "main menu") {
            dispatch([] { show("intro0"); });
            fixture::settle();
            return form("intro0");
        }
        dispatch([] { show("Sunflower"); });
        fixture::settle();
        if (window == "poster page")
            return form("Sunflower");
        fixture::press(form("Sunflower"), Qt::Key_F11);
        return form("FullPicture");
    }
};

TEST_F(Help, F1OnEveryWindowShowsItsKeysAsTheReadmeTableHasThemAndEscapeGivesTheWindowBack) {
    const std::map<std::string, Rows> readme = readmeKeys();
    // Five windows and the presenter's view, whose keys the help shows after a window's own while
    // presenting (tests/present), as the README's rows have them.
    ASSERT_EQ(readme.size(), 6u) << "the README's table names five windows and the presenter's view";
    // Fatal, because `at` below throws on a missing key.
    ASSERT_TRUE(readme.contains("presenter's view"));
    Rows presenter;
    for (const help::KeyRow& row : present::kPresenterKeys.rows)
        presenter.emplace_back(std::string(row.keys), std::string(row.does));
    EXPECT_EQ(readme.at("presenter's view"), presenter)
        << "the presenter's keys and the README's table differ";
    for (const char* window : {"title window", "main menu", "poster page", "full-screen picture"}) {
        SCOPED_TRACE(window);
        // Windows and Module1's state are reset separately; both are needed for each round to
        // start as a fresh program.
        forms::reset();
        Module1::reset();
        Form f = reach(window);
        // Moves the focus on from where the window put it, so that a help window that merely
        // restored the initial focus would be caught below.
        fixture::press(f, Qt::Key_Tab);
        const std::string focus = fixture::focusOf(f);
        fixture::press(f, Qt::Key_F1);
        ASSERT_TRUE(fixture::isShown("Help"));
        Form help = form("Help");
        EXPECT_EQ(help.caption(), "Posters about Squares: help");
        EXPECT_EQ(help.ctl("Label1").caption(), std::string("Keys on the ") + window);
        ASSERT_TRUE(readme.contains(window));
        // The vectors compare in order, so a missing, extra or swapped row fails as well as a
        // changed text.
        EXPECT_EQ(helpRows(help), readme.at(window)) << "the help and the README's table differ";
        const std::string facts = help.ctl("Label5").caption();
        EXPECT_NE(facts.find(resolvePath(".")), std::string::npos) << facts;
        EXPECT_NE(facts.find("version " POSTERS_VERSION), std::string::npos) << facts;
        EXPECT_NE(facts.find("posters --check FOLDER"), std::string::npos) << facts;
        // Every row above the facts, none over another.
        Twips bottom = help::kRowsTop;
        for (std::size_t i = 0; i < helpRows(help).size(); ++i) {
            for (const char* column : {"Label2", "Label3"}) {
                const Control c = help.ctl(column, int(i));
                EXPECT_GE(c.top(), bottom - 0.01) << column << "(" << i << ") overlaps the row above";
            }
            // The taller label sets where the next row may start: with keys ending at 1500 and a
            // wrapped description at 1740, the next row must begin at 1740 or lower, less the 0.01
            // allowed for rounding.
            bottom = std::max(help.ctl("Label2", int(i)).top() + help.ctl("Label2", int(i)).height(),
                              help.ctl("Label3", int(i)).top() + help.ctl("Label3", int(i)).height());
        }
        EXPECT_LE(bottom, help::kRowsBottom) << "the rows run into the facts";
        EXPECT_EQ(fixture::focusOf(help), "Command1");
        // F1 again, and keys the window beneath takes, do nothing here.
        for (Qt::Key k : {Qt::Key_F1, Qt::Key_F11, Qt::Key_PageDown, Qt::Key_2})
            fixture::press(help, k);
        ASSERT_TRUE(fixture::isShown("Help"));
        fixture::press(help, Qt::Key_Escape);
        EXPECT_FALSE(isLoaded("Help"));
        EXPECT_TRUE(fixture::isShown(std::string(f.name())));
        // Being shown is not enough: a visible window can still be without the keyboard.
        EXPECT_EQ(QApplication::activeWindow(), forms::testing::widgetOf(f)) << "the window is not in front";
        EXPECT_EQ(fixture::focusOf(f), focus) << "the focus moved";
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
}

TEST_F(Help, CloseAndTheWindowManagersCloseCloseItToo) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "Close" : "the window manager's close");
        forms::reset();
        Module1::reset();
        Form title = reach("title window");
        fixture::press(title, Qt::Key_F1);
        ASSERT_TRUE(fixture::isShown("Help"));
        if (way == 0)
            fixture::click(form("Help").ctl("Command1"));
        else {
            // Closes the widget itself, passing by the form's button and keys, then lets events
            // settle before the checks.
            forms::testing::widgetOf(form("Help"))->close();
            fixture::settle();
        }
        EXPECT_FALSE(isLoaded("Help"));
        // The whole list is compared, so a leftover window fails too.
        EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"Titlefrm"});
        EXPECT_FALSE(ended()) << "closing the help ended the program";
    }
}

} // namespace
