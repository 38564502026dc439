#include "start/allwindows.h"

#include "app/grey.h"
#include "app/help.h"
#include "app/titlefrm.h"
#include "menu/intro0.h"
#include "posters/baravelle.h"
#include "posters/fullpicture.h"
#include "posters/sunflower.h"
#include "present/presenting.h"

void registerAllWindows() {
    forms::registerForm(titlefrmForm);
    forms::registerForm(greyForm);
    forms::registerForm(intro0Form);
    forms::registerForm(sunflowerForm);
    forms::registerForm(baravelleSpiralsForm);
    forms::registerForm(fullPictureForm);
    forms::registerForm(helpForm);
}

void registerPresenterWindows(const std::string& audienceScreen) {
    forms::useAudienceScreen(audienceScreen);
    present::begin();
}
