#include "posters/sunflower.h"

#include "app/module1.h"

using namespace forms;

namespace {
void Form_Load(Form& me) { Module1::setupform(me); }
} // namespace

const FormDef sunflowerForm{
    .name = "Sunflower", .caption = "Sunflower", .clientWidth = 11790, .clientHeight = 8400,
    .backColor = 0x00FF8080, .controlBox = false, .maxButton = false, .minButton = false, .moveable = false,
    .font = {"Tahoma", 11.25, false}, .load = Form_Load,
};
