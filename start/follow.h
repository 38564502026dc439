// Where the lesson goes while the program runs: a screen unplugged or changed in size, or a later
// start that asks for a screen or a zoom. The same rule as at the start: the windows on the screen
// in use (the primary where it has gone), at the factor that the zoom in force gives on it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "start/screens.h"

namespace follow {

struct Where {
    std::size_t screen = 0; // an index into the screens
    double factor = 1;      // the factor the windows need there
    // The factor differs from the one in force: Qt's scale factor is fixed for the life of the
    // program, so it starts afresh.
    bool restart = false;
    std::string reduced; // the line that says a factor was reduced to fit, as at the start
};

// `screen`: the index of the screen wanted, or none for the primary; `zoom`: the zoom setting in
// force ("fit", "1.5", or the desktop's own scale factor), none where the desktop's scale stays as it
// is; `inForce`: the factor the windows have now. Throws std::invalid_argument for a bad zoom.
Where decide(const std::vector<screens::Info>& all, std::optional<std::size_t> screen,
             const std::optional<std::string>& zoom, double inForce);

} // namespace follow
