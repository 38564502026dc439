// Every window of the program, made known to the runtime by name.
#pragma once

#include <span>
#include <string>

#include "platform/forms.h"

// Every window's definition, in the order registerAllWindows makes them known.
std::span<const forms::FormDef* const> allWindows();
void registerAllWindows();

// The presenter view: the class's window full screen on the screen of that name, the presenter's
// beside the others; both follow the lesson. After registerAllWindows, before the program runs.
void registerPresenterWindows(const std::string& audienceScreen);
