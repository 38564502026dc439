/*
 * Takes the hot spot from a cursor's raw bytes, testing the size before reading, so null or short
 * input is refused.
 */
#include "curfile.h"

namespace forms {

namespace {
// Low byte first on any machine: 0x2C, 0x01 gives 300.
std::uint16_t u16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
} // namespace

bool looksLikeCursor(const std::uint8_t* data, std::size_t size) {
    return data && size >= 6 && u16(data) == 0 && u16(data + 2) == 2 && u16(data + 4) >= 1;
}

std::optional<HotSpot> readCursorHotSpot(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 6, kEntry = 16;
    if (!looksLikeCursor(data, size) || size < kHeader + kEntry)
        return std::nullopt;
    const std::uint8_t* entry = data + kHeader;
    // Width and height of 0 stand for 256 pixels.
    const int width = entry[0] ? entry[0] : 256;
    const int height = entry[1] ? entry[1] : 256;
    const HotSpot hot{u16(entry + 4), u16(entry + 6)};
    // Positions count from 0: a 32-pixel width allows x up to 31.
    if (hot.x >= width || hot.y >= height)
        return std::nullopt;
    return hot;
}

} // namespace forms
