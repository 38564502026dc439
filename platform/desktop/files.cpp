// What files are the same on every platform; each platform's own in files_PLATFORM.cpp.
#include "files.h"

namespace forms::files {

std::string twinName(std::string_view path) {
    const std::size_t dot = path.rfind('.'), folder = path.find_last_of("/\\");
    if (dot == std::string_view::npos || (folder != std::string_view::npos && dot < folder))
        return std::string(path) + "@2x";
    return std::string(path.substr(0, dot)) + "@2x" + std::string(path.substr(dot));
}

} // namespace forms::files
