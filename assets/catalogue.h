// The 25 posters of the pack as the main menu lists them, with what each picture shows and the
// numeracy topics it supports (the references document is built from the latter).
#pragma once

#include <array>
#include <string_view>

namespace packgen {

struct Poster {
    int number;                // 1 to 25; menu (number - 1) / 5 + 1
    std::string_view title;    // UTF-8, as the menu shows it
    std::string_view iconFile; // under Images/
    std::string_view picture;  // what the picture shows
    std::string_view topics;   // numeracy topics, separated by "; "
};

inline constexpr int kPosterCount = 25;
inline constexpr int kMenuCount = 5;

extern const std::array<Poster, kPosterCount> kPosters;

inline const Poster& poster(int number) {
    return kPosters[std::size_t(number - 1)];
}

} // namespace packgen
