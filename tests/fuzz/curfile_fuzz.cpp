// Fuzzes the cursor-file header reader with arbitrary bytes. Beyond memory errors (AddressSanitizer
// sees any read past `size`), each answer is checked against the layout read independently here:
// a 6-byte header (0, 2, count >= 1), then a 16-byte entry whose width, height and hot spot decide.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/pictures/curfile.h"

namespace {

unsigned le16(const std::uint8_t* p) {
    return unsigned(p[0]) + 256u * unsigned(p[1]);
}

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "curfile: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool cursor = size >= 6 && le16(data) == 0 && le16(data + 2) == 2 && le16(data + 4) >= 1;
    if (forms::looksLikeCursor(data, size) != cursor)
        broken("looksLikeCursor disagrees with the header");

    const auto hot = forms::readCursorHotSpot(data, size);
    bool expected = cursor && size >= 22;
    unsigned x = 0, y = 0;
    if (expected) {
        const unsigned width = data[6] ? data[6] : 256, height = data[7] ? data[7] : 256;
        x = le16(data + 10);
        y = le16(data + 12);
        expected = x < width && y < height;
    }
    if (hot.has_value() != expected)
        broken(expected ? "a valid hot spot was refused" : "a hot spot was read from a bad header");
    if (hot && (unsigned(hot->x) != x || unsigned(hot->y) != y))
        broken("the hot spot is not the one at offsets 10 and 12");

    // Every shorter prefix of a file is a file too: none may be read past its end, and none shorter
    // than header and entry has a hot spot.
    if (size > 0) {
        const std::size_t cut = size < 22 ? size - 1 : std::size_t(data[size - 1]) % 22;
        if (forms::readCursorHotSpot(data, cut))
            broken("a hot spot was read from a file shorter than its first entry");
    }
    if (forms::looksLikeCursor(nullptr, size) || forms::readCursorHotSpot(nullptr, size))
        broken("no bytes were taken for a cursor");
    return 0;
}
