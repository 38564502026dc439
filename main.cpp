// The poster viewer: reads its command line, finds its pack and makes it the working directory,
// registers every window and starts on the title window. The pack's check is a part of its own
// (start/checkmain.cpp), which the program's start loads for --check.
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/desktop/oneviewer.h"
#include "platform/forms.h"
#include "start/allwindows.h"
#include "start/commandline.h"
#include "start/follow.h"
#include "start/handover.h"
#include "start/packsearch.h"
#include "start/parts.h"
#include "start/resume.h"
#include "start/screens.h"
#include "start/zoom.h"

namespace {

// The lesson's place while the program runs: the screen and the zoom in force, and the arguments of
// the start afresh where the zoom has to change.
struct Lesson {
    std::string screen;              // by name; "" the primary
    std::optional<std::string> zoom; // --zoom or POSTERS_ZOOM, or the desktop's own QT_SCALE_FACTOR
    bool zoomFromDesktop = false;
    double factor = 1; // in force, where there is a zoom
    std::optional<std::vector<std::string>> restartWith;
    std::string state;
    // When this process was started afresh by itself: screens that change again within moments (as
    // they settle while it starts) move the windows instead, so that the viewer never starts itself
    // over and over.
    std::optional<std::chrono::steady_clock::time_point> resumedAt;
    bool present = false; // --present: a start afresh presents too
} g_lesson;

std::optional<std::size_t> indexOf(const std::vector<screens::Info>& all, const std::string& name) {
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!name.empty() && all[i].name == name)
            return i;
    return std::nullopt;
}

// The windows to the screen `screen` (none: the primary) at the factor `zoom` gives there: moved
// where the factor stays, else the program starts afresh with the lesson's state.
void moveLesson(const std::vector<screens::Info>& all, std::optional<std::size_t> screen,
                const std::optional<std::string>& zoom, bool zoomFromDesktop, bool screensChanged) {
    if (all.empty())
        return;
    follow::Where where;
    try {
        where = follow::decide(all, screen, zoom, g_lesson.factor);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "posters: %s.\n", e.what());
        return;
    }
    const bool justResumed = screensChanged && g_lesson.resumedAt &&
                             std::chrono::steady_clock::now() - *g_lesson.resumedAt < std::chrono::seconds(3);
    if (where.restart && !justResumed) {
        std::vector<std::string> args{"--screen", all[where.screen].name};
        if (!zoomFromDesktop)
            args.insert(args.end(), {"--zoom", *zoom});
        if (g_lesson.present)
            args.push_back("--present");
        args.push_back("."); // the pack: the working directory
        g_lesson.restartWith = std::move(args);
        g_lesson.state = resume::format(resume::capture());
        forms::keepNameForStartAfresh();
        forms::end();
        return;
    }
    if (!where.reduced.empty() && zoom != g_lesson.zoom)
        std::fputs(reducedLine(where.reduced, zoomFromDesktop).c_str(), stderr);
    g_lesson.screen = screen ? all[where.screen].name : std::string();
    g_lesson.zoom = zoom;
    g_lesson.zoomFromDesktop = zoomFromDesktop;
    forms::useScreen(g_lesson.screen);
    forms::placeOnScreen();
}

void followTheScreens() {
    // A screen unplugged or changed: the screen in use where it is still there, else the primary.
    forms::onScreensChanged([] {
        const std::vector<screens::Info> all = screens::current();
        moveLesson(all, indexOf(all, g_lesson.screen), g_lesson.zoom, g_lesson.zoomFromDesktop, true);
    });
    // A later start's --screen and --zoom, checked by that start: where one names nothing here (the
    // screens changed in between), that one is left as it is.
    forms::onLaterStart([](const std::optional<std::string>& screen, const std::optional<std::string>& zoom) {
        const std::vector<screens::Info> all = screens::current();
        std::optional<std::size_t> index = indexOf(all, g_lesson.screen);
        if (screen) {
            if (const screens::Choice choice = screens::choose(all, *screen); choice.index)
                index = choice.index;
            else
                std::fprintf(stderr, "posters: %s\n", choice.message.c_str());
        }
        std::optional<std::string> z = g_lesson.zoom;
        bool fromDesktop = g_lesson.zoomFromDesktop;
        if (zoom)
            try {
                zoom::parse(*zoom);
                z = zoom;
                fromDesktop = false;
            } catch (const std::invalid_argument& e) {
                std::fprintf(stderr, "posters: %s.\n", e.what());
            }
        moveLesson(all, index, z, fromDesktop, false);
    });
}

} // namespace

