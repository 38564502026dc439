// The forms runtime: windows built from definition tables, their controls and control arrays,
// the load / show / unload lifecycle, mouse events, pictures and cursors, the screen, the desktop
// shell and the handling of failures.
//
// Window code (app/, menu/, posters/) sees only this header. It never includes Qt.
//
// Reference
// ---------
// Units. Places and sizes are twips (1/1440 inch), fractional. One logical pixel is 15 twips; Qt
//   scales logical pixels for HiDPI screens. A window's Left/Top/Width/Height are its outer frame
//   (border and title bar included); a definition gives the client area. Controls are placed in
//   twips relative to their container's client area.
// Colours. As a definition stores them, &H00BBGGRR& (write 0x00BBGGRR); 0x8000000n is system colour n
//   (5 window background, 8 window text). rgb() builds a stored colour from red, green, blue.
// Lifecycle. A window is Unloaded, Loaded (hidden) or Shown. form(name) loads an unloaded window,
//   hidden, and runs its Load; show() loads first, then shows it in front (also while it is already
//   shown, or from inside its own Load; one already on the screen keeps its place and its focus);
//   unload() destroys it (also from inside one of its own events: destruction waits until the event
//   returns). After unload() nothing of the window may be touched; the next form(name) builds it
//   afresh from its definition.
// Stacking. Within one container the control defined first is in front (a definition lists its
//   controls from front to back). A control array element created by loadElement() is stacked directly
//   in front of the frontmost element of its array. zOrder(0) brings a control to the front of its
//   container, zOrder(1) sends it to the back.
// Window manager. A close request raises the window's QueryUnload. A window without a minimise
//   button that is minimised anyway comes back at once, in front. When the real frame is known, the
//   client area stays the definition's, or the outer size where code set Width or Height.
// Mouse. Click and MouseMove go to the visible control under the pointer; a disabled control raises
//   none (its moves and clicks reach the window instead); Lines and Shapes take no mouse events. Where
//   no control lies, the window receives them. Handlers of an array get the element's index; handlers
//   of a single control or of the window get -1.
// Pointer. A window's MousePointer 99 shows its MouseIcon (the arrow while it has none) over the window
//   and every control in it; controls have no pointer of their own.
// Keys. A key pressed goes to the window whose definition sets keyPreview first, then to the control
//   that has the focus (or, where none has it, to the window): each KeyDown handler gets the key's
//   code (forms::key) and the shift state (kShiftMask, kCtrlMask, kAltMask) and may set the code to 0,
//   which ends the key there. A key that nobody ended is Enter or Space on the focused control: it
//   raises that control's Click, as a click does. Tab and Shift+Tab move the focus and reach no
//   handler; a key held down raises KeyDown once.
// Focus. Every visible, enabled control that answers a Click takes the focus by Tab (check boxes,
//   command buttons and picture boxes do anyway), unless its definition clears tabStop. The order is
//   that of the definitions' tabIndex (elements of an array in index order), then reading order.
//   Once a key has been pressed, and until the next mouse press, the focused control shows a mark,
//   and taking the focus raises its MouseMove (so that it shows the hint the pointer would show);
//   losing it raises the window's MouseMove, as the pointer leaving it for the bare window does.
// Failures. Every failure is a forms::Failure whose text names what failed. An uncaught failure is
//   reported once, at the edge of the event that started it: a message box with its text, the text on
//   standard error, every window closed and the program ended with exit status 1.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

using Twips = double;
using Color = std::uint32_t; // &H00BBGGRR&, or &H8000000n& for system colour n

constexpr Color rgb(int r, int g, int b) {
    return Color(std::uint32_t(r & 0xff) | (std::uint32_t(g & 0xff) << 8) | (std::uint32_t(b & 0xff) << 16));
}
constexpr Color kSystemWindowBackground = 0x80000005;
constexpr Color kSystemWindowText = 0x80000008;
constexpr Twips kTwipsPerPixel = 15.0;

// The sixteen colours of the classic palette: 14 yellow, 15 white. Other numbers fail.
Color qbColor(int n);

// A failure carries the text the user is shown.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs each step; a step that fails is skipped and the next one runs.
void skipFailingSteps(std::initializer_list<std::function<void()>> steps);
// Runs body; when it fails, runs handler once. A failure inside the handler passes on.
void withFailureHandler(const std::function<void()>& body, const std::function<void()>& handler);

// ---------------------------------------------------------------- pictures and cursors

