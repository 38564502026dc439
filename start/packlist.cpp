/*
 * Builds the list of pack files once, from the path constants and the menu catalogue, and hands
 * out the same list on every call. The pack's check walks only this list, so a file left out of it
 * goes unchecked.
 */
#include "start/packlist.h"

#include "app/packfiles.h"
#include "menu/catalogue.h"

namespace packlist {

namespace {

std::vector<File> all() {
    using enum Kind;
    std::vector<File> f = {
        {packfiles::kOpening, Picture, "Titlefrm"},
        {packfiles::kPublisherLogo, Picture, "intro0"},
        {packfiles::kPartnerLogo, Picture, "intro0"},
        {packfiles::kInstitutionLogo, Picture, "intro0"},
        {packfiles::kMenuPlate, Picture, "intro0"},
        {packfiles::kBookIcon, Picture, "intro0"},
        {packfiles::kHandCursor, Cursor, "intro0"},
        {packfiles::kPrinterIcon, Picture, "Sunflower"},
        {packfiles::kIntroductoryNotes, Document},
        {packfiles::kFrameworkReferences, Document},
    };
    // Two passes over the menus, so that every menu's tree comes before the first icon in the
    // list's order.
    for (const catalogue::Menu& menu : catalogue::menus())
        f.push_back({menu.tree, Picture, "intro0"});
    for (const catalogue::Menu& menu : catalogue::menus())
        for (const catalogue::Entry& entry : menu.entries)
            f.push_back({entry.icon, Picture, "intro0"});
    // Each poster page adds five files: two pictures bound to its window, and three files without
    // a window because the desktop opens them.
    for (const auto& [page, window] : {std::pair{packfiles::kSunflower, "Sunflower"},
                                       std::pair{packfiles::kBaravelleSpirals, "BaravelleSpirals"}}) {
        f.push_back({page.mediumPicture, Picture, window});
        f.push_back({page.smallPicture, Picture, window});
        f.push_back({page.pdf, Pdf});
        f.push_back({page.teachersNotes, Document});
        f.push_back({page.questionsDocument, Document});
    }
    return f;
}

} // namespace

const std::vector<File>& files() {
    // Built on the first call and kept until the program ends. The entries hold views of their
    // paths, so the texts behind them must live as long.
    static const std::vector<File> list = all();
    return list;
}

} // namespace packlist
