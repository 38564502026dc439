// The poster page of "Sunflower".
#pragma once

#include "platform/forms.h"

extern const forms::FormDef sunflowerForm;