class PictureData;
// A loaded picture (or none). Copies share the same decoded image.
class Picture {
public:
    Picture() = default;
    explicit Picture(std::shared_ptr<const PictureData> data) : m_data(std::move(data)) {}
    bool isNone() const { return !m_data; }
    int pixelWidth() const;
    int pixelHeight() const;
    // The size its file stores, larger than the above where it was decoded reduced.
    int storedWidth() const;
    int storedHeight() const;
    bool isCursor() const; // loaded from a .cur file
    int hotSpotX() const;  // a cursor's own hot spot, in pixels (0 for other pictures)
    int hotSpotY() const;
    const std::string& path() const; // the path as given
    const PictureData* data() const { return m_data.get(); }
    bool operator==(const Picture& other) const { return m_data == other.m_data; }

private:
    std::shared_ptr<const PictureData> m_data;
};

// Loads a picture from a path relative to the working directory; backslashes separate folders. On a
// case-sensitive file system a path with no exact match is matched case-insensitively. "" gives no
// picture. BMP, JPEG, GIF, ICO and CUR. A missing or unreadable file fails, naming the file, and so
// does one that is larger than a picture can be, claims more pixels, or whose data is not all there.
// Where the screen scales (device pixel ratio above 1) and NAME@2x.EXT exists, that is loaded instead,
// at device pixel ratio 2: sizes and hot spots stay those of the 1x picture.
// A picture larger than the largest registered window's client area (twice that for a twin) is
// decoded reduced to fit it, its sides in the same proportion; where a control is given it, it is
// reduced again to fit its place there. A twin that is not twice the picture's size is not used: the
// picture itself is, and the twin is named once on standard error.
Picture loadPicture(std::string_view path);
// Where the picture is larger than its place, the size the definition gives the control (name, index)
// of the registered window `window` inside its border, the line saying it is shown reduced, naming the
// file; else "". Given to a control, such a picture is shown reduced to fit its place, its sides in
// the same proportion: at its own size it would be drawn over the controls beside it.
std::string pictureReducedIn(const Picture& p, std::string_view window, std::string_view control,
                             int index = -1);
// As loadPicture, but from the largest file of the picture whatever the screen: NAME@2x.EXT where the
// pack has it (at device pixel ratio 2), else NAME.EXT. For a picture shown far larger than its place
// in the windows.
Picture loadLargestPicture(std::string_view path);

// Resolves a relative path with backslashes against the working directory as loadPicture does.
// Returns the absolute path as found on disk, as the system's bytes (or, where nothing matches, the
// path as given in native form).
std::string resolvePath(std::string_view path);

// ---------------------------------------------------------------- definitions

enum class Kind { Label, Image, CheckBox, CommandButton, Frame, PictureBox, Line, Shape };

// QueryUnload: the window manager asks the window to close (its title bar's close, Alt+F4, a task
// bar's close). A window without a handler for it stays as it is.
// Timer: every timerInterval milliseconds of a window that sets it, while it is loaded.
enum class Event { Click, MouseMove, KeyDown, QueryUnload, Timer };

// Key codes as the toolkit numbers them.
namespace key {
constexpr int Backspace = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27,
              Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
              Down = 40, Insert = 45, Delete = 46;
// The row above the letters, the numeric keypad, the letters, and F1 to F12.
constexpr int digit(int d) {
    return 48 + d;
}
constexpr int numpad(int d) {
    return 96 + d;
}
constexpr int letter(char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 65 : c;
}
constexpr int F(int n) {
    return 111 + n;
}
constexpr int Decimal = 110; // the keypad's point
constexpr int Period = 190;  // the "." key
} // namespace key
constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

struct Font {
    std::string_view name; // "" inherits the window's font
    double points = 0;
    bool bold = false;
};

