// A long seeded random walk of real input through the real program, compared after every event
// with the reference model (model.h). Each event is a key pressed on the window in front (the help or
// the full-screen picture where one stands over the others), or a move,
// or a move and a click, at a random point of a visible, enabled control of the window in front, of
// its bare surface, or of the backdrop.
// The window system's own hit testing decides which control receives it; the model then says what
// that must do. When the title window's "Exit" ends the program, the end must be clean, and the
// program starts again.
//
//   POSTERS_WALK_SEED=n     the seed (default 1); a failure prints the seed and the event number
//   POSTERS_WALK_EVENTS=n   how many events (default 10000)
//   POSTERS_WALK_PACK=dir   walk over the pictures of that pack (a generated one) instead of the
//                           test pack's plain ones
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QRandomGenerator>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <sstream>

#include "app/module1.h"
#include "faults.h"
#include "model.h"
#include "platform/testing.h"
#include "present/presenting.h"
#include "program.h"

using namespace forms;
using reliability::Key;
using reliability::Model;
using reliability::Win;

namespace {

constexpr Color kWhite = 0x00FFFFFF, kYellow = 0x0000FFFF;

long envNumber(const char* name, long fallback) {
    const QByteArray v = qgetenv(name);
    bool ok = false;
    const long n = v.toLong(&ok);
    return ok ? n : fallback;
}

// The keys the walk presses, and how often, relative to each other.
struct KeyPick {
    Qt::Key qt;
    Qt::KeyboardModifiers modifiers;
    Key key;
    int digit;
    int weight;
};
// clang-format off
const KeyPick kKeys[] = {
    {Qt::Key_Tab, Qt::NoModifier, Key::Tab, 0, 12},
    {Qt::Key_Tab, Qt::ShiftModifier, Key::BackTab, 0, 4},
    {Qt::Key_Return, Qt::NoModifier, Key::Return, 0, 6},
    {Qt::Key_Space, Qt::NoModifier, Key::Space, 0, 3},
    {Qt::Key_Escape, Qt::NoModifier, Key::Escape, 0, 2},
    {Qt::Key_0, Qt::NoModifier, Key::Digit, 0, 1},
    {Qt::Key_1, Qt::NoModifier, Key::Digit, 1, 1},
    {Qt::Key_2, Qt::NoModifier, Key::Digit, 2, 1},
    {Qt::Key_3, Qt::NoModifier, Key::Digit, 3, 1},
    {Qt::Key_4, Qt::NoModifier, Key::Digit, 4, 1},
    {Qt::Key_5, Qt::NoModifier, Key::Digit, 5, 1},
    {Qt::Key_6, Qt::NoModifier, Key::Digit, 6, 1},
    {Qt::Key_3, Qt::KeypadModifier, Key::Numpad, 3, 1},
    {Qt::Key_Up, Qt::NoModifier, Key::Up, 0, 2},
    {Qt::Key_Down, Qt::NoModifier, Key::Down, 0, 2},
    {Qt::Key_Left, Qt::NoModifier, Key::Left, 0, 1},
    {Qt::Key_Right, Qt::NoModifier, Key::Right, 0, 1},
    {Qt::Key_PageDown, Qt::NoModifier, Key::PageDown, 0, 5},
    {Qt::Key_PageUp, Qt::NoModifier, Key::PageUp, 0, 3},
    {Qt::Key_Home, Qt::NoModifier, Key::Home, 0, 1},
    {Qt::Key_End, Qt::NoModifier, Key::End, 0, 1},
    {Qt::Key_F5, Qt::NoModifier, Key::F5, 0, 1},
    {Qt::Key_F5, Qt::ShiftModifier, Key::ShiftF5, 0, 1},
    {Qt::Key_F1, Qt::NoModifier, Key::F1, 0, 1},
    {Qt::Key_F11, Qt::NoModifier, Key::F11, 0, 2},
    {Qt::Key_Period, Qt::NoModifier, Key::Period, 0, 1},
    {Qt::Key_X, Qt::NoModifier, Key::Other, 0, 1},
};
// The presenter's keys, pressed too while presenting.
constexpr KeyPick kPresenterPicks[] = {
    {Qt::Key_B, Qt::NoModifier, Key::B, 0, 2},
    {Qt::Key_W, Qt::NoModifier, Key::W, 0, 2},
    {Qt::Key_F, Qt::NoModifier, Key::F, 0, 2},
    {Qt::Key_C, Qt::NoModifier, Key::C, 0, 1},
    {Qt::Key_P, Qt::NoModifier, Key::P, 0, 1},
    {Qt::Key_D, Qt::NoModifier, Key::D, 0, 1},
};
// clang-format on

struct Receiver {
    std::string control; // "" for the window itself
    int index = -1;
};

class Walk : public fixture::ProgramTest {
protected:
    // The control whose widget is `w` or holds it, on the window `f`.
    static const ControlImpl* controlOf(const Form& f, QWidget* w) {
        for (; w; w = w->parentWidget())
            for (const auto& c : f.impl().controls)
                if (c->widget == w)
                    return c.get();
        return nullptr;
    }

