// The pack's 25 posters in five menus of five entries: each menu's tree picture, and each entry's
// title, icon and poster window. The main menu shows one menu at a time; other code (benchmarks,
// model-based tests) reads the same table.
#pragma once

#include <array>
#include <string_view>

namespace catalogue {

constexpr int kMenuCount = 5;
constexpr int kEntriesPerMenu = 5;

struct Entry {
    std::string_view title;
    std::string_view icon;            // picture path, relative to the working directory
    std::string_view posterWindow;    // the window that shows the poster; "" where this build has none
    std::string_view iconDescription; // what the icon shows, for a pupil who cannot see it
};

struct Menu {
    std::string_view tree; // picture path of the tree drawn behind the menu
    std::string_view treeDescription;
    std::array<Entry, kEntriesPerMenu> entries;
};

// Menu m (1 to 5) is menus()[m - 1]; entry e (1 to 5) of it is .entries[e - 1].
const std::array<Menu, kMenuCount>& menus();

} // namespace catalogue