// One row of a window definition. Lines use x1, y1, x2, y2 in place of left, top, width, height.
struct ControlDef {
    Kind kind = Kind::Label;
    std::string_view name;
    int index = -1; // -1: a single control; 0 and up: an element of the array `name`
    Twips left = 0, top = 0, width = 0, height = 0;
    Twips x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string_view caption;
    Color backColor = 0x8000000F; // the system's button face
    Color foreColor = kSystemWindowText;
    Color borderColor = kSystemWindowText; // Lines and Shapes
    int borderWidth = 1;                   // Lines and Shapes: the width of the line, in pixels
    int backStyle = 1;                     // 0 transparent, 1 opaque
    int alignment = 0;   // 0 left, 1 right, 2 centre; a check box with 1 has its box at the right
    int borderStyle = 0; // 0 none, 1 fixed single
    Font font{};
    bool visible = true;
    bool enabled = true;
    bool autoSize = false;
    bool wordWrap = false;      // a Label with AutoSize keeps its width and grows to its wrapped text
    bool stretch = false;       // an Image whose picture is scaled to its size (it keeps its size)
    int value = 0;              // check box: 0 unchecked, 1 checked
    std::string_view container; // the Frame holding this control; "" is the window
    int tabIndex = -1;          // keyboard order for focusable controls; -1: after those that have one
    bool tabStop = true;        // false keeps a control that answers a Click out of the Tab order
    // What a screen reader calls the control where its caption does not name it. A picture or a
    // figure's Line or Shape without one is decoration, hidden from a screen reader.
    std::string_view accessibleName;
    // What a screen reader is told a picture shows (Control::setDescription changes it).
    std::string_view description;
    // The control this one is part of (of an array: the element with the same index), such as an
    // icon beside its title: a screen reader finds one object, named and acting as that control,
    // described by its parts where it has no description of its own; the part is no Tab stop.
    std::string_view partOf;
    int shape = 0; // Shapes: 0 a rectangle, 3 a circle (filled with backColor where backStyle is 1)
    // A label that heads its window, or the part of it below: a screen reader finds a heading.
    bool heading = false;
    // A control of an array that shows by its ForeColor which element is the one chosen: while its
    // ForeColor is this one, a screen reader finds it checked (pressed).
    std::optional<Color> checkedForeColor;
};

// One place in a window's reading order: a control, or every element of an array (index -1) in
// index order. Places next to each other that are all `rows` are read as the rows of a table: element
// 0 of each, then element 1 of each, and so on.
struct ReadingItem {
    std::string_view name;
    int index = -1;
    bool rows = false;
};

class Form;
using Handler = void (*)(Form& me, int index);
using LoadHandler = void (*)(Form& me);
// KeyDown: the key's code, which the handler may set to 0 to end the key there, and the shift state.
using KeyHandler = void (*)(Form& me, int index, int& keyCode, int shift);

struct HandlerDef {
    std::string_view control; // "" for the window itself
    Event event = Event::Click;
    Handler fn = nullptr;
    KeyHandler key = nullptr; // for Event::KeyDown
};

enum class BorderStyle { None = 0, FixedSingle = 1 };

struct FormDef {
    std::string_view name;
    std::string_view caption;
    Twips clientWidth = 4680, clientHeight = 3195;
    Twips left = 0, top = 0;
    Color backColor = 0x8000000F;
    Color foreColor = kSystemWindowText;
    BorderStyle borderStyle = BorderStyle::FixedSingle;
    bool controlBox = true, maxButton = true, minButton = true;
    bool moveable = true;
    bool enabled = true;
    bool maximized = false;
    bool showInTaskbar = true;
    bool staysBehind = false; // a backdrop: kept behind every other window of the program
    bool fullScreen = false;  // without a border, covering the whole screen the windows are on,
                              // in front of the desktop's panels
    int mousePointer = 0;
    Font font{"Arial", 8, false};
    bool useProgramIcon = false;     // the program's built-in window icon
    std::string_view focus;          // the control that has the keyboard focus when the window opens
    bool keyPreview = false;         // the window's KeyDown sees every key before the focused control
    std::string_view accessibleName; // what a screen reader calls the window; "" is its caption
    // The order in which a screen reader reads the window's controls (within each container); the
    // controls it does not list come after, as defined.
    std::span<const ReadingItem> readingOrder;
    // What a screen reader is told as the window first opens, after its name and the focus: the name
    // and description of each of these controls that is shown.
    std::span<const ReadingItem> opening;
    bool dialog = false; // a screen reader finds a dialog, not a frame
    std::span<const ControlDef> controls;
    LoadHandler load = nullptr;
    std::span<const HandlerDef> handlers;
    // Full screen on the audience's screen (useAudienceScreen), shown without taking the focus.
    bool audience = false;
    // Shown without taking the focus, and a click on it leaves the focus where it was: the keys stay
    // with the window the user works in.
    bool takesNoFocus = false;
    int timerInterval = 0; // milliseconds between the window's Timer events; 0 none
};

// ---------------------------------------------------------------- controls and windows

class ControlImpl;
class FormImpl;

