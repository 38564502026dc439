// The poster page of "Baravelle Spirals", with its two diagram figures.
#pragma once

#include "platform/forms.h"

extern const forms::FormDef baravelleSpiralsForm;