    // Who receives input at `at` on the window in front: the visible control there, unless the
    // model says it is disabled (its input goes to the window then).
    Receiver receiverAt(const Form& f, QPoint at) const {
        const ControlImpl* c = controlOf(f, forms::testing::widgetOf(f)->childAt(at));
        if (!c)
            return {};
        Receiver r{std::string(c->def.name), c->def.index};
        const bool entry = model.top() == Win::Menu && (r.control == "Label3" || r.control == "Image1");
        if (entry && !model.entryEnabled(r.index))
            return {};
        // On the title window every control lies in Frame1, which has no handlers of its own.
        return r;
    }

    // How often the walk aims at a control, relative to the others: the ways deeper into the program
    // (an enabled entry, "OK", "Show Questions", "Next Questions") more often than the ways back, so
    // that a walk of thousands of events reaches the last question pages too.
    int weightOf(const ControlImpl& c) const {
        const std::string_view name = c.def.name;
        switch (model.top()) {
        case Win::Title:
            return name == "Command1" ? 4 : 1;
        case Win::Menu:
            return (name == "Label3" || name == "Image1") && model.entryEnabled(c.def.index) ? 6 : 1;
        case Win::Sunflower:
        case Win::Baravelle:
            if (name != "Label3")
                return 1;
            return c.def.index == 2 ? 12 : c.def.index == 1 ? 3 : c.def.index == 3 ? 3 : 1;
        case Win::FullPicture:
        case Win::Help:
            return 1;
        }
        return 1;
    }

    // A random point: on a visible, enabled control of the window (most events), or anywhere.
    QPoint pickPoint(const Form& f) {
        QWidget* top = forms::testing::widgetOf(f);
        std::vector<std::pair<QRect, int>> targets;
        int total = 0;
        for (const auto& c : f.impl().controls)
            if (c->widget && c->widget->isVisible() && c->widget->isEnabled() &&
                !c->widget->testAttribute(Qt::WA_TransparentForMouseEvents)) {
                const QRect r(c->widget->mapTo(top, QPoint(0, 0)), c->widget->size());
                const QRect inside = r.intersected(top->rect());
                if (!inside.isEmpty()) {
                    targets.emplace_back(inside, weightOf(*c));
                    total += targets.back().second;
                }
            }
        QRect area = top->rect();
        if (!targets.empty() && random.bounded(10) < 8) {
            int pick = random.bounded(total);
            for (const auto& [rect, weight] : targets) {
                if (pick < weight) {
                    area = rect;
                    break;
                }
                pick -= weight;
            }
        }
        const QPoint at(area.left() + random.bounded(area.width()),
                        area.top() + random.bounded(area.height()));
        // QTest takes the point (0, 0) for "the window's centre": aim one pixel to the right instead.
        return at.isNull() ? QPoint(1, 0) : at;
    }

