// The runtime's own types beneath the public handles. Only platform/ and tests include this.
#pragma once

#include "platform/forms.h"
#include "platform/pictures/pictures.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QAccessibleEvent;
class QCheckBox;
class QPushButton;
class QScreen;

namespace forms {

class FormWidget;

class ControlImpl {
public:
    FormImpl* form = nullptr;
    ControlDef def; // as defined; name and container point into static definition tables
    std::string caption;
    Color foreColor = 0, backColor = 0, borderColor = 0;
    int borderWidth = 1;
    int backStyle = 1, alignment = 0, borderStyle = 0;
    bool visible = true, enabled = true, autoSize = false;
    int value = 0;
    Twips left = 0, top = 0, width = 0, height = 0;
    Twips x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Font font;
    Picture picture;
    // Made when the control is first shown or something needs it (ensureWidget): a control that stays
    // hidden has none, and every property above is its state meanwhile.
    QPointer<QWidget> widget;
    bool sizePending = false; // an AutoSize label without a widget: its size is laid out when read
    std::optional<std::string> description;    // set from code; else the definition's
    std::optional<std::string> accessibleName; // set from code; else the definition's

    QString text() const { return QString::fromStdString(caption); }
    // Makes the widget where there is none, with everything applied; none once the window is gone.
    QWidget* ensureWidget();
    void applyGeometry();
    void applyLook();
    void fitToContent(); // AutoSize labels, Images and AutoSize picture boxes
    void settleSize();   // an AutoSize label's pending size laid out
    void fitNow();       // AutoSize at once
    QRect pixelRect();   // where the widget is, or would be, in its container
};

class FormImpl {
public:
    const FormDef* def = nullptr;
    State state = State::Unloaded;
    std::string caption;
    Color backColor = 0;
    Picture icon;
    // The program icon is drawn only when first asked for (Icon read) or once the window's first
    // frame is on the screen, so that drawing it never delays that frame.
    bool programIconPending = false; // Icon not drawn yet
    bool windowIconPending = false;  // the window not given it yet
    bool windowIconQueued = false;
    Picture mouseIcon;
    int mousePointer = 0;
    int scaleMode = 1;
    Twips left = 0, top = 0, width = 0, height = 0;
    QMargins frame; // the frame around the client area, in pixels
    bool frameKnown = false;
    bool outerWidthSet = false, outerHeightSet = false; // set from code: the outer size stays
    std::vector<std::unique_ptr<ControlImpl>> controls;
    // Every control from back to front, widget or none: the stacking among the siblings of each
    // container, which a widget made late takes its place in.
    std::vector<ControlImpl*> stacking;
    QPointer<FormWidget> widget;
    // Keys and focus (keys.cpp).
    QObject* keyRouter = nullptr;  // owned by the window's widget
    QPointer<QWidget> focusMark;   // made when first needed
    ControlImpl* hinted = nullptr; // the control whose MouseMove the focus raised last
    bool focusSyncQueued = false;
    bool building = false;
    bool widgetsMade = false;   // the widgets of the controls shown, made as the window is first shown
    bool tabOrderDirty = false; // applied at the end of the outermost event, or before focus moves
    // Screen readers (accessible.cpp): the name set from code, and what the window showed a reader
    // before the changes under way.
    std::optional<std::string> accessibleName;
    std::shared_ptr<struct Hearing> hearing;

    ControlImpl* find(std::string_view name, int index) const;
    bool hasArray(std::string_view name) const;
    ControlImpl& lookup(std::string_view name, std::optional<int> index) const;
    QWidget* containerWidget(std::string_view container); // makes a Frame's widget where needed
    QPoint originOf(std::string_view container);          // a container's place in the window

    void build();
    void makeShownWidgets(); // once, as the window is first shown
    ControlImpl& createControl(const ControlDef& def);
    void stackInPlace(ControlImpl& c); // a new widget among its siblings, as `stacking` has it
    void applyGeometry();
    void applyCursor();
    const HandlerDef* handlerFor(std::string_view control, Event event) const;
    // Whether the window manager's title bar offers to minimise it.
    bool minimisable() const;
    const Picture& currentIcon(); // draws a pending program icon
    void afterPaint();            // queues the window icon once the frame has been painted
    // Runs the handler of that event, if the window has one, as part of the code that raised it.
    void callHandler(std::string_view control, int index, Event event);
    // Runs it as an event of the toolkit: a failure is reported at this edge.
    void raiseEvent(std::string_view control, int index, Event event);
    void updateFrame(const QMargins& actual);

    // Keys and focus (keys.cpp).
    bool answersClick(std::string_view control) const;
    void watchInput(QWidget* w);             // routes the widget's keys, focus changes and mouse presses
    void applyTabOrder();                    // focus policies and the Tab order from the definition
    void tabOrderChanged();                  // applies it now outside any event, else once the event ends
    void settleTabOrder();                   // applies a pending Tab order
    void beforeFocusMoves(const QWidget* w); // w hidden or disabled: the order Qt follows is current
    Qt::FocusPolicy focusPolicyOf(const ControlImpl& c) const;
    void keyDown(ControlImpl* focused, int keyCode, int shift);
    ControlImpl* controlOf(const QObject* w) const;
    ControlImpl* focusedControl() const;
    void queueFocusSync();
    void syncFocus(); // the mark and the focus hint follow the focus

