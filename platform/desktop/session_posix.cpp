// The session the program runs in, on POSIX desktops: the display its windows go to.
#include "platform/forms.h"

#include <QByteArray>

namespace forms {

// The windows' fixed places, their stacking and the backdrop need an X server: where one is named
// (Xwayland in a Wayland session) and the platform is not, Qt is asked for it first, and for Wayland
// only where it cannot connect. (Qt itself prefers Wayland in a Wayland session.)
void preferX11() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
        keepFromOpenedPrograms("QT_QPA_PLATFORM", std::nullopt); // the programs opened choose their own
    }
}

bool displayNamed() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void useTheParentsConsole() {}

} // namespace forms
