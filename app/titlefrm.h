// The title window: the program starts on it, and it confirms the end.
#pragma once

#include "platform/forms.h"

extern const forms::FormDef titlefrmForm;
