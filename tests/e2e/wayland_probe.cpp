// The program's way with the backdrop, without its pack, for the native Wayland journey: "Front"
// (a title bar, no buttons) is shown, then the backdrop "Back" behind it, then "Front" again, as the
// main menu does on "Hide Desktop"; "Boxed" has all three buttons.
#include "platform/forms.h"

namespace {

using namespace forms;

void frontLoad(Form& me) {
    me.show();
    show("Back");
    me.show();
    show("Boxed");
}

const FormDef kFront{
    .name = "Front",
    .caption = "Front",
    .clientWidth = 4800,
    .clientHeight = 3600,
    .controlBox = false,
    .maxButton = false,
    .minButton = false,
    .load = frontLoad,
};

const FormDef kBoxed{
    .name = "Boxed",
    .caption = "Boxed",
    .clientWidth = 3000,
    .clientHeight = 2000,
    .controlBox = true,
    .maxButton = true,
    .minButton = true,
};

const FormDef kBack{
    .name = "Back",
    .caption = "Back",
    .borderStyle = BorderStyle::None,
    .controlBox = false,
    .maxButton = false,
    .minButton = false,
    .maximized = true,
    .showInTaskbar = false,
    .staysBehind = true,
};

} // namespace

int main(int argc, char** argv) {
    registerForm(kFront);
    registerForm(kBoxed);
    registerForm(kBack);
    return run(argc, argv, "Front");
}
