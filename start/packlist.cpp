#include "start/packlist.h"

#include "app/packfiles.h"
#include "menu/catalogue.h"

namespace packlist {

namespace {

std::vector<File> all() {
    using enum Kind;
    std::vector<File> f = {
        {packfiles::kOpening, Picture},
        {packfiles::kPublisherLogo, Picture},
        {packfiles::kPartnerLogo, Picture},
        {packfiles::kInstitutionLogo, Picture},
        {packfiles::kMenuPlate, Picture},
        {packfiles::kBookIcon, Picture},
        {packfiles::kHandCursor, Cursor},
        {packfiles::kPrinterIcon, Picture},
        {packfiles::kIntroductoryNotes, Document},
        {packfiles::kFrameworkReferences, Document},
    };
    for (const catalogue::Menu& menu : catalogue::menus())
        f.push_back({menu.tree, Picture});
    for (const catalogue::Menu& menu : catalogue::menus())
        for (const catalogue::Entry& entry : menu.entries)
            f.push_back({entry.icon, Picture});
    for (const packfiles::PosterFiles& page : {packfiles::kSunflower, packfiles::kBaravelleSpirals}) {
        f.push_back({page.mediumPicture, Picture});
        f.push_back({page.smallPicture, Picture});
        f.push_back({page.pdf, Pdf});
        f.push_back({page.teachersNotes, Document});
        f.push_back({page.questionsDocument, Document});
    }
    return f;
}

} // namespace

const std::vector<File>& files() {
    static const std::vector<File> list = all();
    return list;
}

} // namespace packlist
