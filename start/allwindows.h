// Every window of the program, made known to the runtime by name.
#pragma once

#include <string>

void registerAllWindows();

// The presenter view: the class's window full screen on the screen of that name, the presenter's
// beside the others; both follow the lesson. After registerAllWindows, before the program runs.
void registerPresenterWindows(const std::string& audienceScreen);