// The program's entry (start/launcher.cpp) comes here, in the windows' part, for every mode that
// needs more than the command line, with what it settled already (parts.h).
int viewerMain(int argc, char** argv, const parts::Settled* settled) {
    forms::useTheParentsConsole();
    // The state a viewer hands to itself started afresh (see resume.h): the program's own variable,
    // for this start alone.
    const std::optional<resume::State> resumed = resume::parse(qgetenv("POSTERS_RESUME").toStdString());
    qunsetenv("POSTERS_RESUME");
    if (resumed)
        g_lesson.resumedAt = std::chrono::steady_clock::now();
    Options options;
    PackFound found;
    {
        // The command line and the pack come first, before any window or display.
        QCoreApplication core(argc, argv);
        nameTheProgram();
        const Parsed parsed = parseCommandLine(QCoreApplication::arguments());
        if (!parsed.options)
            return parsed.exitStatus;
        options = *parsed.options;
        // Where the program settled the start, the pack is the working directory already.
        found = settled
                    ? PackFound{.folder = QByteArrayLiteral(".")}
                    : findPackOfStart(argc, argv, options.pack, QByteArrayLiteral(POSTERS_INSTALLED_PACK));
    }
    // Every application object from here on (the screens' list, a message box, the windows) goes to
    // the display the windows will use.
    forms::preferX11();
    // (The screens' list is the program's own: start/launcher.cpp lists them before this part loads.)
    // Every relative path the windows read, and every document they open, resolves inside the pack.
    enterPack(found);
    if (!found.folder)
        return forms::failBeforeStart(argc, argv, found.message.toStdString());
    // The presentation size goes to Qt before the application object exists; the programs that
    // open documents keep the desktop's own scale.
    const Placing placing = placingFor(options);
    const std::optional<std::string>& desktopScale = placing.desktopScale;
    // A bad zoom is a mistake whether or not there is a display; with one, it is shown in a box too.
    const std::optional<std::string>& zoomSetting = placing.zoom;
    const bool zoomFromDesktop = placing.zoomFromDesktop;
    const std::optional<std::string>& screenSetting = placing.screen;
    try {
        if (zoomSetting)
            zoom::parse(*zoomSetting);
    } catch (const std::invalid_argument& e) {
        if (!forms::displayNamed()) {
            std::fprintf(stderr, "posters: %s\n", forms::escapedControls(e.what()).c_str());
            return 2;
        }
        return forms::failBeforeStart(argc, argv, capitalised(e.what()) + ".", 2);
    }
    if (!forms::displayNamed()) {
        std::fprintf(stderr, "posters: there is no display to show the windows on (DISPLAY and "
                             "WAYLAND_DISPLAY are not set).\n");
        return 1;
    }
    // The screens are asked for only where a setting needs them: with neither, Qt's primary screen.
    std::optional<std::string> audienceScreen;
    if (placing.asksScreens) {
        // The program asked them already where it settled the screen and the zoom itself.
        const std::vector<screens::Info> all =
            settled && settled->screens ? *settled->screens : screens::ask(argc, argv);
        const OnScreens on = settleOnScreens(all, placing);
        if (on.failure)
            return forms::failBeforeStart(argc, argv, *on.failure, 2);
        const std::optional<std::size_t> chosen = on.chosen;
        if (on.factor) {
            zoom::apply(*on.factor);
            if (!on.factor->reduced.empty())
                std::fputs(reducedLine(on.factor->reduced, zoomFromDesktop).c_str(), stderr);
            forms::keepFromOpenedPrograms("QT_SCALE_FACTOR", desktopScale);
            g_lesson.factor = on.factor->factor;
        }
        if (screenSetting && chosen) {
            forms::useScreen(all[*chosen].name);
            g_lesson.screen = all[*chosen].name;
        }
        if (options.present) {
            if (const auto other = all.empty()
                                       ? std::nullopt
                                       : screens::audienceFor(all, chosen.value_or(screens::primaryOf(all))))
                audienceScreen = all[*other].name;
        }
    }
    g_lesson.zoom = zoomSetting;
    g_lesson.zoomFromDesktop = zoomFromDesktop;
    // A second start (a second click on the launcher) brings the running viewer forward instead, and
    // moves its lesson to the screen and zoom it names; where the running viewer does not answer, this
    // start says so and ends.
    const std::optional<std::string> zoomAsked = ::zoomAsked(placing);
    bool handed = false;
    try {
        // The program asked already where it could (with no zoom or screen above): its answer.
        handed = settled && settled->asked ? forms::handedToRunningViewer(std::move(*settled->asked))
                                           : forms::handedToRunningViewer(screenSetting, zoomAsked);
    } catch (const forms::Failure& e) {
        return forms::failBeforeStart(argc, argv, std::string(e.what()) + ".");
    }
    if (handed) {
        std::fputs(handedOverLine(screenSetting, zoomAsked).c_str(), stderr);
        return 0;
    }
    if (options.present && !audienceScreen && !resumed)
        forms::tellBeforeStart(argc, argv,
                               "Presenting needs two screens: the class's view goes full screen on the "
                               "projector beside this one, and there is only one screen. The viewer starts "
                               "as usual.");
    g_lesson.present = options.present;
    registerAllWindows();
    if (audienceScreen)
        registerPresenterWindows(*audienceScreen);
    followTheScreens();
    const int status = resumed ? forms::run(argc, argv, [&] { resume::restore(*resumed); })
                               : forms::run(argc, argv, "Titlefrm");
    if (!g_lesson.restartWith)
        return status;
    const std::string why = forms::restartProgram(*g_lesson.restartWith, g_lesson.state);
    std::fprintf(stderr, "posters: %s.\n", why.c_str());
    return 1;
}
