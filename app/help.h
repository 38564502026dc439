// The help window that F1 opens over any window: that window's keys, where the pack was found, the
// version, and how to check a pack. Escape (or its "Close") closes it.
#pragma once

#include <span>
#include <string_view>

#include "platform/forms.h"

namespace help {

// One row of a window's keys, as the README's table has it.
struct KeyRow {
    std::string_view keys;
    std::string_view does;
};

// What the help window shows for the window `from`: the heading names it ("the poster page"),
// then its keys.
struct WindowKeys {
    std::string_view window;
    std::span<const KeyRow> rows;
};

// Rows every window has besides its own, shown after them (the presenter's keys while presenting);
// none by default.
void alsoEverywhere(std::span<const KeyRow> rows);

// Opens the help window for `from` (in front of it); one already open shows the keys of `from` now.
void open(forms::Form& from, const WindowKeys& keys);

// The window's rows are placed one below the other from this top, and must end above this bottom.
constexpr forms::Twips kRowsTop = 1080;
constexpr forms::Twips kRowsBottom = 6360;

} // namespace help

extern const forms::FormDef helpForm;
