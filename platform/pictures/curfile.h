// The directory of an icon or cursor file: the one reader of it, for the hot spot (which the image
// decoders do not expose) and for the choice of the image to decode (picturefile.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace forms {

struct HotSpot {
    int x = 0;
    int y = 0;
};

// One 16-byte entry: the size it claims (0 stands for 256), the hot spot (a cursor's bytes 4 to 7)
// and where its image lies in the file.
struct IconDirectoryEntry {
    int width = 0;
    int height = 0;
    HotSpot hotSpot;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// A 6-byte header (reserved 0, type 1 for an icon or 2 for a cursor, count) and `count` entries.
// Nothing for bytes that do not start so.
struct IconDirectory {
    unsigned type = 0;
    unsigned count = 0;                      // as the header says
    std::vector<IconDirectoryEntry> entries; // the first `count` that lie in the bytes, at most `read`
};
std::optional<IconDirectory> readIconDirectory(const std::uint8_t* data, std::size_t size, unsigned read);

// The hot spot of the first image of a .cur file, where it lies inside the size its directory entry
// claims (file offsets 10 and 12). Returns nothing for anything that is not such a file.
std::optional<HotSpot> readCursorHotSpot(const std::uint8_t* data, std::size_t size);

// Whether the bytes start like a cursor file (type 2); used to hand them to the icon decoder, which
// reads the same layout with type 1.
bool looksLikeCursor(const std::uint8_t* data, std::size_t size);

} // namespace forms
