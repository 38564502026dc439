#include "menu/catalogue.h"

namespace catalogue {

namespace {

// The icon paths are those of the pack's files, which differ from the titles in case and wording.
constexpr std::array<Menu, kMenuCount> kMenus{{
    {.tree = "Images\\tree0.bmp",
     .entries = {{
         {.title = "Kellendorp's Squares", .icon = "Images\\1 Kellendorp - icon.jpg"},
         {.title = "Factor Squares", .icon = "Images\\2 Factor Squares - icon.jpg"},
         {.title = "Square Legs", .icon = "Images\\3 Square Legs - icon.jpg"},
         {.title = "Tøvrin's Squares", .icon = "Images\\4 Tovrin's Squares - icon.jpg"},
         {.title = "Sunflower", .icon = "Images\\5 Sunflower - icon.jpg", .posterWindow = "Sunflower"},
     }}},
    {.tree = "Images\\tree1.bmp",
     .entries = {{
         {.title = "Pascal in Twos", .icon = "Images\\6 Pascal in Twos - icon.jpg"},
         {.title = "Whirling Squares", .icon = "Images\\7 Whirling Squares - icon.jpg"},
         {.title = "Squares as Kolams", .icon = "Images\\8 Squares as Kolams - icon.jpg"},
         {.title = "Cloned Square Turning", .icon = "Images\\9 Cloned square turning - icon.jpg"},
         {.title = "Polysquares", .icon = "Images\\10 Polysquares - icon.jpg"},
     }}},
    {.tree = "Images\\tree2.bmp",
     .entries = {{
         {.title = "Square Parts", .icon = "Images\\11 Square Parts - icon.jpg"},
         {.title = "Fractalising Squares", .icon = "Images\\12 Fractalising Squares - icon.jpg"},
         {.title = "Ostrano", .icon = "Images\\13 Ostrano - icon.jpg"},
         {.title = "Baravelle Spirals",
          .icon = "Images\\14 Baravelle - icon.jpg",
          .posterWindow = "BaravelleSpirals"},
         {.title = "Squares Getting Bigger", .icon = "Images\\15 Squares getting bigger - icon.jpg"},
     }}},
    {.tree = "Images\\tree3.bmp",
     .entries = {{
         {.title = "Squiris", .icon = "Images\\16 Squiris - icon.jpg"},
         {.title = "Malvena's Squares", .icon = "Images\\17 Malvena Squares - icon.jpg"},
         {.title = "Islamic Squares", .icon = "Images\\18 Islamic Squares - icon.jpg"},
         {.title = "Tiling Squares", .icon = "Images\\19 Tiling Squares - icon.jpg"},
         {.title = "Chomping", .icon = "Images\\20 Chomping - icon.jpg"},
     }}},
    {.tree = "Images\\tree4.bmp",
     .entries = {{
         {.title = "Growing Squares", .icon = "Images\\21 Growing Squares - icon.jpg"},
         {.title = "Overlapping Squares", .icon = "Images\\22 Overlapping Squares - icon.jpg"},
         {.title = "Not Quite", .icon = "Images\\23 Not Quite - icon.jpg"},
         {.title = "Fibbing Spiral", .icon = "Images\\24 Fibbing Spiral - icon.jpg"},
         {.title = "Translating Squares", .icon = "Images\\25 Translating Squares - icon.jpg"},
     }}},
}};

// The menu switch disables only the fourth and fifth slots before enabling a menu's posters, so a
// poster window in slots 1 to 3 would stay enabled on the next menu.
constexpr bool onlyLastTwoSlotsHavePosters() {
    for (const Menu& m : kMenus)
        for (int e = 0; e < 3; ++e)
            if (!m.entries[e].posterWindow.empty())
                return false;
    return true;
}
static_assert(onlyLastTwoSlotsHavePosters());

} // namespace

const std::array<Menu, kMenuCount>& menus() {
    return kMenus;
}

} // namespace catalogue
