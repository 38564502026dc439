// The poster viewer: starts on the title window.
#include <cstdio>
#include <stdexcept>

#include "app/windows.h"
#include "platform/forms.h"
#include "zoom.h"

int main(int argc, char** argv) {
    try {
        zoom::apply(zoom::commandLineValue(argc, argv), argc, argv);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "posters: %s\n", e.what());
        return 2;
    }
    registerAllWindows();
    return forms::run(argc, argv, "Titlefrm");
}