// A handle to one control of a loaded window. Setters compare, assign and schedule a repaint.
class Control {
public:
    std::string_view name() const;
    int index() const;
    Kind kind() const;

    std::string caption() const;
    void setCaption(std::string_view text);
    Color foreColor() const;
    void setForeColor(Color c);
    Color backColor() const;
    void setBackColor(Color c);
    int backStyle() const;
    void setBackStyle(int style);
    bool visible() const;
    void setVisible(bool on);
    bool enabled() const;
    void setEnabled(bool on);
    Twips left() const;
    void setLeft(Twips v);
    Twips top() const;
    void setTop(Twips v);
    Twips width() const;
    void setWidth(Twips v);
    Twips height() const;
    void setHeight(Twips v);
    Twips x1() const;
    void setX1(Twips v);
    Twips y1() const;
    void setY1(Twips v);
    Twips x2() const;
    void setX2(Twips v);
    Twips y2() const;
    void setY2(Twips v);
    Color borderColor() const; // Lines and Shapes
    void setBorderColor(Color c);
    int borderWidth() const;
    void setBorderWidth(int pixels); // 1 and up
    // An Image, or a PictureBox with AutoSize, takes the picture's size; its top left corner stays.
    Picture picture() const;
    void setPicture(const Picture& p);
    int value() const;
    void setValue(int v);      // check box: a new value raises Click
    void zOrder(int position); // 0 front, 1 back
    // Gives it the keyboard focus; in a window not shown yet, the focus it opens with. A control that
    // takes no focus, or is hidden or disabled, fails.
    void setFocus();
    bool hasFocus() const;
    int alignment() const;
    int borderStyle() const;
    Font font() const;
    bool autoSize() const;
    // What a screen reader is told the control shows, where that changes with its picture.
    void setDescription(std::string_view text);
    // What a screen reader calls the control from now on, in place of its definition's name ("" for a
    // picture: decoration, hidden from a screen reader).
    void setAccessibleName(std::string_view text);
    // Tells a screen reader, where one listens, what the control is and shows (its name and
    // description) once more, as news of its window.
    void tellScreenReader();

    ControlImpl& impl() const { return *m_impl; }

private:
    friend class FormImpl;
    friend class Form;
    explicit Control(ControlImpl* impl) : m_impl(impl) {}
    ControlImpl* m_impl;
};

enum class State { Unloaded, Loaded, Shown };

class Form {
public:
    std::string_view name() const;
    State state() const;

    void show();   // loads first where unloaded; brings it to the front
    void unload(); // destroys it; nothing of it may be touched afterwards

    // A single control, or (with an index) an element of an array. Fails where the window has no such
    // control, where `name` is an array but no index was given, or where an index names no element.
    Control ctl(std::string_view name) const;
    Control ctl(std::string_view name, int index) const;
    // By name at run time: the same failures; an index on a single control fails too.
    bool hasControl(std::string_view name) const;
    bool isArray(std::string_view name) const;
    // Adds element `index` to the array `name` with element 0's current values, hidden.
    void loadElement(std::string_view name, int index);

    std::string caption() const;
    void setCaption(std::string_view text);
    Color backColor() const;
    void setBackColor(Color c);
    bool enabled() const;
    Picture icon() const;
    void setIcon(const Picture& p);
    // Outer frame, in twips.
    Twips left() const;
    void setLeft(Twips v);
    Twips top() const;
    void setTop(Twips v);
    Twips width() const;
    void setWidth(Twips v);
    Twips height() const;
    void setHeight(Twips v);
    Twips clientWidth() const;
    Twips clientHeight() const;
    int scaleMode() const;
    void setScaleMode(int mode); // 1 twips; the only one used
    int mousePointer() const;
    void setMousePointer(int p);
    Picture mouseIcon() const;
    void setMouseIcon(const Picture& p); // with MousePointer 99, shown over the window and its controls
    std::uintptr_t hWnd() const;         // the native window handle (0 where it has none yet)
    // What a screen reader calls the window from now on, where what it asks changes with its state.
    void setAccessibleName(std::string_view text);

    FormImpl& impl() const { return *m_impl; }

private:
    friend class FormImpl;
    explicit Form(FormImpl* impl) : m_impl(impl) {}
    FormImpl* m_impl;
};

// ---------------------------------------------------------------- the program

