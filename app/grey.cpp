/*
 * Defines a borderless, maximized window that is disabled, stays behind the others and shows one
 * flat blue, set as it loads.
 */
#include "app/grey.h"

using namespace forms;

namespace {

void Form_Load(Form& me) {
    me.setBackColor(rgb(48, 133, 214));
}

} // namespace

const FormDef greyForm{
    .name = "Grey",
    .caption = "Form1",
    .clientWidth = 4680,
    .clientHeight = 3195,
    .left = 0,
    .top = 0,
    .borderStyle = BorderStyle::None,
    .enabled = false,
    .maximized = true,
    .showInTaskbar = false,
    .staysBehind = true,
    .load = Form_Load,
};