    void step(long n) {
        if (fixture::isShown("Grey") && random.bounded(20) == 0) {
            // The backdrop takes no input: whatever lands on it changes nothing.
            Form grey = form("Grey");
            const QPoint at(1 + random.bounded(200), 1 + random.bounded(200));
            record(n, "backdrop", at, {}, true);
            QTest::mouseMove(forms::testing::windowOf(grey), at);
            QTest::mouseClick(forms::testing::windowOf(grey), Qt::LeftButton, Qt::NoModifier, at);
            fixture::settle();
            return;
        }
        const Win w = model.top();
        Form f = form(windowName(w));
        QWindow* window = forms::testing::windowOf(f);
        if (random.bounded(4) == 0) {
            const KeyPick& k = pickKey();
            recordKey(n, std::string(windowName(w)), k);
            QTest::keyClick(window, k.qt, k.modifiers);
            fixture::settle();
            model.key(w, k.key, k.digit);
            model.settle();
            return;
        }
        const QPoint at = pickPoint(f);
        const bool isClick = random.bounded(2) == 0;

        const Receiver moved = receiverAt(f, at);
        record(n, std::string(windowName(w)), at, moved, false);
        QTest::mouseMove(window, at);
        fixture::settle();
        model.move(w, moved.control, moved.index);
        if (!isClick || ended())
            return;
        // The move may have shown a hint under the pointer: ask again who is there.
        const Receiver clicked = receiverAt(f, at);
        record(n, std::string(windowName(w)), at, clicked, true);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        fixture::settle();
        model.mousePress(w, clicked.control);
        model.click(w, clicked.control, clicked.index);
        model.settle();
    }

    const KeyPick& pickKey() {
        std::vector<const KeyPick*> picks;
        for (const KeyPick& k : kKeys)
            picks.push_back(&k);
        if (model.presenting)
            for (const KeyPick& k : kPresenterPicks)
                picks.push_back(&k);
        int total = 0;
        for (const KeyPick* k : picks)
            total += k->weight;
        int pick = random.bounded(total);
        for (const KeyPick* k : picks) {
            if (pick < k->weight)
                return *k;
            pick -= k->weight;
        }
        return kKeys[0];
    }

    void recordKey(long n, const std::string& where, const KeyPick& k) {
        recent.push_back("#" + std::to_string(n) + " key   " + where + " " +
                         QKeySequence(int(k.qt) | int(k.modifiers)).toString().toStdString() + " (focus " +
                         model.focus.name() + (model.keyboard ? ", marked)" : ")"));
        if (recent.size() > 12)
            recent.pop_front();
        ++keys;
    }

    void record(long n, const std::string& where, QPoint at, const Receiver& r, bool click) {
        std::ostringstream s;
        s << "#" << n << " " << (click ? "click" : "move ") << " " << where << " (" << at.x() << "," << at.y()
          << ") -> " << (r.control.empty() ? "window" : r.control);
        if (r.index >= 0)
            s << "(" << r.index << ")";
        recent.push_back(s.str());
        if (recent.size() > 12)
            recent.pop_front();
    }

    std::string history() const {
        std::string s;
        for (const auto& line : recent)
            s += "  " + line + "\n";
        return s;
    }

