// What a Wayland compositor needs from the viewer that Qt does not ask for it.
#pragma once

#include <optional>
#include <string>

namespace forms {

// The activation token a later start hands to the running viewer, so that the compositor lets the
// viewer's window come forward (xdg-activation; a minimised window comes back only so): the one its
// launcher gave it (XDG_ACTIVATION_TOKEN), else one asked of the compositor, waiting `waitMs` at most.
// None off Wayland, where the compositor has no xdg-activation, or where it gives none in time. Whether
// a token asked for by a process with no window of its own brings a window forward is the compositor's
// choice: kwin's does while no window is active; mutter's only calls for attention.
std::optional<std::string> activationToken(int waitMs);

} // namespace forms
