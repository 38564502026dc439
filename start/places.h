// The windows' places that bound the pack's pictures, as the build reads them from the windows' own
// definitions (placesgen.cpp writes them): each window the viewer registers, with its client area,
// and of its controls those that the pack's list shows a picture in. The pack's check measures its
// pictures against them without the windows' code.
#pragma once

#include <span>

#include "platform/forms.h"

namespace places {

std::span<const forms::FormDef> windows();

} // namespace places