    // The program's state against the model; the first difference ends the walk.
    void compare() {
        ASSERT_TRUE(failures.empty()) << "failure: " << failures.front();
        ASSERT_EQ(ended(), model.ended);
        if (model.ended) {
            ASSERT_EQ(exitStatus(), 0);
            ASSERT_TRUE(fixture::shownWindows().empty());
            return;
        }
        std::vector<std::string> expected{std::string(windowName(model.front))};
        if (model.backdrop)
            expected.insert(expected.begin(), "Grey");
        if (model.full)
            expected.emplace_back("FullPicture");
        if (model.help)
            expected.emplace_back("Help");
        if (model.presenting) {
            expected.emplace_back("Audience");
            expected.emplace_back("Presenter");
        }
        std::vector<std::string> shown = fixture::shownWindows();
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(shown, expected) << "windows on screen";
        ASSERT_EQ(isLoaded("Grey"), model.backdrop)
            << "the backdrop is loaded exactly while the box is checked";
        ASSERT_EQ(isLoaded("Titlefrm"), model.titleLoaded) << "title window loaded";
        ASSERT_EQ(isLoaded("FullPicture"), model.full)
            << "the full-screen picture is loaded only while shown";
        ASSERT_EQ(isLoaded("Help"), model.help) << "the help is loaded only while shown";
        if (model.help) {
            ASSERT_EQ(form("Help").ctl("Label1").caption(), model.helpHeading);
        }
        if (model.full) {
            const bool sun = model.front == Win::Sunflower;
            ASSERT_EQ(form("FullPicture").ctl("Image1").picture().path(),
                      sun ? "Images\\5 Sunflower - medium.jpg" : "Images\\14 Baravelle - medium.jpg");
            // The figures the page shows, and no others: the folding one has ten parts, the nested eight
            // lines and two squares.
            int parts = 0;
            for (const auto& c : form("FullPicture").impl().controls)
                parts += (c->def.kind == Kind::Line || c->def.kind == Kind::Shape) && c->visible;
            ASSERT_EQ(parts, (model.folding ? 10 : 0) + (model.nested ? 10 : 0))
                << "figures on the full screen";
        }
        for (Win w : {Win::Menu, Win::Sunflower, Win::Baravelle})
            if (w != model.front) {
                ASSERT_FALSE(isLoaded(windowName(w))) << windowName(w) << " is left loaded";
            }
        ASSERT_EQ(Module1::menuno, model.menuno);
        // Unset only before the first "OK"; a menu from then on.
        if (model.front != Win::Title || Module1::menuno != 0) {
            ASSERT_GE(Module1::menuno, 1);
            ASSERT_LE(Module1::menuno, 5);
        }
        ASSERT_EQ(Module1::questno, model.questno);
        ASSERT_EQ(Module1::deskhidden, model.deskhidden);
        if (model.titleLoaded) {
            ASSERT_EQ(form("Titlefrm").ctl("Command1").caption(), model.command1);
        }
        ASSERT_NO_FATAL_FAILURE(compareOpened());
        ASSERT_NO_FATAL_FAILURE(compareFocus());
        if (model.presenting) {
            ASSERT_NO_FATAL_FAILURE(compareClassView());
        }
        switch (model.front) {
        case Win::Title:
            break;
        case Win::Menu:
            ASSERT_NO_FATAL_FAILURE(compareMenu());
            break;
        case Win::Sunflower:
        case Win::Baravelle:
            ASSERT_NO_FATAL_FAILURE(comparePoster());
            break;
        case Win::FullPicture:
        case Win::Help:
            break;
        }
    }

    // The class's view: blanked or not, and the heading of the page it shows (none in the picture
    // view or on the opening picture), which a frozen view keeps.
    void compareClassView() {
        const Form audience = form("Audience");
        const Control blank = audience.ctl("Blank");
        ASSERT_EQ(blank.visible(), model.blank != 0) << "the class's view blanked";
        if (model.blank) {
            ASSERT_EQ(blank.backColor(), model.blank == 2 ? kWhite : 0u) << "black or white";
        }
        const Control heading = audience.ctl("Heading");
        ASSERT_EQ(heading.visible(), model.classPage >= 0) << "the class's view shows a question page";
        if (model.classPage >= 0) {
            ASSERT_EQ(heading.caption(), "Questions " + std::to_string(model.classPage + 1));
        }
        const std::string sees = form("Presenter").ctl("Sees").caption();
        ASSERT_EQ(sees.find("frozen") != std::string::npos, model.frozen) << sees;
    }

    void compareFocus() {
        if (model.top() != model.front) {
            // The window beneath keeps its focus; the one over it has its own.
            ASSERT_EQ(fixture::focusOf(form(windowName(model.front))), model.focus.name())
                << "the focus beneath";
            Form over = form(windowName(model.top()));
            ASSERT_EQ(fixture::focusOf(over), model.topFocus()) << "the focus";
            if (model.top() == Win::FullPicture) {
                ASSERT_EQ(forms::testing::focusMarkOf(over), nullptr)
                    << "a focus mark on the full-screen picture";
            }
            return;
        }
        Form f = form(windowName(model.front));
        ASSERT_EQ(fixture::focusOf(f), model.focus.name()) << "the focus";
        QWidget* mark = forms::testing::focusMarkOf(f);
        ASSERT_EQ(mark != nullptr, model.keyboard) << "the focus mark";
        if (mark) {
            const QWidget* focused = forms::testing::widgetOf(f)->focusWidget();
            ASSERT_EQ(mark->geometry(), focused->geometry().adjusted(-4, -4, 4, 4))
                << "the mark round the focus (active: "
                << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                                 : "none")
                << ", focus widget " << focused << ")";
        }
    }

