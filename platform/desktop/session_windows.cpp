// The session the program runs in, on Windows: the desktop is always there, and a program of the
// window subsystem has no console of its own.
#include "platform/forms.h"

#include <cstdio>

#include <io.h>
#include <windows.h>

namespace forms {

// Qt's own Windows platform, whatever DISPLAY says (Wine passes the X display's name on).
void preferX11() {}

bool displayNamed() {
    return true;
}

// Started from a console (cmd, PowerShell), the program writes its --help, --check and messages
// there; where its output already goes somewhere (a file, a pipe), it stays there.
void useTheParentsConsole() {
    const auto unset = [](DWORD which) {
        const HANDLE h = ::GetStdHandle(which);
        return h == nullptr || h == INVALID_HANDLE_VALUE || ::GetFileType(h) == FILE_TYPE_UNKNOWN;
    };
    const bool out = unset(STD_OUTPUT_HANDLE), err = unset(STD_ERROR_HANDLE);
    if (!(out || err) || !::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (out && std::freopen("CONOUT$", "w", stdout))
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (err && std::freopen("CONOUT$", "w", stderr))
        std::setvbuf(stderr, nullptr, _IONBF, 0);
}

} // namespace forms
