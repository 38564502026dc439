// The main menu: five menus of five posters over a tree, links to documents and web sites.
#pragma once

#include "platform/forms.h"

extern const forms::FormDef intro0Form;