    void compareOpened() {
        ASSERT_EQ(shellCalls.size(), model.opened.size()) << "documents and addresses handed to the shell";
        for (std::size_t i = checkedCalls; i < shellCalls.size(); ++i) {
            ASSERT_EQ(shellCalls[i].target, model.opened[i].target);
            ASSERT_EQ(shellCalls[i].owner, form(windowName(model.opened[i].owner)).hWnd());
        }
        checkedCalls = shellCalls.size();
    }

    void compareMenu() {
        Form m = form("intro0");
        ASSERT_EQ(m.ctl("Check1").value(), model.checked ? 1 : 0);
        int white = 0;
        for (int i = 0; i < 5; ++i) {
            const Control label = m.ctl("Label2", i);
            ASSERT_TRUE(label.visible()) << "menu button " << i + 1;
            ASSERT_EQ(label.caption(), "Menu " + std::to_string(i + 1));
            ASSERT_EQ(label.foreColor(), i == model.menuno - 1 ? kWhite : kYellow) << "menu label " << i + 1;
            white += label.foreColor() == kWhite;
        }
        ASSERT_EQ(white, 1);
        ASSERT_FALSE(m.ctl("Label2", 6).visible());
        ASSERT_FALSE(m.ctl("Label2", 7).visible());
        ASSERT_EQ(m.ctl("Label2", 8).backStyle(), model.exitBackStyle) << "the Exit highlight";
        const auto& menu = reliability::kCatalogue[std::size_t(model.menuno - 1)];
        ASSERT_EQ(m.ctl("Image3").picture().path(),
                  "Images\\tree" + std::to_string(model.menuno - 1) + ".bmp");
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(m.ctl("Label3", i).caption(), menu[std::size_t(i)].title) << "entry " << i + 1;
            ASSERT_EQ(m.ctl("Image1", i).picture().path(), menu[std::size_t(i)].icon) << "entry " << i + 1;
            ASSERT_EQ(m.ctl("Label3", i).enabled(), model.entryEnabled(i)) << "title of entry " << i + 1;
            ASSERT_EQ(m.ctl("Image1", i).enabled(), model.entryEnabled(i)) << "icon of entry " << i + 1;
        }
        ASSERT_EQ(!m.mouseIcon().isNone(), model.hand) << "the hand cursor";
        if (model.hand) {
            ASSERT_TRUE(m.mouseIcon().isCursor());
        }
        ASSERT_EQ(m.ctl("Label5").visible(), model.bookHint);
        if (model.bookHint) {
            ASSERT_EQ(m.ctl("Label5").caption(), model.bookHintCaption);
        }
        ASSERT_EQ(m.ctl("Label7").visible(), model.publisherHint);
        ASSERT_EQ(m.ctl("Label8").visible(), model.partnerHint);
        ASSERT_FALSE(model.publisherHint && model.partnerHint);
    }

    void comparePoster() {
        const bool sun = model.front == Win::Sunflower;
        Form p = form(windowName(model.front));
        const std::string poster = sun ? "Images\\5 Sunflower - " : "Images\\14 Baravelle - ";
        ASSERT_GE(model.questno, 0);
        ASSERT_LE(model.questno, model.lastPage());
        ASSERT_EQ(p.ctl("Label3", 0).caption(), "Menu");
        ASSERT_EQ(p.ctl("Label3", 1).caption(), model.questions ? "Hide Questions" : "Show Questions");
        ASSERT_EQ(p.ctl("Label3", 2).visible(), model.questions && model.questno < model.lastPage())
            << "Next";
        ASSERT_EQ(p.ctl("Label3", 3).visible(), model.questions && model.questno > 0) << "Previous";
        ASSERT_EQ(p.ctl("Label6").visible(), model.questions);
        if (model.questions) {
            ASSERT_EQ(p.ctl("Label6").caption(), "Questions " + std::to_string(model.questno + 1));
        }
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(p.ctl("Label7", i).visible(), model.questions) << "question label " << i;
        }
        ASSERT_TRUE(p.ctl("Image1", 0).visible());
        ASSERT_EQ(p.ctl("Image1", 0).picture().path(),
                  poster + (model.questions ? "small.jpg" : "medium.jpg"));
        ASSERT_EQ(p.ctl("Label1", 0).visible(), model.pdfHint);
        ASSERT_EQ(p.ctl("Label1", 1).visible(), model.bookHintPoster);
        if (model.bookHintPoster) {
            ASSERT_EQ(p.ctl("Label1", 1).caption(), model.posterHintCaption);
        }
        if (!sun) {
            for (int i = 0; i < 4; ++i) {
                ASSERT_EQ(p.ctl("Shape1", i).visible(), model.folding)
                    << "folding figure, Shape1(" << i << ")";
            }
            for (int i = 0; i < 6; ++i) {
                ASSERT_EQ(p.ctl("Line1", i).visible(), model.folding) << "folding figure, Line1(" << i << ")";
            }
            for (int i = 0; i < 2; ++i) {
                ASSERT_EQ(p.ctl("Shape2", i).visible(), model.nested)
                    << "nested squares, Shape2(" << i << ")";
            }
            for (int i = 0; i < 8; ++i) {
                ASSERT_EQ(p.ctl("Line2", i).visible(), model.nested) << "nested squares, Line2(" << i << ")";
            }
        }
    }

    void begin() {
        Module1::reset();
        forms::reset();
        failures.clear();
        shellCalls.clear();
        checkedCalls = 0;
        model.start();
        if (model.presenting)
            present::begin();
        startProgram();
    }

    // What the walk has reached, so that a walk that stays near the start cannot pass unnoticed.
    struct Coverage {
        std::map<std::string, long> events;  // per window in front
        std::set<std::pair<int, int>> pages; // (poster, page) shown in the question view
        std::set<int> menus;
        std::set<std::pair<bool, bool>> figures;
        long backdropEvents = 0;
    } seen;
    void note() {
        if (model.ended)
            return;
        ++seen.events[std::string(windowName(model.top()))];
        if (model.front == Win::Menu)
            seen.menus.insert(model.menuno);
        if ((model.front == Win::Sunflower || model.front == Win::Baravelle) && model.questions)
            seen.pages.insert({model.front == Win::Sunflower ? 0 : 1, model.questno});
        if (model.front == Win::Baravelle)
            seen.figures.insert({model.folding, model.nested});
        seen.backdropEvents += model.backdrop;
    }

    Model model;
    QRandomGenerator random;
    std::deque<std::string> recent;
    std::size_t checkedCalls = 0;
    long keys = 0;
};