// Makes a window definition known by its name. All definitions are registered before start().
void registerForm(const FormDef& def);
// Makes the window's places bound the pictures loaded (loadPicture, pictureReducedIn), as
// registerForm does, without making the window known: for a program that loads pictures and shows
// no window.
void registerPictureWindow(const FormDef& def);
// The window of that name; an unloaded one is loaded (hidden) and its Load runs first.
Form form(std::string_view name);
// Whether the window is loaded (without loading it).
bool isLoaded(std::string_view name);
// Shows the window of that name (loading it first).
void show(std::string_view name);
// Shows the window of that name too as the program starts, after the start window and without taking
// its focus (a view beside the others, such as the presenter's). Before run().
void alsoShowAtStart(std::string name);
// Ends the program: every window closes; the exit status is 0.
void end();

// The screen every window is centred on, the backdrop covers and Screen reports: the one of that
// name where it is given before run() (an empty name, or one the window system no longer has, is the
// primary screen). A window's Left and Top are from that screen's top left corner.
void useScreen(std::string name);

// The screen the audience sees while the teacher works on the laptop (see FormDef::audience): the
// one of that name where it is given before run(); none ("") where there is no other screen.
void useAudienceScreen(std::string name);
// While the program runs, the screens may change: one unplugged or plugged in, a screen's size or its
// desktop's panels changed. Once they have settled (a fifth of a second after the last change),
// `handler` runs as an event; without one, placeOnScreen() does. A later start that asks for a screen
// or a zoom (handedToRunningViewer) runs `laterStart` with what it asked, before its window comes
// forward.
void onScreensChanged(std::function<void()> handler);
void onLaterStart(
    std::function<void(const std::optional<std::string>& screen, const std::optional<std::string>& zoom)>
        handler);
// Places every window on the screen in use as it was placed at the start: centred on it, wholly on it
// (its top left corner on the screen where it is larger), a backdrop or a full-screen window covering it.
void placeOnScreen();

// Raises the Click of a control as a user's click on it does (a fault where the window has no such
// control).
void click(std::string_view window, std::string_view control, int index = -1);

struct Screen {
    static Twips width();
    static Twips height();
    // The audience's screen: its size, 0 where none is in use.
    static Twips audienceWidth();
    static Twips audienceHeight();
    static int mousePointer();
    static void setMousePointer(int p); // 11 hourglass, 0 default
};

// The desktop shell's open operation for a document (a path relative to the working directory) or
// a web address. Its result is never examined by the windows: a shell tells the user itself what it
// cannot open, and the windows stay as they are.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool open(std::uintptr_t owner, std::string_view target) = 0;
};
void setShell(std::unique_ptr<Shell> shell);
Shell& shell();
// Opens `target` through the desktop shell with `owner` as the parent of anything the shell shows.
void shellOpen(const Form& owner, std::string_view target);

// The built-in desktop shell: a web address (a scheme such as http:) is handed over as it is; any
// other target is a document, resolved against the working directory and handed over as a file URL.
// Nothing runs through a command line, so no target can change what runs. A missing document, a
// missing opener, and an opener that reports failure each give a message naming the target and what
// it needs (a word processor, a PDF viewer, a web browser); none ends the program or waits.
class DesktopShell : public Shell {
public:
    bool open(std::uintptr_t owner, std::string_view target) override;
    // The URL handed to the desktop for a target (exposed for tests).
    static std::string urlFor(std::string_view target);
};

// A variable the program set for itself alone (Qt's scale factor, for the zoom) that the programs the
// shell opens get as it was before: `value`, or unset where it had none.
void keepFromOpenedPrograms(std::string name, std::optional<std::string> value);

// What the pointer does over any window of the program, for a view that follows it (the presenter's
// pointer on the audience's screen): where it is in the window's client area, in twips, whether the
// left button is held, and whether Ctrl is. `inside` is false once it has left the window.
struct PointerMove {
    std::string_view window;
    Twips x = 0, y = 0;
    bool inside = true;
    bool button = false;
    bool ctrl = false;
};
using PointerObserver = std::function<void(const PointerMove&)>;
// One observer at a time; an empty one stops it. It sees the move as the toolkit delivers it to the
// window, and changes nothing of what the window's own handlers do with it.
void observePointer(PointerObserver observer);
// Sees every key pressed in any window before the windows' own handlers: returning true ends the key
// there. One at a time; an empty one stops it.
using KeyObserver = std::function<bool(int keyCode, int shift)>;
void observeKeys(KeyObserver observer);
// Runs the program afresh in this process (the same process id, its windows gone: call it once run()
// has returned), with `arguments` after its name and `state` in the variable POSTERS_RESUME; the
// variables kept from opened programs get their desktop's values back first. Returns only where it
// cannot, with why.
std::string restartProgram(const std::vector<std::string>& arguments, const std::string& state);
// Before the end that restartProgram follows: the name later starts find this viewer by is kept
// through the start afresh (on Linux: its socket stays open and listening), so that a later start made
// in between waits for the new start's answer instead of taking the name. Nothing on Windows.
void keepNameForStartAfresh();

