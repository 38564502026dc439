// The program's parts that it loads only where its mode needs them: the windows (Qt Widgets) and the
// screens' list (Qt Gui). The program itself links Qt Core alone, so that its command line, the
// pack's search and the hand-over to a running viewer load neither. Each part exports one function
// that returns its table; the program and its parts are built together, so the table holds the
// functions as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "start/packcheck.h"
#include "start/screens.h"

#include <QtGlobal>

namespace parts {

// The windows: the forms runtime and every window, and the pack's check, which measures the pictures
// against the windows' places.
struct Viewer {
    void (*keepFromOpenedPrograms)(std::string name, std::optional<std::string> value);
    void (*useScreen)(std::string name);
    int (*failBeforeStart)(int& argc, char** argv, const std::string& message, int status);
    bool (*handedToRunningViewer)();
    PackCheck (*checkPack)();
    void (*registerAllWindows)();
    int (*run)(int& argc, char** argv, std::string_view startForm);
};

struct Screens {
    std::vector<screens::Info> (*ask)(int argc, char** argv);
};

} // namespace parts

#define POSTERS_VIEWER_ENTRY "posters_viewer_part"
#define POSTERS_SCREENS_ENTRY "posters_screens_part"
extern "C" Q_DECL_EXPORT const parts::Viewer* posters_viewer_part();
extern "C" Q_DECL_EXPORT const parts::Screens* posters_screens_part();
