/*
 * Keeps the fixed table of window definitions and hands each one to the runtime. The presenter
 * view's two windows are not in the table, because present::begin registers them itself.
 */
#include "start/allwindows.h"

#include "app/grey.h"
#include "app/help.h"
#include "app/titlefrm.h"
#include "menu/intro0.h"
#include "posters/baravelle.h"
#include "posters/fullpicture.h"
#include "posters/sunflower.h"
#include "present/presenting.h"

std::span<const forms::FormDef* const> allWindows() {
    // Static, so the span handed back stays valid after the return.
    static constexpr const forms::FormDef* kAll[] = {
        &titlefrmForm,         &greyForm,        &intro0Form, &sunflowerForm,
        &baravelleSpiralsForm, &fullPictureForm, &helpForm};
    return kAll;
}

void registerAllWindows() {
    for (const forms::FormDef* window : allWindows())
        forms::registerForm(*window);
}

void registerPresenterWindows(const std::string& audienceScreen) {
    forms::useAudienceScreen(audienceScreen);
    present::begin();
}
