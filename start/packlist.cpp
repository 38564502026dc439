#include "start/packlist.h"

#include "app/packfiles.h"
#include "menu/catalogue.h"

namespace packlist {

namespace {

std::vector<File> all() {
    using enum Kind;
    std::vector<File> f = {
        {packfiles::kOpening, Picture, "Titlefrm", "Picture1"},
        {packfiles::kPublisherLogo, Picture, "intro0", "Image2", 0},
        {packfiles::kPartnerLogo, Picture, "intro0", "Image2", 1},
        {packfiles::kInstitutionLogo, Picture, "intro0", "Image2", 2},
        {packfiles::kMenuPlate, Picture, "intro0", "Image4", 0},
        {packfiles::kBookIcon, Picture, "intro0", "Image5"},
        {packfiles::kHandCursor, Cursor},
        {packfiles::kPrinterIcon, Picture, "Sunflower", "Image2"},
        {packfiles::kIntroductoryNotes, Document},
        {packfiles::kFrameworkReferences, Document},
    };
    for (const catalogue::Menu& menu : catalogue::menus())
        f.push_back({menu.tree, Picture, "intro0", "Image3"});
    for (const catalogue::Menu& menu : catalogue::menus())
        for (int e = 0; e < int(menu.entries.size()); ++e)
            f.push_back({menu.entries[std::size_t(e)].icon, Picture, "intro0", "Image1", e});
    for (const auto& [page, window] : {std::pair{packfiles::kSunflower, "Sunflower"},
                                       std::pair{packfiles::kBaravelleSpirals, "BaravelleSpirals"}}) {
        f.push_back({page.mediumPicture, Picture, window, "Image1", 0});
        f.push_back({page.smallPicture, Picture, window, "Image1", 0});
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
