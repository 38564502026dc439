// The backdrop that hides the desktop behind the program's windows.
#pragma once

#include "platform/forms.h"

extern const forms::FormDef greyForm;
