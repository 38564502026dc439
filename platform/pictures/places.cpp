// What the picture loader needs of the windows, Qt Gui alone: the places their definitions give the
// pictures, and the screen the windows use. A program that loads pictures and shows no window (the
// pack's check) links these without the rest of the runtime.
#include "platform/pictures/pictures.h"

// Standard library
#include <map>

// Qt
#include <QGuiApplication>
#include <QScreen>

namespace forms {

namespace {

// The windows whose places bound the pictures, by name.
std::map<std::string, const FormDef*, std::less<>>& pictureWindows() {
    static std::map<std::string, const FormDef*, std::less<>> windows;
    return windows;
}

std::string& screenName() {
    static std::string name; // "" the primary
    return name;
}

} // namespace

std::string describe(std::string_view name, int index) {
    std::string s(name);
    if (index >= 0)
        s += "(" + std::to_string(index) + ")";
    return s;
}

void useScreen(std::string name) {
    screenName() = std::move(name);
}

const std::string& screenNameInUse() {
    return screenName();
}

QScreen* screenInUse() {
    const std::string& name = screenName();
    if (!name.empty())
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == QString::fromStdString(name))
                return s;
    return QGuiApplication::primaryScreen();
}

Twips Screen::width() {
    QScreen* s = screenInUse();
    return s ? s->geometry().width() * kTwipsPerPixel : 0;
}
Twips Screen::height() {
    QScreen* s = screenInUse();
    return s ? s->geometry().height() * kTwipsPerPixel : 0;
}

std::optional<QSize> placeOf(const FormDef& form, const ControlDef& control, int borderStyle) {
    if (control.stretch)
        return std::nullopt;
    // A control defined without a size has the window's client area for its place; a full-screen
    // window's is the screen it covers, not the size its definition starts at.
    const bool sized = control.width > 0 && control.height > 0;
    const Twips width = sized ? control.width : form.fullScreen ? Screen::width() : form.clientWidth;
    const Twips height = sized ? control.height : form.fullScreen ? Screen::height() : form.clientHeight;
    const int border = borderStyle == 1 ? 2 : 0;
    return QSize(qRound(width / kTwipsPerPixel) - border, qRound(height / kTwipsPerPixel) - border);
}

void registerPictureWindow(const FormDef& def) {
    pictureWindows()[std::string(def.name)] = &def;
    notePicturePlace(qRound(def.clientWidth / kTwipsPerPixel), qRound(def.clientHeight / kTwipsPerPixel));
}

std::string pictureReducedIn(const Picture& p, std::string_view window, std::string_view control, int index) {
    const auto it = pictureWindows().find(window);
    if (it == pictureWindows().end())
        throw Failure("No window is called \"" + std::string(window) + "\"");
    for (const ControlDef& c : it->second->controls)
        if (c.name == control && c.index == index) {
            const auto place = placeOf(*it->second, c, c.borderStyle);
            return place ? reductionNote(p, window, describe(control, index), place->width(), place->height())
                         : std::string();
        }
    throw Failure("The window " + std::string(window) + " has no control \"" + describe(control, index) +
                  "\"");
}

} // namespace forms
