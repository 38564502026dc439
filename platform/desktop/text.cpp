// Text from outside the program as a terminal or a box shows it (forms.h): needed before any window,
// by the command line's own messages.
#include "platform/forms.h"

namespace forms {

std::string escapedControls(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto hex = [&](unsigned v) {
            out += "\\x";
            out += kDigits[v >> 4];
            out += kDigits[v & 15];
        };
        if ((c < 0x20 && c != '\n') || c == 0x7f) {
            hex(c);
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // A C1 control in UTF-8: a terminal obeys some (0x9b starts a command as ESC [ does).
            out += "\\u00";
            out += kDigits[static_cast<unsigned char>(text[i + 1]) >> 4];
            out += kDigits[static_cast<unsigned char>(text[i + 1]) & 15];
            ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

} // namespace forms
