// What a Wayland compositor needs from the viewer that Qt does not ask for it.
#pragma once

#include <optional>
#include <string>

namespace forms {

// An activation token for a later start to hand to the running viewer, so that the compositor lets
// the viewer's window come forward (xdg-activation; a minimised window comes back only so), asked of
// the compositor, waiting `waitMs` at most, where the start's launcher gave it none (see
// askRunningViewer, oneviewer.h). None off Wayland, where the compositor has no xdg-activation, or
// where it gives none in time. Whether a token asked for by a process with no window of its own brings
// a window forward is the compositor's choice: kwin's does while no window is active; mutter's only
// calls for attention.
std::optional<std::string> compositorToken(int waitMs);

} // namespace forms
