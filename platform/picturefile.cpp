/*
 * Checks the raw bytes of BMP, JPEG, GIF, icon and cursor files against the structure they claim,
 * without decoding a pixel. The three `Problem` functions return an empty string for bytes that
 * pass, else the end of a sentence for the user. Icons and cursors take two steps: chooseIconEntry
 * validates the directory and picks one image, then singleImageIconFile copies that image into a
 * small icon file of its own. The second step relies on the offsets found by the first, so it may
 * run only on the same bytes and when the entry's `problem` is empty. Nothing is kept between
 * calls.
 */
#include "picturefile.h"

#include <algorithm>
#include <cstring>

namespace forms::picturefile {

namespace {

// Little-endian, as BMP, GIF and icon files store numbers. None of these readers checks the
// length: the caller must have proved that the bytes from `at` on exist.
std::uint32_t u16(Bytes b, std::size_t at) {
    return std::uint32_t(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32(Bytes b, std::size_t at) {
    // Each byte is widened before it is shifted, as a top byte of 0x80 or more moved up 24 bits
    // would not fit a signed int.
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}
// The same bits read as signed: FE FF FF FF gives -2, which a BMP uses for a height of 2 stored
// from the top down.
std::int32_t i32(Bytes b, std::size_t at) {
    return std::int32_t(u32(b, at));
}
// Most significant byte first, the order of PNG chunk lengths and sizes.
std::uint32_t be32(Bytes b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           std::uint32_t(b[at + 3]);
}

std::string n(std::uint64_t v) {
    return std::to_string(v);
}

// The file is shorter than its own structure says.
std::string endsAt(std::size_t size, std::uint64_t needed) {
    return "the data ends at byte " + n(size) + " of " + n(needed);
}

// Bytes of one row of pixels, padded to four bytes as BMP and icon images store them.
std::uint64_t rowBytes(std::uint64_t width, std::uint64_t bits) {
    // Rounds the bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16
    // bytes.
    return (width * bits + 31) / 32 * 4;
}

std::string claims(long width, long height) {
    return "it claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// An RLE-compressed BMP's pixel data, from `at`: each code whole, up to the end-of-picture code.
std::string rleProblem(Bytes b, std::size_t at, bool fourBits) {
    // A skip below may carry `at` past the end. The loop then stops, and the data counts as cut
    // short because no end code was met.
    while (at + 2 <= b.size()) {
        const unsigned count = b[at], value = b[at + 1];
        at += 2;
        if (count > 0)
            continue; // a run of one colour
        if (value == 1)
            return {}; // end of picture
        if (value == 0)
            continue; // end of line
        if (value == 2) {
            at += 2; // a move: two bytes
            continue;
        }
        // A run of `value` literal pixels, padded to two bytes.
        std::size_t bytes = fourBits ? (value + 1) / 2 : value;
        // For 5 literal pixels, 8-bit data takes 5 bytes and a pad, 6 in all; 4-bit data takes 3
        // bytes and a pad, 4 in all.
        bytes += bytes & 1;
        at += bytes;
    }
    return "the data ends at byte " + n(b.size()) + ", before the compressed picture's end code";
}

} // namespace

bool fitsPixelBound(long width, long height) {
    // The sides are tested before the product, so the multiplication only ever sees positive sides
    // within kMaxSide.
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

std::string bmpProblem(Bytes b) {
    constexpr std::size_t kFileHeader = 14;
    // The 4 bytes after the file header hold the length of the information header, which decides
    // where the size fields lie.
    if (b.size() < kFileHeader + 4)
        return endsAt(b.size(), kFileHeader + 4);
    if (b[0] != 'B' || b[1] != 'M')
        return "it does not start as a BMP picture does";
    const std::uint64_t offset = u32(b, 10);
    const std::uint64_t infoSize = u32(b, 14);
    if (infoSize != 12 && infoSize < 40)
        return "its header is of an unknown kind (" + n(infoSize) + " bytes)";
    // This must come before the fields are read: it guarantees 26 bytes for the short header and
    // at least 54 for the others, beyond the last field used in either case.
    if (kFileHeader + infoSize > b.size())
        return endsAt(b.size(), kFileHeader + infoSize);
    long width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0;
    // The 12-byte header has 16-bit unsigned sides and no compression field, so `compression`
    // stays 0 and its pixels are checked as plain rows.
    if (infoSize == 12) {
        width = long(u16(b, 18));
        height = long(u16(b, 20));
        bits = u16(b, 24);
    } else {
        width = i32(b, 18);
        height = i32(b, 22); // negative: stored from the top row down
        bits = u16(b, 28);
        compression = u32(b, 30);
    }
    // The sign gives only the row order; the bound and the data length need the count of rows.
    const long rows = height < 0 ? -height : height;
    if (!fitsPixelBound(width, rows))
        return claims(width, height) + ", more than a picture here can be";
    if (offset < kFileHeader + infoSize)
        return "its pixel data starts at byte " + n(offset) + ", inside its header";
    if (offset >= b.size())
        return "its pixel data starts at byte " + n(offset) + ", beyond the end of the file (" + n(b.size()) +
               " bytes)";
    switch (compression) {
    case 0: // plain rows
    case 3: // rows with colour masks
    case 6: {
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return "it has " + n(bits) + " bits per pixel";
        // With pixels from byte 54, a 5 x 2 picture of 24 bits needs 54 + 16 * 2 = 86 bytes. Bytes
        // after that are allowed.
        const std::uint64_t end = offset + rowBytes(std::uint64_t(width), bits) * std::uint64_t(rows);
        if (end > b.size())
            return endsAt(b.size(), end);
        return {};
    }
    case 1:
        return rleProblem(b, std::size_t(offset), false);
    case 2:
        return rleProblem(b, std::size_t(offset), true);
    default:
        return "its pixels are compressed in a way this program does not read (" + n(compression) + ")";
    }
}

// Walks the file from marker to marker, stepping over each segment by its length, and accepts it
// once an end marker follows at least one scan. What lies after that marker is not looked at.
std::string jpegProblem(Bytes b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return "it does not start as a JPEG picture does";
    std::size_t at = 2;
    bool scanned = false; // compressed data seen: only the end marker may close the picture
    while (at < b.size()) {
        if (b[at] != 0xFF)
            return "its data is corrupt at byte " + n(at) + " (no marker where one must be)";
        while (at < b.size() && b[at] == 0xFF)
            ++at; // fill bytes
        if (at >= b.size())
            break;
        const unsigned marker = b[at++];
        if (marker == 0xD9)
            return scanned ? std::string() : "it ends before any picture data";
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // markers without a length
        if (at + 2 > b.size())
            break;
        // The length counts its own two bytes: 00 10 means 16, these two and 14 more. Adding it to
        // `at` therefore lands on the next marker, and a value under 2 cannot be right.
        const std::size_t length = (std::size_t(b[at]) << 8) | b[at + 1];
        if (length < 2)
            return "its data is corrupt at byte " + n(at) + " (a segment of length " + n(length) + ")";
        if (at + length > b.size())
            return endsAt(b.size(), at + length);
        at += length;
        if (marker != 0xDA)
            continue;
        // Compressed data up to the next marker: 0xFF is followed by 0 (a data byte) or a restart code.
        scanned = true;
        for (;;) {
            // `at` is at most the size here, so the count left cannot wrap below zero. At the very
            // end it is 0 and the search finds nothing.
            const auto* p = static_cast<const std::uint8_t*>(std::memchr(b.data() + at, 0xFF, b.size() - at));
            if (!p) {
                at = b.size();
                break;
            }
            at = std::size_t(p - b.data());
            // A lone 0xFF as the last byte has no code after it, so the file ends inside its scan.
            if (at + 1 >= b.size()) {
                at = b.size();
                break;
            }
            const unsigned next = b[at + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                // After a second 0xFF only one byte is skipped, since that second one may begin
                // the marker: in FF FF D9 the next turn sees FF D9 and stops.
                at += next == 0xFF ? 1 : 2;
                continue;
            }
            break; // a marker: the walk goes on from it
        }
    }
    return "the data ends at byte " + n(b.size()) + ", before the picture's end marker";
}

// Follows the blocks from the header to the trailer. `at` may be moved past the end by a length or
// a table size; each loop and read tests it again first, and such a file is reported as cut short.
std::string gifProblem(Bytes b) {
    constexpr std::size_t kHeader = 13;
    if (b.size() < 6 || std::memcmp(b.data(), "GIF8", 4) != 0 || (b[4] != '7' && b[4] != '9') || b[5] != 'a')
        return "it does not start as a GIF picture does";
    if (b.size() < kHeader)
        return endsAt(b.size(), kHeader);
    if (!fitsPixelBound(long(u16(b, 6)), long(u16(b, 8))))
        return claims(long(u16(b, 6)), long(u16(b, 8))) + ", more than a picture here can be";
    std::uint64_t at = kHeader;
    // The low three bits give the table's size: 7 means 256 colours, 3 << 8 = 768 bytes.
    if (b[10] & 0x80)
        at += 3u << ((b[10] & 7) + 1); // the global colour table
    // Sub-blocks, each a length byte and that many bytes, up to a length of 0.
    auto skipBlocks = [&]() {
        while (at < b.size()) {
            const unsigned length = b[at++];
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    bool image = false;
    while (at < b.size()) {
        const unsigned kind = b[at++];
        if (kind == 0x3B)
            return image ? std::string() : "it ends before any picture";
        if (kind == 0x21) { // an extension: its label, then sub-blocks
            ++at;
            if (!skipBlocks())
                break;
        } else if (kind == 0x2C) { // an image: its descriptor, colour table, code size, data
            if (at + 9 > b.size())
                break;
            const unsigned flags = b[at + 8];
            at += 9;
            if (flags & 0x80)
                at += 3u << ((flags & 7) + 1);
            ++at; // the minimum code size
            if (!skipBlocks())
                break;
            image = true;
        } else {
            // `at` has already moved past the block's kind, so the byte to name is the one before.
            return "its data is corrupt at byte " + n(at - 1);
        }
    }
    return "the data ends at byte " + n(b.size()) + ", before the picture's trailer";
}

// Checks every directory entry, not just the one chosen, so one entry outside the file refuses the
// whole file. A caller must test `problem` before using the other fields.
IconEntry chooseIconEntry(Bytes b, bool cursor) {
    constexpr std::size_t kHeader = 6, kEntry = 16;
    IconEntry e;
    const unsigned type = cursor ? 2 : 1;
    if (b.size() < kHeader || u16(b, 0) != 0 || u16(b, 2) != type) {
        e.problem = cursor ? "it is not a cursor file" : "it is not an icon file";
        return e;
    }
    const unsigned count = u16(b, 4);
    if (count == 0 || count > unsigned(kMaxIconEntries)) {
        e.problem = "its directory lists " + n(count) + " images (an icon file holds 1 to " +
                    n(kMaxIconEntries) + ")";
        return e;
    }
    const std::size_t directoryEnd = kHeader + kEntry * count;
    // From here on every entry can be read without a further length check.
    if (directoryEnd > b.size()) {
        e.problem = endsAt(b.size(), directoryEnd);
        return e;
    }
    std::size_t chosen = 0;
    long chosenArea = -1;
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t d = kHeader + kEntry * i;
        const std::uint64_t size = u32(b, d + 8), offset = u32(b, d + 12);
        // The sum is made in 64 bits, so an offset near the 32-bit limit cannot wrap round and
        // seem to lie inside the file.
        if (offset < directoryEnd || size == 0 || offset + size > b.size()) {
            e.problem = "image " + n(i + 1) + " of " + n(count) + " lies at bytes " + n(offset) + " to " +
                        n(offset + size) + ", outside the file's images (bytes " + n(directoryEnd) + " to " +
                        n(b.size()) + ")";
            return e;
        }
        // Width and height of 0 stand for 256.
        const long area = long(b[d] ? b[d] : 256) * long(b[d + 1] ? b[d + 1] : 256);
        // Starting from -1, the first entry is taken whatever its size; later ones must be
        // strictly larger, so the earlier of two equals stays. A cursor keeps its first image, the
        // one its hot spot is read from.
        if (area > chosenArea && (!cursor || i == 0)) {
            chosen = d;
            chosenArea = area;
        }
    }
    e.directory = chosen;
    e.offset = u32(b, chosen + 12);
    e.size = u32(b, chosen + 8);
    const Bytes image = b.subspan(e.offset, e.size);
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (image.size() >= 8 && std::memcmp(image.data(), kPng, 8) == 0) {
        // A PNG image: its chunks, each whole, up to the end chunk.
        std::uint64_t at = 8;
        bool ended = false;
        // A chunk is 12 bytes (length, type, checksum) and its data. A header chunk of 13 data
        // bytes at byte 8 puts the next at 8 + 25 = 33.
        while (!ended && at + 12 <= image.size()) {
            const std::uint64_t length = be32(image, std::size_t(at));
            if (std::memcmp(image.data() + at + 4, "IHDR", 4) == 0 && length >= 8 &&
                at + 16 <= image.size()) {
                // Capped before it is narrowed, so that a huge value stays a large positive int
                // and fails the side limit below.
                e.width = int(std::min<std::uint32_t>(be32(image, std::size_t(at + 8)), 1u << 30));
                e.height = int(std::min<std::uint32_t>(be32(image, std::size_t(at + 12)), 1u << 30));
            }
            ended = std::memcmp(image.data() + at + 4, "IEND", 4) == 0;
            at += 12 + length;
        }
        // The end chunk's own length can still carry `at` past the image, so finding its name is
        // not enough.
        if (!ended || at > image.size()) {
            e.problem = "its image ends at byte " + n(image.size()) + " of its entry, before the PNG's end";
            return e;
        }
    } else {
        // A device-independent bitmap: colours, then the image and its transparency mask at twice the height.
        if (image.size() < 40 || u32(image, 0) < 40 || u32(image, 0) > image.size()) {
            e.problem = "its image header does not fit its entry (" + n(image.size()) + " bytes)";
            return e;
        }
        const long width = i32(image, 4), doubled = i32(image, 8);
        const std::uint32_t bits = u16(image, 14), used = u32(image, 32);
        // Negative sides become -1 and huge ones 2^30, so both fit an int and are refused next;
        // the message shows the uncapped numbers.
        e.width = int(std::max(-1L, std::min(width, 1L << 30)));
        e.height = int(std::max(-1L, std::min(doubled / 2, 1L << 30)));
        if (e.width <= 0 || e.height <= 0 || e.width > kMaxIconSide || e.height > kMaxIconSide) {
            e.problem = claims(width, doubled / 2) + ", more than an icon holds (" + n(kMaxIconSide) + " x " +
                        n(kMaxIconSide) + ")";
            return e;
        }
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
            e.problem = "its image has " + n(bits) + " bits per pixel";
            return e;
        }
        // Up to 8 bits a colour table comes first: a stored count of 0 means the full table, 16
        // colours for 4 bits, and a larger count is cut to that.
        const std::uint64_t colours =
            bits <= 8 ? (used ? std::min<std::uint64_t>(used, 1u << bits) : 1u << bits) : 0;
        // A 32 x 32 image of 4 bits with a 40-byte header needs 40 + 64 for colours, 16 * 32 for
        // pixels and 4 * 32 for the mask: 744 bytes.
        const std::uint64_t needed = u32(image, 0) + colours * 4 +
                                     rowBytes(std::uint64_t(e.width), bits) * std::uint64_t(e.height) +
                                     rowBytes(std::uint64_t(e.width), 1) * std::uint64_t(e.height);
        if (needed > image.size()) {
            e.problem =
                "its image's data ends at byte " + n(e.offset + image.size()) + " of " + n(e.offset + needed);
            return e;
        }
    }
    // A PNG's sides have had no limit applied until here; a bitmap's passed the same test above.
    if (e.width <= 0 || e.height <= 0 || e.width > kMaxIconSide || e.height > kMaxIconSide)
        e.problem = claims(e.width, e.height) + ", more than an icon holds (" + n(kMaxIconSide) + " x " +
                    n(kMaxIconSide) + ")";
    return e;
}

std::string singleImageIconFile(Bytes b, const IconEntry& entry) {
    // A 6-byte header and one 16-byte entry. The zero fill also supplies the reserved field and
    // the high bytes of the numbers set below.
    std::string out(22, '\0');
    out[2] = 1; // the icon decoder reads cursors too when they say they are icons
    out[4] = 1;
    // The chosen directory entry, its image moved to just after it.
    std::memcpy(out.data() + 6, b.data() + entry.directory, 12);
    // The entry's last field, the image's offset at 6 + 12, was not copied: the image now starts
    // at byte 22.
    out[18] = 22;
    out.append(reinterpret_cast<const char*>(b.data() + entry.offset), entry.size);
    return out;
}

} // namespace forms::picturefile
