/*
 * Writes the one line a later start sends and reads it back, under the same limits on both sides.
 * Writing always gives a request: what may not be sent is left out. Reading is strict and turns
 * the whole line away for one bad field. The token is added last when writing and cut off first
 * when reading, which leaves screen and zoom with one tab between them.
 */
#include "laterstart.h"

// Standard library
#include <algorithm>

namespace forms {

namespace {

constexpr std::string_view kTokenWord = "\ttoken:";

// An absent field passes, and so does an empty one; bytes above 126 fail whether char is signed or
// not.
bool sendable(const std::optional<std::string>& field, std::size_t longest = kMoveField) {
    return !field || (field->size() <= longest &&
                      std::all_of(field->begin(), field->end(), [](char c) { return c > ' ' && c < 127; }));
}

bool sendableToken(const std::optional<std::string>& token) {
    return token && !token->empty() && sendable(token, kTokenField);
}

} // namespace

std::string laterStartRequest(const std::optional<std::string>& screen,
                              const std::optional<std::string>& zoom,
                              const std::optional<std::string>& token) {
    // Screen and zoom go together or not at all: PROJ with an empty zoom sends neither.
    const bool move = (screen || zoom) && !(screen && screen->empty()) && !(zoom && zoom->empty()) &&
                      sendable(screen) && sendable(zoom);
    if (!sendableToken(token))
        return move ? "front\t" + screen.value_or("") + "\t" + zoom.value_or("") + "\n"
                    : std::string(kFrontRequest);
    return "front\t" + (move ? screen.value_or("") + "\t" + zoom.value_or("") : "\t") +
           std::string(kTokenWord) + *token + "\n";
}

std::optional<LaterStartMove> laterStartMove(std::string_view line) {
    constexpr std::string_view word = "front\t";
    if (!line.starts_with(word) || !line.ends_with('\n'))
        return std::nullopt;
    line = line.substr(word.size(), line.size() - word.size() - 1);
    std::optional<std::string> token;
    if (const std::size_t at = line.find(kTokenWord); at != std::string_view::npos) {
        token = std::string(line.substr(at + kTokenWord.size()));
        if (!sendableToken(token))
            return std::nullopt;
        line = line.substr(0, at);
    }
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return std::nullopt;
    const std::string screen(line.substr(0, tab)), zoom(line.substr(tab + 1));
    LaterStartMove m{screen.empty() ? std::nullopt : std::optional(screen),
                     zoom.empty() ? std::nullopt : std::optional(zoom), token};
    // A further tab ends up in zoom and fails here, as do two empty fields without a token.
    if ((!m.screen && !m.zoom && !m.token) || !sendable(m.screen) || !sendable(m.zoom))
        return std::nullopt;
    return m;
}

} // namespace forms