// Text from outside the program (arguments, the environment, file names) as a terminal or a box shows
// it: each control character (C0, DEL, C1) written as \x1b is, a newline kept. A terminal would obey
// them (clear itself, ring); a box would draw nothing or nonsense.
std::string escapedControls(std::string_view text);
// A message as a box shows it, its controls escaped: cut with "..." after kMessageBoxCharacters
// characters, a run of more than kMessageBoxWord characters without a blank broken into lines, so
// that the box wraps it and stays inside the screen.
constexpr int kMessageBoxCharacters = 1200;
constexpr int kMessageBoxWord = 60;
std::string boxText(std::string_view message);

// Where an uncaught failure goes. The default shows a message box (of boxText) and writes to standard
// error (with its controls escaped).
using FailureReporter = std::function<void(const std::string& message)>;
void setFailureReporter(FailureReporter reporter);

// Runs the program: creates the toolkit's application object, loads and shows `startForm`, and
// returns the exit status when the program ends.
int run(int& argc, char** argv, std::string_view startForm);
// The same with a start of the caller's own, run as an event in place of showing a start window.
int run(int& argc, char** argv, const std::function<void()>& startWith);

// One viewer per user and display. Where a viewer of this user already shows its windows on the
// display this program would use, asks it to bring its front window forward and returns true: this
// start is not needed. Otherwise returns false, and run() answers later starts the same way. A socket
// left by a viewer that was killed is removed. Throws a Failure naming it where a viewer is there but
// gives no answer within two seconds (stopped, say): this start ends with that message. Where no name
// can be had for the viewer, says so on standard error and returns false.
// A later start's --screen and --zoom, as given, go to the running viewer with the request: it moves the
// lesson there (onLaterStart). Each is at most 24 characters of printable text without blanks.
// On Wayland the request carries an activation token too, without which the compositor does not let
// the running viewer's window come forward (nor a minimised one back): the launcher's, else one asked
// of the compositor (platform/desktop/wayland.h).
bool handedToRunningViewer(const std::optional<std::string>& screen = std::nullopt,
                           const std::optional<std::string>& zoom = std::nullopt);
// The same, with what this start found when it asked already (askRunningViewer, which needs no window
// code: the program asks before it loads the windows): the name it holds goes to run().
struct ViewerAsked;
bool handedToRunningViewer(ViewerAsked asked);

// Where an X display is named (Xwayland in a Wayland session too) and QT_QPA_PLATFORM is not set, asks
// Qt for X first: the windows' fixed places, their stacking and the backdrop need it. The programs the
// shell opens keep the desktop's own choice. Before any application object; run() does it too.
void preferX11();

// Whether Qt is told where to show windows: a display (DISPLAY, WAYLAND_DISPLAY) or a platform of
// its own (QT_QPA_PLATFORM). Without one the application object cannot be made.
bool displayNamed();

// Where the program was started from a console and its output goes nowhere (a Windows program of the
// window subsystem), its standard output and error go to that console. Nothing elsewhere.
void useTheParentsConsole();

// Where the program cannot start (no pack, say): the message on standard error and in a box (or to
// the failure reporter), no window; returns the exit status, `status`.
int failBeforeStart(int& argc, char** argv, const std::string& message, int status = 1);

// Where the program starts otherwise than asked (--present with one screen): the message on standard
// error and in a box of information; the program goes on once it is closed.
void tellBeforeStart(int& argc, char** argv, const std::string& message);

// For hosts that own the application object (tests, benchmarks): loads and shows `startForm`,
// reporting a failure as run() does.
void start(std::string_view startForm);
// Whether the program has ended, and with which status; reset() forgets every window and the
// end, so that a test can start again.
bool ended();
int exitStatus();
void reset();
// Runs `fn` as an event of the toolkit would: a failure inside is reported and ends the program.
void dispatch(const std::function<void()>& fn);

} // namespace forms
