// What the benchmarks and their probe share: the offscreen screen, the pack they read, a watch on
// painted frames, input through the window system, the floors' plain Qt ways of doing the same work,
// and the journey through the real windows.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "floor.h"
#include "platform/forms.h"

namespace bench {

// Whether this run is the one at Qt's scale factor 2 (QT_SCALE_FACTOR=2 in its environment).
bool scaledRun();
// Whether this run is the one on an X server (QT_QPA_PLATFORM=xcb in its environment), where the
// pointer's shapes are the cursor theme's.
bool x11Run();

// Before the application object: the offscreen platform with a 1024 x 768 screen at 96 dpi, unless
// QT_QPA_PLATFORM names another platform.
void useOffscreenScreen();

// The pack every measure and floor reads: the folder POSTERS_BENCH_PACK names, or else the test
// fixture pack (every picture at its real pixel size) written into a temporary folder. Either way it
// becomes the working directory while the returned object lives.
std::shared_ptr<void> openPack();
QString packDescription();

// Counts the frames painted into each top-level window. A frame is done once the event that painted
// it has returned, which is what waitForFrame() waits for.
class FrameCounter {
public:
    static FrameCounter& get();
    void install();
    int frames(const QWidget* window) const;
    struct Impl;

private:
    Impl* m_impl = nullptr;
};

// Runs the event loop until `pred` holds; false after `ms` milliseconds.
bool waitUntil(const std::function<bool()>& pred, int ms = 5000);
// Runs the event loop until `window` has painted a frame more than `before`.
bool waitForFrame(const QWidget* window, int before, int ms = 5000);
// Runs what the event loop holds, deferred deletions included, so that none of it lands in the next
// timed part.
void settle();
// Runs the event loop until the windows the runtime unloaded are destroyed.
bool waitForUnloaded(int ms = 5000);

// Input through the window system, hit testing included (as the tests send it).
void click(QWindow* window, QPoint at);
void moveTo(QWindow* window, QPoint at);

// A line of /proc/<pid>/status in kB ("VmRSS", "VmHWM"); pid 0 is this process. -1 where missing.
long statusKb(long pid, const char* field);

// ---------------------------------------------------------------- the real windows

// The title window's picture and the hand cursor, as the windows name them.
extern const char* const kOpening;
extern const char* const kCursor;

// The floors read the very files the measures read: the paths of the pictures the real windows hold.
struct ControlRef {
    std::string_view name;
    int index = -1;
};
std::vector<std::string> picturePaths(std::string_view form, const std::vector<ControlRef>& controls);

QWidget* widgetOf(std::string_view form);
QWindow* windowOf(std::string_view form);
// The centre of a control in its window, and whether the control is there and can take input.
QPoint centreOf(std::string_view form, std::string_view control, int index);
QRect rectOf(std::string_view form, std::string_view control, int index);
bool canTake(std::string_view form, std::string_view control, int index);
// The last failure the runtime reported (empty where none).
std::string lastFailure();
void captureFailures();

// A loaded window as a plain Qt window shows it: its size, background and visible controls; an error
// text where one is of a kind the floor does not show yet.
std::optional<std::string> shownWindow(std::string_view form, PlainWindow& out);

// A point of the window's client area where no control lies.
std::optional<QPoint> bareSpot(std::string_view form);

// The pointer brought to rest over a control, as a hand brings it before a click: the moves and
// whatever they set (the hand cursor) are done, so that a timed click that follows is the click alone.
// An error text where the control cannot take input.
std::optional<std::string> pointAt(std::string_view form, std::string_view control, int index);

// The journey. Each step sends real input and waits until it is painted; each returns an error text
// where the windows do not (yet) do what the step needs.
std::optional<std::string> startProgram(); // Titlefrm shown and painted
// As with --present: the class's view on the second screen ("proj", 1920 x 1080), the presenter's
// beside the title window; stopPresenting() ends following before the next start.
std::optional<std::string> startPresenting();
void stopPresenting();
std::optional<std::string> toMainMenu();              // "OK": intro0 shown and painted
std::optional<std::string> switchMenu(int menuIndex); // Click on Label2(menuIndex), repainted
std::optional<std::string> openBaravelle();           // Label3(3) on menu 3: the poster page painted
std::optional<std::string> showQuestions();           // Label3(1) "Show Questions"
std::optional<std::string> nextQuestions();           // Label3(2) "Next Questions", repainted
std::optional<std::string> hideQuestions();           // Label3(1) "Hide Questions"
std::optional<std::string> backToMenu();              // Label3(0) "Menu": intro0 again
// Whether "Next Questions" can still be pressed on the poster page.
bool nextShown();

} // namespace bench
