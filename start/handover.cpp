/*
 * Options and environment become a Placing, which is then measured against a list of screens, and
 * the outcome is put into words for the user. placingFor runs first, since settleOnScreens and
 * zoomAsked work from its result. A screen or zoom that cannot be had comes back as text in
 * OnScreens::failure, which callers test before they use the factor.
 */
#include "start/handover.h"

#include <stdexcept>
#include <string_view>

#include "platform/desktop/laterstart.h"
#include "platform/forms.h"

Placing placingFor(const Options& options) {
    Placing p;
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        p.desktopScale = qgetenv("QT_SCALE_FACTOR").toStdString();
    p.zoom = zoom::setting(options.zoom);
    // An explicit zoom wins. A desktop value that parses as "fit", or makes parse throw, leaves
    // the zoom unset.
    if (!p.zoom && p.desktopScale)
        try {
            if (!zoom::parse(*p.desktopScale).fit) {
                p.zoom = p.desktopScale;
                p.zoomFromDesktop = true;
            }
        } catch (const std::invalid_argument&) {
        }
    p.screen = screens::setting(options.screen);
    // A zoom taken from the desktop counts here too, though zoomAsked withholds it: it may still
    // be reduced on the screen.
    p.handOverAsksScreens = p.zoom || p.screen;
    p.asksScreens = p.handOverAsksScreens || options.present;
    return p;
}

std::optional<std::string> zoomAsked(const Placing& placing) {
    return placing.zoomFromDesktop ? std::nullopt : placing.zoom;
}

OnScreens settleOnScreens(const std::vector<screens::Info>& all, const Placing& placing) {
    OnScreens on;
    if (placing.screen) {
        const screens::Choice choice = screens::choose(all, *placing.screen);
        // Returning here means a bad screen is reported before a bad zoom.
        if (!choice.index) {
            on.failure = choice.message;
            return on;
        }
        on.chosen = choice.index;
    } else if (!all.empty()) {
        on.chosen = screens::primaryOf(all);
    }
    if (!placing.zoom)
        return on;
    try {
        // With no screens the area keeps its defaults, and the zoom is still evaluated.
        zoom::ScreenArea area;
        if (on.chosen)
            area = {.available = all[*on.chosen].available,
                    .desktopRatio = all[*on.chosen].desktopRatio,
                    .name = all[*on.chosen].name};
        on.factor = zoom::factorFor(*placing.zoom, area);
    } catch (const std::invalid_argument& e) {
        on.failure = capitalised(e.what()) + ".";
    }
    return on;
}

std::string handedOverLine(const std::optional<std::string>& screen, const std::optional<std::string>& zoom) {
    // Something was asked for, yet the request equals the plain one: it carries neither value.
    if ((screen || zoom) && forms::laterStartRequest(screen, zoom) == forms::kFrontRequest)
        return "posters: a viewer is running already and was brought forward; its screen and zoom stay as "
               "they are (end it to start on another).\n";
    return {};
}

std::string reducedLine(const std::string& reduced, bool fromDesktop) {
    const std::string_view ours = "the zoom ";
    if (!fromDesktop || !reduced.starts_with(ours))
        return "posters: " + forms::escapedControls(reduced) + ".\n";
    // The prefix is cut off, so "the zoom 3 ..." goes on as "(QT_SCALE_FACTOR) 3 ...".
    return "posters: the desktop's scale factor (QT_SCALE_FACTOR) " +
           forms::escapedControls(reduced.substr(ours.size())) + ".\n";
}

std::string capitalised(std::string text) {
    // Only ASCII a to z changes, whatever the locale; UTF-8 bytes and empty text pass through.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    return text;
}
