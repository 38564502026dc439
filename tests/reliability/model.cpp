/*
 * Replays the program's navigation on plain values, without a window, so that the state expected
 * after each event can be read from the fields of Model. start() comes first; then click(),
 * move(), mousePress() and key() change the fields, and settle() follows to turn a focus change
 * into hover hints. Input is checked against top(), so a covered window drops it, apart from the
 * moves its focus raises. Keys that press, page or switch menus become the click() a mouse would
 * make, so both share one set of transitions.
 */
#include "model.h"

#include <algorithm>

namespace reliability {

namespace {
// One click on the printer icon opens the poster's PDF once: two identical requests in a row would
// open the same document twice.
constexpr int kPdfRequestsPerClick = 1;
} // namespace

// A negative index gives the bare control name, any other is added in brackets: {"Label2", 8}
// gives Label2(8). The walk compares this text with the focus the real window reports, so the
// format must match.
std::string Stop::name() const {
    return std::string(control) + (index >= 0 ? "(" + std::to_string(index) + ")" : "");
}

std::string_view windowName(Win w) {
    switch (w) {
    case Win::Title:
        return "Titlefrm";
    case Win::Menu:
        return "intro0";
    case Win::Sunflower:
        return "Sunflower";
    case Win::Baravelle:
        return "BaravelleSpirals";
    case Win::FullPicture:
        return "FullPicture";
    case Win::Help:
        return "Help";
    }
    // Every enumerator returns above, so only a value outside the enumeration gets here.
    return "";
}

// Indexed by menuno - 1, then by entry slot: [0][4] is Sunflower and [2][3] is Baravelle Spirals,
// the two that entryEnabled() lets through. The walk compares titles and paths as exact text, so
// case, spaces and backslashes count. The bytes C3 B8 are the UTF-8 form of ø.
const std::array<std::array<Entry, 5>, 5> kCatalogue = {{
    {{{"Kellendorp's Squares", "Images\\1 Kellendorp - icon.jpg"},
      {"Factor Squares", "Images\\2 Factor Squares - icon.jpg"},
      {"Square Legs", "Images\\3 Square Legs - icon.jpg"},
      {"T\xC3\xB8vrin's Squares", "Images\\4 Tovrin's Squares - icon.jpg"},
      {"Sunflower", "Images\\5 Sunflower - icon.jpg"}}},
    {{{"Pascal in Twos", "Images\\6 Pascal in Twos - icon.jpg"},
      {"Whirling Squares", "Images\\7 Whirling Squares - icon.jpg"},
      {"Squares as Kolams", "Images\\8 Squares as Kolams - icon.jpg"},
      {"Cloned Square Turning", "Images\\9 Cloned square turning - icon.jpg"},
      {"Polysquares", "Images\\10 Polysquares - icon.jpg"}}},
    {{{"Square Parts", "Images\\11 Square Parts - icon.jpg"},
      {"Fractalising Squares", "Images\\12 Fractalising Squares - icon.jpg"},
      {"Ostrano", "Images\\13 Ostrano - icon.jpg"},
      {"Baravelle Spirals", "Images\\14 Baravelle - icon.jpg"},
      {"Squares Getting Bigger", "Images\\15 Squares getting bigger - icon.jpg"}}},
    {{{"Squiris", "Images\\16 Squiris - icon.jpg"},
      {"Malvena's Squares", "Images\\17 Malvena Squares - icon.jpg"},
      {"Islamic Squares", "Images\\18 Islamic Squares - icon.jpg"},
      {"Tiling Squares", "Images\\19 Tiling Squares - icon.jpg"},
      {"Chomping", "Images\\20 Chomping - icon.jpg"}}},
    {{{"Growing Squares", "Images\\21 Growing Squares - icon.jpg"},
      {"Overlapping Squares", "Images\\22 Overlapping Squares - icon.jpg"},
      {"Not Quite", "Images\\23 Not Quite - icon.jpg"},
      {"Fibbing Spiral", "Images\\24 Fibbing Spiral - icon.jpg"},
      {"Translating Squares", "Images\\25 Translating Squares - icon.jpg"}}},
}};

// Assigning a new Model puts every field back to its default, the list of opened targets included.
// The two addresses and the presenting flag are copied from the old object before it is
// overwritten, so they survive a restart.
void Model::start() {
    *this = Model{.publisherUrl = publisherUrl, .partnerUrl = partnerUrl, .presenting = presenting};
    front = Win::Title;
    titleLoaded = true;
    command1 = "OK";
}

// The caller sets menuno (1 to 5) and front first, since the menu to show and its first focus are
// taken from them.
void Model::loadMenu() {
    // Every load starts from the window's definition.
    questno = 0;
    checked = false;
    hand = false;
    bookHint = publisherHint = partnerHint = false;
    bookHintCaption = "Numeracy Framework References";
    exitBackStyle = 1;
    // The box itself is reset with the window, but deskhidden outlives it, so a menu loaded again
    // gets its tick and backdrop back from there.
    if (deskhidden == 1)
        checkClick(true);
    menuSwitch(menuno - 1);
    // Has to come last: on the way back from a poster the focus is still a "Label3", which
    // menuSwitch() takes for a menu entry and moves to the first logo. This puts it on the menu's
    // own button.
    startFocus(Win::Menu);
}

// Each window opens with its own first focus; its hints start afresh.
void Model::startFocus(Win w) {
    // Otherwise settle() would first send the new window a move off a control of the old one, or
    // raise no hint where both windows' stops compare equal.
    hintedSet = false;
    switch (w) {
    case Win::Title:
        focus = {"Command1"};
        break;
    case Win::Menu:
        focus = {"Label2", menuno - 1}; // the menu shown
        break;
    case Win::Sunflower:
    case Win::Baravelle:
        focus = {"Label3", 1}; // "Show Questions"
        break;
    // These two stand over a window and never become front, so the focus beneath is left alone.
    case Win::FullPicture:
    case Win::Help:
        break;
    }
}

// The heading is chosen from top() before help is set; afterwards top() would answer Help. Over
// the full-screen picture this gives the picture's heading, not the poster page's.
void Model::openHelp() {
    switch (top()) {
    case Win::Title:
        helpHeading = "Keys on the title window";
        break;
    case Win::Menu:
        helpHeading = "Keys on the main menu";
        break;
    case Win::Sunflower:
    case Win::Baravelle:
        helpHeading = "Keys on the poster page";
        break;
    case Win::FullPicture:
        helpHeading = "Keys on the full-screen picture";
        break;
    case Win::Help:
        return;
    }
    help = true;
}

// focus belongs to the front window and is kept while something covers it, so a covering window
// answers with a fixed value of its own.
std::string Model::topFocus() const {
    switch (top()) {
    case Win::Help:
        return "Command1"; // "Close", its one control that takes the focus
    case Win::FullPicture:
        return "";
    default:
        return focus.name();
    }
}

// Keeps the three values in step: checked lasts as long as the menu window, while deskhidden and
// backdrop carry the choice across posters and the title window.
void Model::checkClick(bool nowChecked) {
    checked = nowChecked;
    deskhidden = nowChecked ? 1 : 0;
    backdrop = nowChecked;
}

// Takes the index of the "Label2" pressed: 0 to 4 pick a menu, so 2 makes menuno 3, and 8 is the
// exit, which leaves menuno as it was.
void Model::menuSwitch(int index) {
    if (index == 8) {
        // The title window confirms the end; touching it loads it, fresh, where it was unloaded.
        if (!titleLoaded)
            titleLoaded = true;
        // This caption also decides whether Escape does anything on the title window, see
        // keyOfWindow().
        command1 = "Cancel";
        front = Win::Title;
        startFocus(Win::Title);
        return;
    }
    // The entries are disabled before the new menu enables its own: a focused entry hands the focus
    // on along the Tab order, past the disabled ones, to the first logo.
    if (front == Win::Menu && focus.control == "Label3")
        focus = {"Image2", 0};
    menuno = index + 1;
}

// The page opens in its picture view with both figures hidden; questpage() is not called until the
// questions are shown.
void Model::openPoster(Win w) {
    // The page's set-up reads the title window's icon, which loads that window hidden.
    if (!titleLoaded) {
        titleLoaded = true;
        command1 = "OK";
    }
    front = w;
    startFocus(w);
    questno = 0;
    questions = false;
    folding = nested = false;
    pdfHint = bookHintPoster = false;
    posterHintCaption = "Open Questions Document";
}

// Sets the figures for the page just reached, so questno must be changed first. Each case touches
// one figure and leaves the other, which is enough because pages change one step at a time.
void Model::questpage() {
    if (front != Win::Baravelle)
        return;
    switch (questno) {
    case 0:
        folding = true;
        break;
    case 1:
        folding = false;
        break;
    // Needed on the way forward too. Hiding the questions on page 3 leaves nested set, and showing
    // them again starts at page 0 with folding set as well; page 1 then clears folding and this
    // page clears nested.
    case 2:
        nested = false;
        break;
    case 3:
        nested = true;
        break;
    case 4:
        nested = false;
        break;
    default:
        break;
    }
}

void Model::click(Win w, std::string_view control, int index) {
    if (ended || w != top())
        return;
    switch (w) {
    case Win::Help:
        if (control == "Command1")
            help = false;
        break;
    case Win::FullPicture:
        // A click anywhere on it goes back to the page.
        full = false;
        break;
    case Win::Title:
        if (control == "Command1") {
            // Set before loadMenu(), which reads it. "Cancel" takes this path as well, so
            // cancelling an exit asked for on menu 3 comes back on menu 1.
            menuno = 1;
            front = Win::Menu;
            loadMenu();
            titleLoaded = false;
        } else if (control == "Command2") {
            // From here on click(), move(), mousePress() and key() ignore their input until
            // start() is called.
            ended = true;
            backdrop = false;
            titleLoaded = false;
        }
        break;
    case Win::Menu:
        if (control == "Label2" || control == "Image4") {
            menuSwitch(index);
        } else if (control == "Check1") {
            checkClick(!checked);
        } else if ((control == "Label3" || control == "Image1") && entryEnabled(index)) {
            hand = false;
            // Slot 4 is enabled only on menu 1 and slot 3 only on menu 3, so any index other than
            // 4 that gets here is Baravelle.
            openPoster(index == 4 ? Win::Sunflower : Win::Baravelle);
        } else if (control == "Image2" && index == 0) {
            // Requests are kept in order with the window that made them; the walk checks them one
            // by one against the calls the shell received.
            opened.push_back({w, publisherUrl});
        } else if (control == "Image2" && index == 1) {
            opened.push_back({w, partnerUrl});
        } else if (control == "Image5") {
            opened.push_back({w, "Notes\\Introductory Notes.doc"});
        } else if (control == "Image6") {
            opened.push_back({w, "Notes\\Numeracy Framework References.doc"});
        }
        break;
    case Win::Sunflower:
    case Win::Baravelle: {
        const bool sun = w == Win::Sunflower;
        if (control == "Label3" && index == 0) {
            // menuno is not touched, so the menu comes back on the one the poster was opened from.
            front = Win::Menu;
            loadMenu();
        } else if (control == "Label3" && index == 1) {
            if (!questions) {
                questions = true;
                questpage();
            } else {
                questions = false;
                // Showing the questions again therefore starts at the first page. The figures are
                // not cleared here.
                questno = 0;
                // A hidden focused button hands the focus on along the Tab order.
                if (focus == Stop{"Label3", 2} || focus == Stop{"Label3", 3})
                    focus = {"Label3", 0};
            }
        } else if (control == "Label3" && index == 2) {
            // The range is not checked: the button is on show only while questno is below
            // lastPage(), and callers must click it only then. Reaching the last page hides it, so
            // on Sunflower the step from 2 to 3 hands its focus to "Label3" 3.
            ++questno;
            if (questno == lastPage() && focus == Stop{"Label3", 2})
                focus = {"Label3", 3};
            questpage();
        } else if (control == "Label3" && index == 3) {
            --questno;
            // The button hides itself on the first page and gives its focus to "Next Questions".
            if (questno == 0 && focus == Stop{"Label3", 3})
                focus = {"Label3", 2};
            questpage();
        } else if (control == "Image2") {
            const std::string pdf = sun ? "pdfs\\5 Sunflower.pdf" : "pdfs\\14 Baravelle.pdf";
            for (int i = 0; i < kPdfRequestsPerClick; ++i)
                opened.push_back({w, pdf});
        } else if (control == "Image3") {
            opened.push_back({w, sun ? "Notes\\5 SunflowerTN.doc" : "Notes\\14 BaravelleSpiralsTN.doc"});
        } else if (control == "Image4") {
            opened.push_back({w, sun ? "Notes\\5 SunflowerQ.doc" : "Notes\\14 BaravelleSpiralsQ.doc"});
        }
        break;
    }
    }
}

// An empty control is the window's bare surface, the one place that clears the hints. Moving
// straight from one control to another leaves earlier hints up, except that the two logos' hints
// replace each other.
void Model::move(Win w, std::string_view control, int index) {
    // The window in front also takes the moves its focus raises while the help or the full-screen
    // picture stands over it.
    if (ended || (w != top() && w != front))
        return;
    if (w == Win::Menu) {
        if (control.empty()) {
            hand = false;
            bookHint = publisherHint = partnerHint = false;
            exitBackStyle = 0;
        } else if (control == "Label1" || control == "Image3") {
            hand = false;
        } else if (control == "Label3" || control == "Image1" || control == "Check1") {
            hand = true;
        } else if (control == "Label2") {
            hand = true;
            // Of the buttons in use only the exit, index 8, is above 5; the menu buttons leave its
            // highlight as it is.
            if (index > 5)
                exitBackStyle = 1;
        } else if (control == "Image2" && index == 0) {
            hand = true;
            partnerHint = false;
            publisherHint = true;
        } else if (control == "Image2" && index == 1) {
            hand = true;
            publisherHint = false;
            partnerHint = true;
        } else if (control == "Image5") {
            hand = true;
            bookHintCaption = "Introductory Notes";
            bookHint = true;
        } else if (control == "Image6") {
            hand = true;
            bookHintCaption = "Numeracy Framework References";
            bookHint = true;
        }
    } else if (w == Win::Sunflower || w == Win::Baravelle) {
        if (control.empty()) {
            pdfHint = bookHintPoster = false;
        } else if (control == "Image2") {
            pdfHint = true;
        } else if (control == "Image3") {
            posterHintCaption = "Open Teachers' Notes";
            bookHintPoster = true;
        } else if (control == "Image4") {
            posterHintCaption = "Open Questions Document";
            bookHintPoster = true;
        }
    }
}

} // namespace reliability

