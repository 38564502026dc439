// Reading a Windows cursor file's header: the hot spot, which the image decoders do not expose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace forms {

struct HotSpot {
    int x = 0;
    int y = 0;
};

// The hot spot of the first image of a .cur file: a 6-byte header (reserved 0, type 2, count >= 1)
// followed by 16-byte directory entries whose bytes 4 to 7 hold the hot spot as two little-endian
// 16-bit numbers (file offsets 10 and 12). Returns nothing for anything that is not such a file.
std::optional<HotSpot> readCursorHotSpot(const std::uint8_t* data, std::size_t size);

// Whether the bytes start like a cursor file (type 2); used to hand them to the icon decoder, which
// reads the same layout with type 1.
bool looksLikeCursor(const std::uint8_t* data, std::size_t size);

} // namespace forms
