// The program's window icon, from the drawing the desktop's icon theme gets too.
#include "platform/forms/internal.h"

// Project
#include "programicon.h"

namespace forms {

Picture programIcon() {
    static const Picture icon = [] {
        QImage large = drawProgramIcon(64);
        return makePicture("(program icon)", large, {drawProgramIcon(32), large});
    }();
    return icon;
}

} // namespace forms
