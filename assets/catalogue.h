// The 25 posters of the pack as the main menu lists them, with what each picture shows and the
// numeracy topics it supports (the references document is built from the latter). The titles and
// icons are the main menu's own (menu/catalogue.h); the pictures' descriptions and the topics are
// the generator's.
#pragma once

#include <array>
#include <string_view>

#include "menu/catalogue.h"

namespace packgen {

inline constexpr int kMenuCount = catalogue::kMenuCount;
inline constexpr int kPosterCount = catalogue::kMenuCount * catalogue::kEntriesPerMenu;

struct Poster {
    int number;                // 1 to 25; menu (number - 1) / 5 + 1
    std::string_view title;    // UTF-8, as the menu shows it
    std::string_view iconFile; // under Images/
    std::string_view picture;  // what the picture shows
    std::string_view topics;   // numeracy topics, separated by "; "
};

// The menu's entries joined with their notes, in poster number order.
const std::array<Poster, kPosterCount>& posters();

inline const Poster& poster(int number) {
    return posters()[std::size_t(number - 1)];
}

} // namespace packgen
