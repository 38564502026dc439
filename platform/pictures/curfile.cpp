/*
 * Reads the header and the leading entries of an icon or cursor directory from bytes in memory.
 * Both cursor functions go through readIconDirectory, asking for no more entries than they need,
 * and then apply their own tests for type 2.
 */
#include "curfile.h"

namespace forms {

namespace {
std::uint16_t u16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(u16(p)) | (std::uint32_t(u16(p + 2)) << 16);
}
constexpr std::size_t kHeader = 6, kEntry = 16;
} // namespace

std::optional<IconDirectory> readIconDirectory(const std::uint8_t* data, std::size_t size, unsigned read) {
    if (!data || size < kHeader || u16(data) != 0 || (u16(data + 2) != 1 && u16(data + 2) != 2))
        return std::nullopt;
    IconDirectory d;
    d.type = u16(data + 2);
    d.count = u16(data + 4);
    // Only entries wholly inside the bytes are read, so `entries` can be shorter than `count`;
    // callers must test it before use.
    for (unsigned i = 0; i < d.count && i < read && kHeader + kEntry * (i + 1) <= size; ++i) {
        const std::uint8_t* e = data + kHeader + kEntry * i;
        d.entries.push_back({.width = e[0] ? e[0] : 256,
                             .height = e[1] ? e[1] : 256,
                             .hotSpot = {u16(e + 4), u16(e + 6)},
                             .size = u32(e + 8),
                             .offset = u32(e + 12)});
    }
    return d;
}

bool looksLikeCursor(const std::uint8_t* data, std::size_t size) {
    // Zero entries are asked for: the header alone decides.
    const auto d = readIconDirectory(data, size, 0);
    return d && d->type == 2 && d->count >= 1;
}

std::optional<HotSpot> readCursorHotSpot(const std::uint8_t* data, std::size_t size) {
    const auto d = readIconDirectory(data, size, 1);
    if (!d || d->type != 2 || d->entries.empty())
        return std::nullopt;
    const IconDirectoryEntry& first = d->entries.front();
    // Positions count from 0, so a width of 32 allows 0 to 31.
    if (first.hotSpot.x >= first.width || first.hotSpot.y >= first.height)
        return std::nullopt;
    return first.hotSpot;
}

} // namespace forms
