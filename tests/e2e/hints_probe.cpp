// Two windows of the runtime, shown as the program shows its own, for the tests of what the window
// manager is told: "Boxed" has a control box (a close on its title bar) and can be moved; "Fixed" has
// neither. A close request reaching a window's QueryUnload is written to standard output, and the
// first ends the program.
#include <cstdio>

#include "platform/forms.h"

namespace {

using namespace forms;

void queryUnload(Form& me, int) {
    std::printf("QueryUnload %.*s\n", int(me.name().size()), me.name().data());
    std::fflush(stdout);
    end();
}

void boxedLoad(Form&) {
    show("Fixed");
}

constexpr HandlerDef kHandlers[] = {{.control = "", .event = Event::QueryUnload, .fn = queryUnload}};

const FormDef kBoxed{
    .name = "Boxed",
    .caption = "Boxed",
    .left = 600,
    .top = 600,
    .controlBox = true,
    .maxButton = false,
    .minButton = false,
    .moveable = true,
    .load = boxedLoad,
    .handlers = kHandlers,
};

const FormDef kFixed{
    .name = "Fixed",
    .caption = "Fixed",
    .left = 7800,
    .top = 600,
    .controlBox = false,
    .maxButton = false,
    .minButton = false,
    .moveable = false,
    .handlers = kHandlers,
};

} // namespace

int main(int argc, char** argv) {
    registerForm(kBoxed);
    registerForm(kFixed);
    return run(argc, argv, "Boxed");
}