    static Control wrap(ControlImpl* c) { return Control(c); }
    static Form wrap(FormImpl* f) { return Form(f); }
};

// The runtime's single instance of every window, and the program's end.
class Runtime {
public:
    static Runtime& get();
    std::map<std::string, const FormDef*, std::less<>> defs;
    std::map<std::string, std::unique_ptr<FormImpl>, std::less<>> forms;
    std::vector<std::unique_ptr<FormImpl>> dying; // unloaded; destroyed once the event returns
    std::unique_ptr<Shell> shell;
    FailureReporter reporter;
    int depth = 0;
    bool hasEnded = false;
    int status = 0;
    bool looping = false;
    std::exception_ptr pending;
    int screenPointer = 0;
    bool keyboardCue = false; // a key was pressed since the last mouse press: focus marks and hints show
    // The window the lesson is in: the last one shown or given the keys that is no backdrop. Keys that
    // reach the backdrop go to it (a compositor that gives the backdrop the focus leaves them there).
    std::string lessonWindow;
    void setKeyboardCue(bool on, FormImpl* by);
    std::string audienceScreenName; // the audience's screen; "" none
    PointerObserver pointerObserver;
    KeyObserver keyObserver;
    std::vector<std::string> alsoAtStart;
    std::string lastActive;             // the window last activated that takes the focus
    std::pair<QString, QRect> placedOn; // the screen in use, when the windows were last placed on it
    std::function<void()> screensChanged;
    std::function<void(const std::optional<std::string>&, const std::optional<std::string>&)> laterStart;
    std::optional<QMargins> seenFrame; // the window manager's frame, once a window has had one
    bool frameAsked = false;           // the window system was asked for it before the first window

    FormImpl& formFor(std::string_view name); // loads where unloaded
    void unload(FormImpl& f);
    void finish(int exitStatus);
    void fail(const std::string& message);
    void scheduleCleanup();
};

// Its top left corner is where a window's Left and Top count from (screenInUse, pictures.h).
QPoint screenOrigin();
// The audience's screen (see useAudienceScreen); none where it is not named or no longer there.
QScreen* audienceScreen();
// The screen a window of that definition covers or is placed on.
QScreen* screenOf(const FormDef& def);
// Passes the program's pointer moves to the pointer observer, once the application object exists.
void watchPointer();
// Watches the screens for onScreensChanged (run() asks for it; a host that owns the application
// object may too).
void watchScreens();

// Natively on Wayland (Qt's "wayland" platform), where the compositor places the windows and the
// program can only ask for full screen and for one window to be kept in front of another.
bool onWayland();
// Whether a window of this definition goes without the decoration Qt draws on Wayland: that
// decoration (Qt 6.4's only one) draws minimise, maximise and close whatever the window's flags,
// so it is kept only where the definition has all three. False elsewhere.
bool bareOnWayland(const FormDef& def);

// The toolkit set-up done once before the first window: fonts by metric-compatible families,
// accessibility.
void initToolkit();
// The desktop session's quit (a logout) ends the program as end() does. run() asks for it; a host
// that owns the application object may too. (An application-wide event filter: tests' own
// harnesses go without it.)
void endWithTheSession();
// Screen readers see windows and drawn controls through the interfaces of accessible.cpp.
void installAccessibility();
// Called before a control's caption or visibility changes: once the event is over, a screen reader
// is told what changed. Nothing is remembered while none listens, unless `listenForTests` says so.
void beforeAccessibleChange(ControlImpl& c);
extern bool listenForTests;
// Hears every event the runtime tells a reader, where a test listens as one.
extern void (*heardForTests)(QAccessibleEvent* event);
// The window has become the active one: the first time since it was loaded, a screen reader is told
// what its definition says it opens with.
void windowActivated(FormImpl& f);

// The socket of handedToRunningViewer(), answered from the event loop while run() runs (from once the
// application object exists), and closed and removed at its end.
void answerLaterStarts();
void stopAnswering();

// Runs a handler that Qt called: depth counts nested events, and a failure is reported at the edge.
void fromToolkit(const std::function<void()>& fn);

// The screen's pointer back to the default, whatever was set over it.
void restoreScreenPointer();
// The hourglass, where the screen's pointer is set to it and the event that set it has ended.
void showScreenPointer();
// A window icon holding every size of the picture.
QIcon iconOf(const Picture& p);

inline QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Compares and assigns: true where the value changed, so that the caller schedules a repaint.
template <class T> bool change(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

// A place or size of a window or a control, in twips: its geometry follows only where it changed.
template <class Impl> void setPlace(Impl& impl, Twips Impl::*field, Twips value) {
    if (change(impl.*field, value))
        impl.applyGeometry();
}

} // namespace forms