TEST_F(Walk, ThousandsOfRandomEventsKeepTheProgramAndTheModelInStep) {
    const quint32 seed = quint32(envNumber("POSTERS_WALK_SEED", 1));
    const long events = envNumber("POSTERS_WALK_EVENTS", 10000);
    random.seed(seed);
    std::printf("walk: seed %u, %ld events (replay: POSTERS_WALK_SEED=%u POSTERS_WALK_EVENTS=%ld)\n", seed,
                events, seed, events);
    if (const QString from = qEnvironmentVariable("POSTERS_WALK_PACK"); !from.isEmpty()) {
        for (const fixture::PackFile& f : fixture::packPictures()) {
            QFile in(QDir(from).filePath(QString::fromStdString(f.path).replace('\\', '/')));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "no " << f.path << " in " << from.toStdString();
            pack->write(f.path, in.readAll());
        }
        std::printf("walk: over the pictures of %s\n", qPrintable(from));
    }
    reliability::Watchdog watchdog("the walk's first event", 60);
    begin();
    ASSERT_NO_FATAL_FAILURE(compare());
    // The two web addresses are build settings: the model takes them from the hints that show them.
    long restarts = 0, clicks = 0;
    std::size_t requests = 0;
    for (long n = 1; n <= events; ++n) {
        watchdog.feed("event #" + std::to_string(n) + " of seed " + std::to_string(seed));
        if (model.ended) {
            ++restarts;
            requests += shellCalls.size();
            begin();
        }
        if (model.front == Win::Menu && model.publisherUrl.empty()) {
            model.publisherUrl = "http://" + form("intro0").ctl("Label7").caption();
            model.partnerUrl = "http://" + form("intro0").ctl("Label8").caption();
        }
        step(n);
        clicks += recent.back().find("click") != std::string::npos;
        compare();
        note();
        if (HasFatalFailure()) {
            ADD_FAILURE() << "walk diverged at event #" << n << " of seed " << seed
                          << " (replay: POSTERS_WALK_SEED=" << seed << " POSTERS_WALK_EVENTS=" << n
                          << ")\nlast events:\n"
                          << history();
            return;
        }
    }
    std::printf(
        "walk: %ld events, %ld with a click, %ld keys, %ld clean ends and restarts, %zu shell requests\n",
        events, clicks, keys, restarts, requests + shellCalls.size());
    std::printf("walk: in front");
    for (const auto& [w, n] : seen.events)
        std::printf(" %s %ld", w.c_str(), n);
    std::printf("; menus %zu of 5; question pages %zu of 10; figure states %zu of 4; %ld with the backdrop\n",
                seen.menus.size(), seen.pages.size(), seen.figures.size(), seen.backdropEvents);
    // A walk of CI's length from CI's seeds reaches every menu, every question page of both posters
    // and every combination of the two figures (other seeds of that length may fall short).
    if (events >= 10000 && (seed <= 3 || events >= 100000)) {
        EXPECT_EQ(seen.menus.size(), 5u);
        EXPECT_EQ(seen.pages.size(), 10u);
        EXPECT_EQ(seen.figures.size(), 4u);
        EXPECT_GT(seen.backdropEvents, 0);
        EXPECT_GT(seen.events["FullPicture"], 0) << "the walk never reached the full-screen picture";
        EXPECT_GT(seen.events["Help"], 0) << "the walk never reached the help";
    }
}

