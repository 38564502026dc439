#include "menu/intro0.h"

#include "app/module1.h"

using namespace forms;

namespace {

void Form_Load(Form& me) { Module1::setupform(me); }

} // namespace

// Filled in with the main menu's controls as they land.
const FormDef intro0Form{
    .name = "intro0",
    .caption = "Vendaro",
    .clientWidth = 11910,
    .clientHeight = 8655,
    .left = 45,
    .top = 330,
    .backColor = 0x00FF8080,
    .controlBox = false,
    .maxButton = false,
    .minButton = false,
    .mousePointer = 99,
    .load = Form_Load,
};
