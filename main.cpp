// The poster viewer: starts on the title window.
#include "app/windows.h"
#include "platform/forms.h"

int main(int argc, char** argv) {
    registerAllWindows();
    return forms::run(argc, argv, "Titlefrm");
}