namespace reliability {

// Call it before click(), which may bring another window to the front and give it a focus of its
// own.
void Model::mousePress(Win w, std::string_view control) {
    if (ended)
        return;
    keyboard = false;
    // The next key press then raises the focused control's hint again, even if the focus has not
    // moved.
    hintedSet = false;
    // The check box and the command buttons take the focus from the mouse too; drawn controls do not.
    if (w != top() || w == Win::Help)
        return;
    // focus keeps a view, not a copy, so it is given the literal from this list; the caller's
    // control may be text that is gone after the event.
    for (std::string_view c : {"Check1", "Command1", "Command2"})
        if (control == c)
            focus = {c};
}

// The list follows the current state, so it is built afresh for each Tab. Menu 1 has twelve stops,
// one of them its enabled entry; menu 2 has none enabled and so eleven.
std::vector<Stop> Model::stops() const {
    switch (front) {
    case Win::Title:
        return {{"Command1"}, {"Command2"}, {"Picture1"}};
    case Win::Menu: {
        std::vector<Stop> s;
        for (int i = 0; i < 5; ++i)
            s.push_back({"Label2", i});
        for (int i = 0; i < 5; ++i)
            if (entryEnabled(i))
                s.push_back({"Label3", i}); // an entry's icon is part of its title: one stop
        for (const Stop& t : {Stop{"Image2", 0}, Stop{"Image2", 1}, Stop{"Image5"}, Stop{"Image6"},
                              Stop{"Check1"}, Stop{"Label2", 8}})
            s.push_back(t);
        return s;
    }
    case Win::FullPicture:
        return {};
    case Win::Help:
        return {{"Command1"}};
    case Win::Sunflower:
    case Win::Baravelle: {
        // The page's order is not that of the indexes: show or hide, next, previous, then back to
        // the menu and the three pictures.
        std::vector<Stop> s{{"Label3", 1}};
        if (questions && questno < lastPage())
            s.push_back({"Label3", 2});
        if (questions && questno > 0)
            s.push_back({"Label3", 3});
        for (const Stop& t : {Stop{"Label3", 0}, Stop{"Image2"}, Stop{"Image3"}, Stop{"Image4"}})
            s.push_back(t);
        return s;
    }
    }
    return {};
}

void Model::tab(int step) {
    const std::vector<Stop> s = stops();
    const auto at = std::find(s.begin(), s.end(), focus);
    const int n = int(s.size());
    const int i = at == s.end() ? -1 : int(at - s.begin());
    // The remainder of a negative number is negative in C++, so n is added before the second one:
    // with three stops, a step of -1 from the first gives (-1 + 3) % 3 = 2, the last. The list
    // must not be empty.
    focus = s[std::size_t(((i + step) % n + n) % n)];
}

void Model::key(Win w, Key k, int digit) {
    if (ended || w != top())
        return;
    // settle() needs this after a key has opened something over the window, when top() no longer
    // tells where the key was pressed.
    keyed = w;
    if (!keyboard) {
        keyboard = true;
        hintedSet = false;
    }
    // Shift+Tab is two keys: Shift, whose press settles on its own, then Tab.
    if (k == Key::BackTab)
        settle();
    // The presenter's keys, on whichever window they are pressed, reach no window.
    if (presenting &&
        (k == Key::B || k == Key::Period || k == Key::W || k == Key::F || k == Key::C || k == Key::P)) {
        const int colour = k == Key::W ? 2 : k == Key::B || k == Key::Period ? 1 : 0;
        // The same colour again lifts the blank and the other one replaces it: from black, W gives
        // white and a second W gives 0.
        if (colour)
            blank = blank == colour ? 0 : colour;
        if (k == Key::F)
            frozen = !frozen;
        // Runs after frozen has changed, so lifting the freeze catches up with the front window at
        // once.
        classFollows();
        return;
    }
    if (w == Win::Help) {
        // Tab stays on "Close", the one stop; Enter and Space press it.
        if (k == Key::Escape || k == Key::Return || k == Key::Space)
            help = false;
        return;
    }
    if (w == Win::FullPicture) {
        if (k == Key::F11 || k == Key::ShiftF5 || k == Key::Escape)
            full = false;
        else if (k == Key::F1)
            openHelp();
        return;
    }
    if (k == Key::F1) {
        openHelp();
        return;
    }
    if (k == Key::Tab)
        tab(1);
    else if (k == Key::BackTab)
        tab(-1);
    else
        keyOfWindow(k, digit);
}

// key() has already dealt with the help and the full-screen picture, so front is also top() here
// and the clicks below are accepted.
void Model::keyOfWindow(Key k, int digit) {
    const Win w = front;
    const bool activate = k == Key::Return || k == Key::Space;
    switch (w) {
    case Win::Title:
        if (k == Key::Escape && command1 == "Cancel")
            click(w, "Command1", -1);
        else if (activate)
            click(w, focus.control, focus.index);
        break;
    case Win::Menu: {
        // The focus is set after the click because menuSwitch() may itself move it from an entry
        // to the first logo.
        auto pick = [&](int i) {
            click(w, "Label2", i);
            focus = {"Label2", i};
        };
        // Digits count from 1 and indexes from 0, so 3 picks index 2. For Up and Down, menuno - 2
        // and menuno are the indexes of the neighbours: from menu 3 they are 1 and 3. There is no
        // wrapping at either end.
        if ((k == Key::Digit || k == Key::Numpad) && digit >= 1 && digit <= 5)
            pick(digit - 1);
        else if (k == Key::Up && menuno > 1)
            pick(menuno - 2);
        else if (k == Key::Down && menuno < 5)
            pick(menuno);
        else if (k == Key::Escape)
            click(w, "Label2", 8);
        else if (activate)
            click(w, focus.control, focus.index);
        break;
    }
    case Win::Sunflower:
    case Win::Baravelle: {
        // One track: the picture view, then the question pages.
        auto forward = [&] {
            // Returns false once the last page is reached, which ends the loop for End. From
            // Sunflower's picture view that loop makes four clicks: show, then next three times.
            if (!questions)
                click(w, "Label3", 1);
            else if (questno < lastPage())
                click(w, "Label3", 2);
            else
                return false;
            return true;
        };
        // On the first question page going back hides the questions; in the picture view it does
        // nothing.
        auto back = [&] {
            if (questions && questno > 0)
                click(w, "Label3", 3);
            else if (questions)
                click(w, "Label3", 1);
        };
        // In this chain Home and F5 act only while the questions are shown, because "Label3" 1 is
        // a toggle and would open them otherwise.
        if (k == Key::F11 || k == Key::ShiftF5)
            full = true;
        else if (k == Key::PageDown || k == Key::Right || k == Key::Down)
            forward();
        else if (k == Key::PageUp || k == Key::Left || k == Key::Up)
            back();
        else if ((k == Key::Home || k == Key::F5) && questions)
            click(w, "Label3", 1);
        else if (k == Key::End)
            while (forward()) {
            }
        else if (k == Key::Escape)
            click(w, "Label3", 0);
        else if (activate)
            click(w, focus.control, focus.index);
        break;
    }
    case Win::FullPicture:
    case Win::Help:
        break;
    }
}

// The window a key was pressed on follows its focus, also where the key opened a window over it;
// one beneath does once it is in front again.
void Model::classFollows() {
    if (frozen)
        return;
    const bool poster = front == Win::Sunflower || front == Win::Baravelle;
    classPoster = poster ? front : Win::Title;
    // The page counts from 0, and -1 stands for no question page: on Sunflower's third page this
    // is 2, which the class sees as "Questions 3".
    classPage = poster && questions ? questno : -1;
}

// The class's view is updated before the early return, so it follows mouse events too. The hint is
// raised once for each focus, so it does not undo what the pointer has changed since.
void Model::settle() {
    classFollows();
    if (ended || !keyboard || (top() != front && keyed != front) || (hintedSet && hinted == focus))
        return;
    // As the pointer would: off the control the focus left, onto the one it reached.
    const bool left = hintedSet;
    // hintedSet is read into left before it is overwritten here. The move to the bare surface then
    // goes first, since it clears the hints and would wipe the new one.
    hinted = focus;
    hintedSet = true;
    if (left)
        move(front, "", -1);
    move(front, focus.control, focus.index);
}

} // namespace reliability
