// A reference model of the viewer's navigation, written from how the program is described to behave
// and not from the windows' code: which window is in front, the shared values, the main menu's
// menu, check box and hover state, a poster page's view, page, hints and figures, the backdrop, and
// the documents handed to the desktop shell, the full-screen picture and the help over the windows,
// and the keyboard: the focus, its mark and its hints. It
// takes the events the program receives, as (window, control, index, click or move) or a key, and
// says what the program must look like after each.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace reliability {

// The full-screen picture stands over a poster page, the help over any window (the full-screen
// picture included); neither changes the window beneath.
enum class Win { Title, Menu, Sunflower, Baravelle, FullPicture, Help };

std::string_view windowName(Win w);

struct Entry {
    std::string_view title;
    std::string_view icon;
};
// The catalogue: five menus of five entries.
extern const std::array<std::array<Entry, 5>, 5> kCatalogue;

// A control that takes part in the Tab order.
struct Stop {
    std::string_view control;
    int index = -1;
    bool operator==(const Stop&) const = default;
    std::string name() const;
};

enum class Key {
    Tab,
    BackTab,
    Return,
    Space,
    Escape,
    Digit,
    Numpad,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    F5,
    ShiftF5,
    F1,
    F11,
    Period,
    // The presenter's keys while presenting (--present); on their own they do nothing.
    B,
    W,
    F,
    C,
    P,
    D,
    Other
};

struct Model {
    // The program.
    bool ended = false;
    Win front = Win::Title; // the title window, the main menu or a poster page
    bool full = false;      // the full-screen picture over the poster page
    bool help = false;      // the help over the window in front (and the full-screen picture)
    std::string helpHeading;
    bool titleLoaded = true;
    std::string command1 = "OK";
    int menuno = 0, questno = 0, deskhidden = 0;
    bool backdrop = false;

    // The main menu while it is loaded.
    bool checked = false;
    bool hand = false; // the window's cursor picture is the hand
    bool bookHint = false, publisherHint = false, partnerHint = false;
    std::string bookHintCaption = "Numeracy Framework References";
    int exitBackStyle = 1;

    // The poster page while it is loaded.
    bool questions = false;
    bool folding = false, nested = false;
    bool pdfHint = false, bookHintPoster = false;
    std::string posterHintCaption = "Open Questions Document";

    // Targets the desktop shell was asked to open, in order, with the window that asked.
    struct Open {
        Win owner;
        std::string target;
    };
    std::vector<Open> opened;

    // The keyboard: a key was pressed since the last mouse press (the focus shows its mark and hint),
    // the control with the focus in the window in front, and the one whose hint the focus last raised.
    bool keyboard = false;
    Stop focus{"Command1"};
    bool hintedSet = false;
    Stop hinted;
    Win keyed = Win::Title; // the window the last key was pressed on

    // The publisher's and the partner's web addresses: the HTTP scheme and the host name the
    // hints show (read from the program, as they are build settings).
    std::string publisherUrl, partnerUrl;

    // Presenting: the class's view blanked (0 no, 1 black, 2 white) or frozen, and what it shows: the
    // poster in front (the title window for none, the opening picture) and its question page, -1 the
    // picture view; while frozen, what it showed when F was pressed.
    bool presenting = false;
    int blank = 0;
    bool frozen = false;
    Win classPoster = Win::Title;
    int classPage = -1;

    int lastPage() const { return front == Win::Sunflower ? 3 : 5; }
    // The window that takes input: the help, the full-screen picture, or the window in front.
    Win top() const { return help ? Win::Help : full ? Win::FullPicture : front; }
    // Whether the title or icon of entry slot i (0 to 4) takes clicks and moves.
    bool entryEnabled(int i) const { return (i == 4 && menuno == 1) || (i == 3 && menuno == 3); }

    // The program's start: the title window loads and shows.
    void start();
    // An event received by the control `control` (index, or -1) of the window `w`; "" is the window.
    void click(Win w, std::string_view control, int index);
    void move(Win w, std::string_view control, int index);
    // A mouse button pressed over `control` of the window `w` (before its click, if any).
    void mousePress(Win w, std::string_view control);
    // A key pressed and released on the window `w` (with `digit` for Digit and Numpad).
    void key(Win w, Key k, int digit = 0);
    // What follows every event once it has returned: the focused control's hint, in keyboard use.
    void settle();
    // The class's view follows the window in front, unless frozen.
    void classFollows();
    // The controls of the window in front that can take the focus now, in Tab order.
    std::vector<Stop> stops() const;
    // The control with the focus in the window that takes input ("" for none).
    std::string topFocus() const;

private:
    void startFocus(Win w);
    void keyOfWindow(Key k, int digit);
    void openHelp();
    void tab(int step);
    void loadMenu();
    void menuSwitch(int index);
    void openPoster(Win w);
    void questpage();
    void checkClick(bool nowChecked);
};

} // namespace reliability
