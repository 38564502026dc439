// Every file the viewer can ever read, from the constants the windows read them by. The pack's
// check reads each of them, the fault tests spoil each, and the asset generator writes each.
// Standard library only.
#pragma once

#include <string_view>
#include <vector>

namespace packlist {

enum class Kind {
    Picture,  // decoded as a window shows it (JPEG, GIF, BMP, ICO)
    Cursor,   // a .cur file with its hot spot
    Document, // handed to the desktop: a teacher's document
    Pdf,      // handed to the desktop: a printable poster
};

struct File {
    std::string_view path; // relative to the pack's folder, with backslashes
    Kind kind;
    std::string_view window = {}; // a picture's: the window that shows it (its size bounds the picture's)
};

// In the order the windows first read them: the title window, the main menu, the poster pages.
const std::vector<File>& files();

} // namespace packlist
