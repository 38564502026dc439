// Every window of the program, made known to the runtime by name.
#pragma once

void registerAllWindows();