// The same walk while presenting: the class's view and the presenter's window beside every window,
// the presenter's keys among the others, and the program as without them.
TEST_F(Walk, WhilePresentingTheClasssViewFollowsAndThePresentersKeysTakeNothingFromTheWindows) {
    const quint32 seed = quint32(envNumber("POSTERS_WALK_SEED", 1));
    const long events = envNumber("POSTERS_WALK_EVENTS", 10000) / 3;
    random.seed(seed + 100);
    model.presenting = true;
    struct Stop {
        ~Stop() { present::stop(); }
    } stopPresenting;
    reliability::Watchdog watchdog("the presenting walk's first event", 60);
    begin();
    ASSERT_NO_FATAL_FAILURE(compare());
    std::set<std::pair<int, bool>> states; // (blank, frozen)
    for (long n = 1; n <= events; ++n) {
        watchdog.feed("presenting event #" + std::to_string(n) + " of seed " + std::to_string(seed));
        if (model.ended)
            begin();
        if (model.front == Win::Menu && model.publisherUrl.empty()) {
            model.publisherUrl = "http://" + form("intro0").ctl("Label7").caption();
            model.partnerUrl = "http://" + form("intro0").ctl("Label8").caption();
        }
        step(n);
        compare();
        states.insert({model.blank, model.frozen});
        if (HasFatalFailure()) {
            ADD_FAILURE() << "presenting walk diverged at event #" << n << " of seed " << seed
                          << " (replay: POSTERS_WALK_SEED=" << seed << " POSTERS_WALK_EVENTS=" << n * 3
                          << ")\nlast events:\n"
                          << history();
            return;
        }
    }
    if (events >= 3000) {
        EXPECT_EQ(states.size(), 6u) << "the walk did not reach every blank and freeze";
    }
}

} // namespace
