#include "laterstart.h"

// Standard library
#include <algorithm>

namespace forms {

namespace {

bool sendable(const std::optional<std::string>& field) {
    return !field || (field->size() <= kMoveField &&
                      std::all_of(field->begin(), field->end(), [](char c) { return c > ' ' && c < 127; }));
}

} // namespace

std::string laterStartRequest(const std::optional<std::string>& screen,
                              const std::optional<std::string>& zoom) {
    if ((!screen && !zoom) || (screen && screen->empty()) || (zoom && zoom->empty()) || !sendable(screen) ||
        !sendable(zoom))
        return std::string(kFrontRequest);
    return "front\t" + screen.value_or("") + "\t" + zoom.value_or("") + "\n";
}

std::optional<LaterStartMove> laterStartMove(std::string_view line) {
    constexpr std::string_view word = "front\t";
    if (!line.starts_with(word) || !line.ends_with('\n'))
        return std::nullopt;
    line = line.substr(word.size(), line.size() - word.size() - 1);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return std::nullopt;
    const std::string screen(line.substr(0, tab)), zoom(line.substr(tab + 1));
    LaterStartMove m{screen.empty() ? std::nullopt : std::optional(screen),
                     zoom.empty() ? std::nullopt : std::optional(zoom)};
    if ((!m.screen && !m.zoom) || !sendable(m.screen) || !sendable(m.zoom))
        return std::nullopt;
    return m;
}

} // namespace forms
