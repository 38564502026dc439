// The title window: the program starts on it, and it confirms the end.
#pragma once

#include "platform/forms.h"

extern const forms::FormDef titlefrmForm;

namespace titlefrm {

// Makes the title window the exit confirmation: "OK" becomes "Cancel", the way back to the main
// menu, and a screen reader hears the question the window now asks.
void askToExit();

} // namespace titlefrm
