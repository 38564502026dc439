/*
 * Walks the raw bytes of BMP, JPEG, GIF, icon and cursor files and puts into words the first thing
 * that keeps a picture from being whole; an empty string means no problem was found. The checks go
 * from header to size to tables to pixel data, so later steps rely on ranges tested earlier. For
 * icons, chooseIconEntry picks one image and records where it lies, and singleImageIconFile then
 * builds a one-image file from that record and the same bytes. JpegMetadataSkipper works apart
 * from the checks: it keeps its place between calls and cuts metadata out of a buffer while that
 * is being filled.
 */
#include "picturefile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "curfile.h"

namespace forms::picturefile {

namespace {

// None of these readers tests the length of `b`: the caller must have compared b.size() with the
// end of the field first. They put numbers together byte by byte, so neither alignment nor the
// machine's byte order matters.
std::uint32_t u16(Bytes b, std::size_t at) {
    return std::uint32_t(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32(Bytes b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}
std::int32_t i32(Bytes b, std::size_t at) {
    return std::int32_t(u32(b, at));
}
// Highest byte first, as PNG stores its chunk lengths and sizes; the other readers here take the
// lowest byte first.
std::uint32_t be32(Bytes b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           std::uint32_t(b[at + 3]);
}

std::string n(std::uint64_t v) {
    return std::to_string(v);
}

std::string hex(std::uint32_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s;
    // The body runs once before the test, so 0 gives "0" rather than an empty string. Digits come
    // out lowest first, hence the insertion at the front.
    do {
        s.insert(s.begin(), kDigits[v & 15]);
        v >>= 4;
    } while (v);
    return s;
}

// The file is shorter than its own structure says.
std::string endsAt(std::size_t size, std::uint64_t needed) {
    return "the data ends at byte " + n(size) + " of " + n(needed);
}

// Bytes of one row of pixels, padded to four bytes as BMP and icon images store them.
std::uint64_t rowBytes(std::uint64_t width, std::uint64_t bits) {
    // Rounds up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 units,
    // so 12 bytes for 9 bytes of colour. 64-bit arithmetic keeps the product from wrapping.
    return (width * bits + 31) / 32 * 4;
}

std::string claims(long width, long height) {
    return "it claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// The pixels a BMP's RLE codes (from `at`) write: every pixel of every row, each once, none past its
// row, each index inside the palette of `colours`.
std::string rleProblem(Bytes b, std::size_t at, bool fourBits, long width, long rows, std::uint64_t colours) {
    // x is the number of pixels written so far in row y. Pixel codes advance x alone; only an
    // end-of-line code moves on to the next row, so a full row without one cannot spill into the
    // row above it.
    long x = 0, y = 0; // rows from the bottom
    const auto indexProblem = [&](unsigned index) {
        return index < colours ? std::string()
                               : "pixel " + n(std::uint64_t(x)) + " of row " + n(std::uint64_t(y + 1)) +
                                     " is colour " + n(index) + " of a palette of " + n(colours);
    };
    const auto unwritten = [&]() {
        return "its compressed rows leave pixels unwritten (row " + n(std::uint64_t(y + 1)) + " of " +
               n(std::uint64_t(rows)) + " ends after " + n(std::uint64_t(x)) + " of " +
               n(std::uint64_t(width)) + " pixels)";
    };
    const auto pastRow = [&](unsigned count) {
        return "its compressed row " + n(std::uint64_t(y + 1)) + " runs past the row's end (" +
               n(std::uint64_t(x) + count) + " of " + n(std::uint64_t(width)) + " pixels)";
    };
    // Codes come in byte pairs. Running out of them, or out of literal bytes further down, leaves
    // the loop for the message after it, since a proper stream returns from its end code.
    while (at + 2 <= b.size()) {
        const unsigned count = b[at], value = b[at + 1];
        at += 2;
        // A count above 0 is a run. With a count of 0 the second byte decides: 0 ends the line, 1
        // ends the picture, 2 moves, and 3 or more is the number of literal pixels that follow.
        if (count > 0 || value > 2) {
            // y reaches `rows` when the last row was closed by an end of line; after that only the
            // end of the picture may come.
            if (y >= rows)
                return "its compressed data goes on past the picture's " + n(std::uint64_t(rows)) + " rows";
            const unsigned pixels = count > 0 ? count : value;
            if (x + long(pixels) > width)
                return pastRow(pixels);
            if (count > 0) { // a run: one colour, or two alternating in four bits
                // A four-bit run alternates between the high and the low half of its byte, and a
                // run of one pixel uses just the high half, so an index in the unused low half is
                // not held against it.
                for (unsigned i = 0; i < (fourBits ? std::min(pixels, 2u) : 1u); ++i)
                    if (auto p = indexProblem(fourBits ? (i == 0 ? value >> 4 : value & 15) : value);
                        !p.empty())
                        return p;
                x += pixels;
                continue;
            }
            // Literal pixels, padded to two bytes.
            std::size_t bytes = fourBits ? (pixels + 1) / 2 : pixels;
            if (at + bytes > b.size())
                break;
            for (unsigned i = 0; i < pixels; ++i, ++x) {
                // In four bits the even pixels sit in the high half of a byte and the odd ones in
                // the low half. x advances along with i so that a bad index is reported at its own
                // pixel.
                const unsigned v = fourBits ? (i % 2 ? b[at + i / 2] & 15 : b[at + i / 2] >> 4) : b[at + i];
                if (auto p = indexProblem(v); !p.empty())
                    return p;
            }
            // Five literal pixels of four bits take 3 bytes and one of padding, so `at` moves by
            // 4; four pixels take 2 bytes and no padding.
            at += bytes + (bytes & 1);
            continue;
        }
        if (value == 2) // a move leaves the pixels it passes as they were: never written
            return "its compressed data skips pixels, which are then never written (row " +
                   n(std::uint64_t(y + 1)) + ")";
        if (value == 0) { // end of line
            if (y >= rows)
                return "its compressed data goes on past the picture's " + n(std::uint64_t(rows)) + " rows";
            // The row must be full before it is closed: a short row would leave the pixels on its
            // right unwritten.
            if (x != width)
                return unwritten();
            x = 0;
            ++y;
            continue;
        }
        // End of picture: after the last row, ended or not.
        if ((y == rows - 1 && x == width) || (y == rows && x == 0))
            return {};
        // The accepted endings are the last row just filled, or that row already closed by an end
        // of line. An end code anywhere else leaves rows missing.
        return unwritten();
    }
    return "the data ends at byte " + n(b.size()) + ", before the compressed picture's end code";
}

// A palette picture's plain rows: each pixel's index inside the palette.
std::string indexedRowsProblem(Bytes b, std::size_t at, long width, long rows, unsigned bits,
                               std::uint64_t colours) {
    // With a full palette, such as 16 colours at 4 bits, no index can lie outside, so the walk
    // over the pixels is skipped.
    if (colours >= (1u << bits))
        return {};
    // The caller must have made sure that all rows lie inside `b`, because the loops below read
    // without a check. `bits` must be 1, 4 or 8, so that no pixel straddles two bytes.
    const std::uint64_t stride = rowBytes(std::uint64_t(width), bits);
    for (long y = 0; y < rows; ++y) {
        const std::uint8_t* row = b.data() + at + stride * std::uint64_t(y);
        for (long x = 0; x < width; ++x) {
            const unsigned bit = unsigned(x) * bits;
            // The leftmost pixel is in the highest bits. At 1 bit, pixel 10 is bit 10: byte 1,
            // shifted right by 8 - 1 - 2 = 5. At 4 bits, pixel 1 is in byte 0 with a shift of 0,
            // its low half.
            const unsigned v = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            if (v >= colours)
                return "pixel " + n(std::uint64_t(x + 1)) + " of row " + n(std::uint64_t(y + 1)) +
                       " is colour " + n(v) + " of a palette of " + n(colours);
        }
    }
    return {};
}

// A palette's size as the header gives it: `used` colours, or all that `bits` can index where 0.
std::string paletteProblem(std::uint64_t used, unsigned bits) {
    // Callers pass `bits` of 8 or less, which keeps the shift in range. A count equal to the limit
    // passes: 256 at 8 bits.
    if (used > (1u << bits))
        return "the palette claims " + n(used) + " colours, more than " + n(bits) + "-bit pixels can use (" +
               n(1u << bits) + ")";
    return {};
}

// A BMP's colour masks (red, green, blue, then alpha where the header has it) from `at`: each of
// red, green and blue a run of set bits inside the pixel, alpha none or such a run, no two sharing a
// bit. A decoder takes any mask and draws nonsense (no bits: black) from one that is not.
std::string masksProblem(Bytes b, std::size_t at, bool alpha, unsigned bits) {
    static constexpr const char* kNames[4] = {"red", "green", "blue", "alpha"};
    // Every bit a pixel has: 0xFFFF for 16 bits. The 32-bit case is written out, and the shift is
    // done in 64 bits.
    const std::uint64_t inPixel = bits >= 32 ? 0xFFFFFFFFull : (1ull << bits) - 1;
    if (at + (alpha ? 16 : 12) > b.size())
        return endsAt(b.size(), at + (alpha ? 16 : 12));
    // The bits taken by the masks accepted so far, against which the next one is compared.
    std::uint32_t seen = 0;
    for (int i = 0; i < (alpha ? 4 : 3); ++i) {
        const std::uint32_t mask = u32(b, at + 4 * std::size_t(i));
        if (mask == 0) {
            // Index 3 is alpha, which a picture may do without; an empty red, green or blue mask
            // is refused.
            if (i == 3)
                continue;
            return "its " + std::string(kNames[i]) + " colour mask is empty";
        }
        const std::uint32_t low = mask & (~mask + 1); // its lowest set bit
        // Adding the lowest bit to an unbroken run carries past its top and leaves nothing in
        // common with the mask: 0x07E0 + 0x0020 = 0x0800. With a gap something remains: 0x0500 +
        // 0x0100 = 0x0600, which shares 0x0400. A run up to bit 31 wraps to 0 and passes too.
        if (((mask + low) & mask) != 0 || mask > inPixel)
            return "its " + std::string(kNames[i]) + " colour mask (0x" + hex(mask) +
                   ") is not one run of bits in its " + n(bits) + "-bit pixels";
        if (mask & seen)
            return "its " + std::string(kNames[i]) + " colour mask (0x" + hex(mask) +
                   ") shares bits with another";
        seen |= mask;
    }
    return {};
}

} // namespace

// Each side is compared with its own limit before the two are multiplied, so the product is formed
// from bounded positive numbers only. Both sides at exactly their limit are allowed as long as the
// area is too.
bool fitsPixelBound(long width, long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// Follows the file from its 14-byte file header through the info header, palette or masks to the
// pixels. Sizes are bounded before anything is computed from them, and the pixel data's range is
// settled before indexedRowsProblem reads rows without checks of its own. Returns "" when nothing
// is wrong.
std::string bmpProblem(Bytes b) {
    constexpr std::size_t kFileHeader = 14;
    if (b.size() < kFileHeader + 4)
        return endsAt(b.size(), kFileHeader + 4);
    if (b[0] != 'B' || b[1] != 'M')
        return "it does not start as a BMP picture does";
    // Where the pixels start, and the length of the info header that follows the file header. Both
    // fields end within the 18 bytes required above.
    const std::uint64_t offset = u32(b, 10);
    const std::uint64_t infoSize = u32(b, 14);
    // Two layouts are read: the 12-byte header with 16-bit sizes, and those of 40 bytes or more,
    // which begin with the same fields. A length in between would not hold the fields read below.
    if (infoSize != 12 && infoSize < 40)
        return "its header is of an unknown kind (" + n(infoSize) + " bytes)";
    // Has to come before the sizes are read: it is what keeps those reads inside the data, up to
    // the palette count in bytes 46 to 49 of the longer layout.
    if (kFileHeader + infoSize > b.size())
        return endsAt(b.size(), kFileHeader + infoSize);
    long width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0;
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
    // The sign of the height tells only the order of the rows; from here on their number is what
    // counts. `height` itself is kept for the message and for the run-length check.
    const long rows = height < 0 ? -height : height;
    if (!fitsPixelBound(width, rows))
        return claims(width, height) + ", more than a picture here can be";
    if (offset < kFileHeader + infoSize)
        return "its pixel data starts at byte " + n(offset) + ", inside its header";
    if (offset >= b.size())
        return "its pixel data starts at byte " + n(offset) + ", beyond the end of the file (" + n(b.size()) +
               " bytes)";
    const std::uint64_t used = infoSize >= 40 ? u32(b, 46) : 0;
    // The 12-byte header goes with palette entries of three bytes, the longer ones with four.
    const std::uint64_t paletteEntry = infoSize == 12 ? 3 : 4;
    std::uint64_t colours = 0;
    // Depths that no picture has, such as 3, still pass through here; the switch below refuses
    // them. Only the shifts by `bits` need it to be 8 or less at this point.
    if (bits <= 8) {
        if (auto p = paletteProblem(used, bits); !p.empty())
            return p;
        // A count of 0 stands for the full palette. At 8 bits after a 40-byte header that is 256
        // entries of 4 bytes from byte 54, so the pixels may not start before byte 1078.
        colours = used ? used : 1u << bits;
        // Colour masks of a 40-byte header come before the palette.
        const std::uint64_t paletteAt =
            kFileHeader + infoSize + (infoSize == 40 && compression == 3 ? 12 : 0);
        if (paletteAt + colours * paletteEntry > offset)
            return "its palette of " + n(colours) + " colours does not fit before its pixel data (byte " +
                   n(offset) + ")";
    }
    switch (compression) {
    case 6: // masks for alpha too: Qt's reader refuses them without saying why
        return "its pixels have an alpha mask (compression 6), which this program does not read";
    case 0:   // plain rows
    case 3: { // rows with colour masks
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return "it has " + n(bits) + " bits per pixel";
        if (compression != 0 && bits != 16 && bits != 32)
            return "its pixels have colour masks at " + n(bits) +
                   " bits per pixel, which only 16 and 32 bits have";
        // After a 40-byte header the three masks take bytes 54 to 65, so the pixels can start at
        // byte 66 at the earliest.
        if (compression != 0 && infoSize == 40 && kFileHeader + infoSize + 12 > offset)
            return "its colour masks do not fit before its pixel data";
        // Byte 54 is right for both layouts: just after a 40-byte header, or inside a longer one,
        // which begins with the same 40 bytes. From 56 bytes on the header has room for the alpha
        // mask as well.
        if (compression != 0)
            if (auto p = masksProblem(b, kFileHeader + 40, infoSize >= 56, bits); !p.empty())
                return p;
        // Two rows of 3 pixels at 24 bits take 12 bytes each, so with the pixels at byte 54 the
        // file must reach byte 78. Bytes beyond that are not objected to.
        const std::uint64_t end = offset + rowBytes(std::uint64_t(width), bits) * std::uint64_t(rows);
        if (end > b.size())
            return endsAt(b.size(), end);
        // At 16 bits and more the pixels hold colours rather than palette indices, so there is
        // nothing further to compare.
        if (bits <= 8)
            return indexedRowsProblem(b, std::size_t(offset), width, rows, bits, colours);
        return {};
    }
    case 1:
    case 2:
        if (bits != (compression == 1 ? 8u : 4u))
            return "its pixels are run-length coded for " + n(compression == 1 ? 8 : 4) +
                   " bits, but it has " + n(bits) + " bits per pixel";
        if (height < 0)
            return "its run-length coded rows are stored from the top down, which that coding does not allow";
        // No length is worked out beforehand: the compressed size follows from the codes alone, so
        // rleProblem checks the end of the data as it goes.
        return rleProblem(b, std::size_t(offset), compression == 2, width, rows, colours);
    default:
        return "its pixels are compressed in a way this program does not read (" + n(compression) + ")";
    }
}

namespace {

// What a JPEG's scans carry of each component of its frame: for each of the 64 coefficients, the
// lowest bit known (0 where the coefficient is whole, kNone where no scan carried it yet). A
// sequential scan carries every coefficient whole; a progressive one a band of them down to a bit.
class JpegCoverage {
public:
    // Must stay above 15, the largest value the four bits of `al` can hold, so that taking the
    // smaller of the two always records a first pass.
    static constexpr int kNone = 99;
    // The frame header's components (from its segment, after the length).
    std::string frame(Bytes segment, bool progressive) {
        m_progressive = progressive;
        if (segment.size() < 6)
            return "its frame header is cut short";
        const unsigned count = segment[5];
        // Six bytes come before the list and each component takes three, so a picture of three
        // components needs 15 bytes here.
        if (count == 0 || segment.size() < 6 + 3 * std::size_t(count))
            return "its frame header lists " + n(count) + " colour components but holds fewer";
        for (unsigned i = 0; i < count; ++i) {
            Component c;
            c.id = segment[6 + 3 * i];
            // Components start as not carried at all. The array's own default of 0 would mean
            // whole and would hide every gap.
            c.known.fill(kNone);
            m_components.push_back(c);
        }
        return {};
    }
    // A scan header (from its segment, after the length): what it adds.
    std::string scan(Bytes segment) {
        // The component count, two bytes for each component, then three bytes for the band and its
        // bits. The test for an empty segment comes first because the second one reads its first
        // byte.
        if (segment.empty() || segment.size() < 1 + 2 * std::size_t(segment[0]) + 3)
            return "its scan header is cut short";
        const unsigned count = segment[0];
        const std::size_t tail = 1 + 2 * std::size_t(count);
        const unsigned ss = segment[tail], se = segment[tail + 1], ah = segment[tail + 2] >> 4,
                       al = segment[tail + 2] & 15;
        // Keeps the loop below inside the 64 entries of `known`.
        if (ss > se || se > 63)
            return "a scan carries coefficients " + n(ss) + " to " + n(se) + ", which no picture has";
        for (unsigned i = 0; i < count; ++i) {
            const unsigned id = segment[1 + 2 * i];
            const auto c = std::find_if(m_components.begin(), m_components.end(),
                                        [&](const Component& k) { return k.id == id; });
            // Stops here because the iterator is used below; the end of the list has no component
            // behind it.
            if (c == m_components.end())
                return "a scan names colour component " + n(id) + ", which its frame does not have";
            // A sequential scan covers all 64 coefficients whatever band its header names; a
            // progressive one just ss to se.
            for (unsigned k = m_progressive ? ss : 0; k <= (m_progressive ? se : 63); ++k) {
                int& known = c->known[k];
                // A first pass gives the bits down to al; a refinement the one bit below those known.
                if (!m_progressive)
                    known = 0;
                else if (ah == 0 ? known == kNone : known == int(ah))
                    known = std::min(known, int(al));
            }
        }
        return {};
    }
    // "" where every coefficient of every component is whole; else what is missing.
    std::string missing() const {
        for (std::size_t i = 0; i < m_components.size(); ++i) {
            const auto& known = m_components[i].known;
            for (unsigned k = 0; k < 64; ++k) {
                if (known[k] == 0)
                    continue;
                // Stretches the report over the neighbours in the same state, so that a lost band
                // reads as "coefficients 6 to 63" rather than as its first coefficient. The first
                // gap found is the only one reported.
                unsigned last = k;
                while (last < 63 && known[last + 1] == known[k])
                    ++last;
                // Counts components by their place in the frame, from 1, not by the id the file
                // gives them.
                const std::string which = "colour component " + n(i + 1) + " of " + n(m_components.size());
                const std::string band =
                    k == last ? "coefficient " + n(k) : "coefficients " + n(k) + " to " + n(last);
                if (known[k] == kNone)
                    return "its scans leave out " + band + " of " + which;
                return "its scans leave out the lowest " +
                       (known[k] > 1 ? n(std::uint64_t(known[k])) + " bits" : std::string("bit")) + " of " +
                       band + " of " + which;
            }
        }
        return {};
    }

private:
    struct Component {
        unsigned id = 0;
        std::array<int, 64> known{};
    };
    // In the order of the frame header, which missing() uses to number them. scan() finds its
    // component here by id, so frame() has to run first.
    std::vector<Component> m_components;
    bool m_progressive = false;
};

} // namespace

// Steps from marker to marker without decoding pixels. The headers of the frame and the scans are
// handed to `coverage`, and at the end marker that decides whether the scans add up to a whole
// picture. Compressed data is searched just for the marker that ends it.
std::string jpegProblem(Bytes b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return "it does not start as a JPEG picture does";
    std::size_t at = 2;
    bool scanned = false; // compressed data seen: only the end marker may close the picture
    bool framed = false;  // the frame header (size, precision) seen
    int scans = 0;
    JpegCoverage coverage;
    while (at < b.size()) {
        if (b[at] != 0xFF)
            return "its data is corrupt at byte " + n(at) + " (no marker where one must be)";
        while (at < b.size() && b[at] == 0xFF)
            ++at; // fill bytes
        if (at >= b.size())
            break;
        const unsigned marker = b[at++];
        // The end marker is accepted only after a scan. What follows it in the file is not looked
        // at.
        if (marker == 0xD9)
            return scanned ? coverage.missing() : "it ends before any picture data";
        // Restart codes and 0x01 stand alone; taking the bytes after them for a length would throw
        // the walk off its track.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // markers without a length
        if (at + 2 > b.size())
            break;
        const std::size_t length = (std::size_t(b[at]) << 8) | b[at + 1];
        // The length counts its own two bytes, so less than 2 is impossible. The `length - 2`
        // passed to subspan below relies on this.
        if (length < 2)
            return "its data is corrupt at byte " + n(at) + " (a segment of length " + n(length) + ")";
        if (at + length > b.size())
            return endsAt(b.size(), at + length);
        // The range 0xC0 to 0xCF holds the frame headers, except for 0xC4, 0xC8 and 0xCC, which do
        // not start a frame.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (framed)
                return "it holds more than one picture frame";
            framed = true;
            // 0xC7 and 0xCF are both lossless and hierarchical; as this test comes first, they are
            // reported as lossless.
            if (marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF)
                return "lossless JPEG is not supported";
            if ((marker >= 0xC5 && marker <= 0xC7) || marker >= 0xCD)
                return "hierarchical JPEG is not supported";
            // Covers the precision, the sizes and the component count, so the reads up to b[at +
            // 6] stay inside the segment.
            if (length < 8)
                return "its frame header is cut short";
            if (b[at + 2] != 8)
                return n(b[at + 2]) + "-bit JPEG is not supported";
            const long height = long((b[at + 3] << 8) | b[at + 4]),
                       width = long((b[at + 5] << 8) | b[at + 6]);
            if (height == 0)
                return "it gives its height only after its data, which is not supported";
            if (!fitsPixelBound(width, height))
                return claims(width, height) + ", more than a picture here can be";
            // 0xC2 and 0xCA are the progressive kinds. The other frames that get this far are
            // sequential, where one scan carries a component whole.
            if (auto p = coverage.frame(b.subspan(at + 2, length - 2), marker == 0xC2 || marker == 0xCA);
                !p.empty())
                return p;
        }
        // From here `at` is past the segment, which for a scan header is where its compressed data
        // begins. That is why the call to coverage.scan has to go back by `length` to find the
        // segment.
        at += length;
        if (marker != 0xDA)
            continue;
        // The scan's component ids can be looked up only once the frame has listed them.
        if (!framed)
            return "its data starts before its frame header";
        // Counts before comparing, so exactly kMaxScans passes are still accepted.
        if (++scans > kMaxScans)
            return "it is drawn in more than " + n(kMaxScans) + " passes (scans)";
        if (auto p = coverage.scan(b.subspan(at - length + 2, length - 2)); !p.empty())
            return p;
        // Compressed data up to the next marker: 0xFF is followed by 0 (a data byte) or a restart code.
        scanned = true;
        for (;;) {
            const auto* p = static_cast<const std::uint8_t*>(std::memchr(b.data() + at, 0xFF, b.size() - at));
            // With no 0xFF left there is no marker left either: moving to the end stops the outer
            // loop too, and the missing end marker is reported.
            if (!p) {
                at = b.size();
                break;
            }
            at = std::size_t(p - b.data());
            if (at + 1 >= b.size()) {
                at = b.size();
                break;
            }
            const unsigned next = b[at + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                // After two 0xFF bytes it moves by one, since the second may be the one that
                // starts a marker. A data byte or restart code is passed as a pair.
                at += next == 0xFF ? 1 : 2;
                continue;
            }
            break; // a marker: the walk goes on from it
        }
    }
    return "the data ends at byte " + n(b.size()) + ", before the picture's end marker";
}

// Works on the first `size` bytes of a picture that is still being read. It returns how many bytes
// of the source, right after those in the buffer, the caller must drop, or 0 when it needs more
// data or has finished. Bytes already in the buffer must stay where they are between calls, as
// m_at is an index into them. Once m_done is set, calls change nothing.
std::uint64_t JpegMetadataSkipper::advance(std::uint8_t* data, std::size_t& size) {
    while (!m_done) {
        if (m_inScan) {
            // Compressed data: 0xFF followed by 0 (a data byte), a restart code or a fill byte.
            const auto* p =
                m_at < size ? static_cast<const std::uint8_t*>(std::memchr(data + m_at, 0xFF, size - m_at))
                            : nullptr;
            if (!p) {
                // m_at may already be beyond `size`, when the header of the scan itself has not
                // been read completely; it must not be pulled back then.
                m_at = std::max(m_at, size);
                return 0;
            }
            const std::size_t at = std::size_t(p - data);
            if (at + 1 >= size) {
                // A 0xFF at the very end cannot be judged without the byte after it, so m_at stays
                // on it for the next call.
                m_at = at;
                return 0;
            }
            const unsigned next = data[at + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                m_at = at + (next == 0xFF ? 1 : 2);
                continue;
            }
            // Leaves m_at on the 0xFF of the marker, so that the marker is read by the code below
            // in the next round.
            m_at = at;
            m_inScan = false;
            continue;
        }
        // True also when a segment that is kept reaches past the buffer: m_at then waits at its
        // end until that much has been read.
        if (m_at >= size)
            return 0;
        if (data[m_at] != 0xFF) {
            // Not a marker where one must be: the rest is left as it is, and finding the fault is
            // up to jpegProblem.
            m_done = true;
            return 0;
        }
        // Looks ahead with p and leaves m_at on the first fill byte. If the marker or its length
        // is not all there, the next call starts over from the same place.
        std::size_t p = m_at;
        while (p < size && data[p] == 0xFF)
            ++p;
        if (p >= size)
            return 0;
        const unsigned marker = data[p];
        if (marker == 0xD9) {
            m_done = true;
            return 0;
        }
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            m_at = p + 1;
            continue;
        }
        if (p + 3 > size)
            return 0;
        const std::size_t length = (std::size_t(data[p + 1]) << 8) | data[p + 2];
        if (length < 2) {
            m_done = true;
            return 0;
        }
        const std::uint64_t end = std::uint64_t(p) + 1 + length;
        // Comments (0xFE) and the application segments 0xE1 to 0xEF are dropped. 0xE0 stays, and
        // so does 0xEE, from which decoders take the colour transform.
        const bool metadata = marker == 0xFE || (marker >= 0xE1 && marker <= 0xEF && marker != 0xEE);
        if (!metadata) {
            m_at = std::size_t(end);
            // The end may lie beyond the buffer; both m_at and the change to compressed data hold
            // for later calls.
            m_inScan = marker == 0xDA;
            continue;
        }
        if (end > size) {
            // With m_at 20, the marker byte at 21 and a length of 100, the segment ends at 122. If
            // 60 bytes have been read, the buffer is cut back to 20 and 62 are returned; the next
            // bytes stored at 20 must then be those from 122 on.
            const std::uint64_t skip = end - size; // the segment's bytes not read yet
            size = m_at;
            return skip;
        }
        // The segment is wholly in the buffer: what follows slides down over it, fill bytes
        // included. m_at stays, since the next marker now starts there. The two ranges may
        // overlap, which memcpy would not allow.
        std::memmove(data + m_at, data + end, size - std::size_t(end));
        size -= std::size_t(end) - m_at;
    }
    return 0;
}

namespace {

// A GIF image's LZW data, its sub-blocks from `at`: codes for exactly `pixels` pixels, each an index
// below `colours` (or the transparent one), then the end code. Moves `at` past the data.
std::string lzwProblem(Bytes b, std::uint64_t& at, unsigned minimumCodeSize, std::uint64_t pixels,
                       unsigned colours, int transparent) {
    // The limits keep the first codes at 4 to 256, so that a pixel value fits the one-byte tables.
    if (minimumCodeSize < 2 || minimumCodeSize > 8)
        return "its compressed data starts with a code size of " + n(minimumCodeSize);
    const unsigned clear = 1u << minimumCodeSize, end = clear + 1;
    // Each code's first pixel and length, and the code before it: enough to know every pixel.
    static thread_local std::uint16_t prefix[4096];
    static thread_local std::uint8_t suffix[4096];
    static thread_local std::uint8_t first[4096];
    static thread_local std::uint16_t length[4096];
    // The tables keep their contents from one call to the next. That does no harm: the
    // single-pixel codes are set here, and a longer code is accepted only once its entry has been
    // written, or is written just before it is used.
    for (unsigned c = 0; c < clear; ++c) {
        suffix[c] = std::uint8_t(c);
        first[c] = std::uint8_t(c);
        length[c] = 1;
    }
    // The two values after the single pixels are the clear and end codes, so new codes begin at
    // clear + 2. With a minimum size of 2, clear is 4, end is 5, the first new code is 6 and codes
    // start 3 bits wide.
    unsigned next = clear + 2, codeSize = minimumCodeSize + 1;
    int previous = -1;
    std::uint64_t coded = 0;
    // Bits are used from the lowest up, and a code may span two bytes or two sub-blocks, so the
    // buffer outlives both loops. Fewer than 12 bits are left when a byte is added, so 32 are
    // plenty.
    std::uint32_t bitBuffer = 0;
    unsigned bitCount = 0;
    bool ended = false;
    const auto badIndex = [&](unsigned code) -> std::string {
        // Every pixel a code stands for: its chain of prefixes.
        for (unsigned c = code;; c = prefix[c]) {
            // suffix is the last pixel of a code and prefix is the code without it, so the walk
            // goes from the last pixel back to the first, which is a code below `clear`.
            if (suffix[c] >= colours && int(suffix[c]) != transparent)
                return "pixel " + n(coded + 1) + " is colour " + n(suffix[c]) + " of a colour table of " +
                       n(colours);
            if (c < clear)
                return {};
        }
    };
    for (;;) {
        if (at >= b.size())
            return "the data ends at byte " + n(b.size()) + ", before the picture's trailer";
        const unsigned blockLength = b[at++];
        if (blockLength == 0)
            break;
        if (at + blockLength > b.size())
            return "the data ends at byte " + n(b.size()) + ", before the picture's trailer";
        // After the end code the remaining bytes are not decoded, but the sub-blocks are still
        // stepped over up to the empty one, so that `at` ends up where the next part of the file
        // starts.
        for (unsigned i = 0; i < blockLength && !ended; ++i) {
            bitBuffer |= std::uint32_t(b[at + i]) << bitCount;
            bitCount += 8;
            while (bitCount >= codeSize && !ended) {
                const unsigned code = bitBuffer & ((1u << codeSize) - 1);
                bitBuffer >>= codeSize;
                bitCount -= codeSize;
                if (code == clear) {
                    // Forgetting the codes takes no more than moving `next` back: higher entries
                    // cannot be reached until they have been written again.
                    next = clear + 2;
                    codeSize = minimumCodeSize + 1;
                    previous = -1;
                    continue;
                }
                if (code == end) {
                    ended = true;
                    break;
                }
                // After a clear code, a pixel; after that, a code made already or the one being made.
                if (previous < 0 ? code >= clear : code > next)
                    return "its compressed data is corrupt (code " + n(code) + " where at most " +
                           n(previous < 0 ? clear - 1 : next) + " can come)";
                // At 4096 codes the table is full: nothing more is added, and codes keep their 12
                // bits until a clear code comes.
                if (previous >= 0 && next < 4096) {
                    // The new code: the previous one and the first pixel of this one (of itself, for
                    // the code being made).
                    prefix[next] = std::uint16_t(previous);
                    // With a minimum size of 2, take the codes 1, 6, 6 after a clear. The first 6
                    // is the code being made: pixel 1 followed by its own first pixel, so length
                    // 2. The second 6 makes code 7 of length 3. `next` is then 8, so codes become
                    // 4 bits wide, and 5 pixels have been coded.
                    suffix[next] = code == next ? first[previous] : first[code];
                    first[next] = first[previous];
                    length[next] = std::uint16_t(length[previous] + 1);
                    ++next;
                    if (next == (1u << codeSize) && codeSize < 12)
                        ++codeSize;
                }
                // Pixel values are always below `clear`, so with at least that many colours there
                // is nothing to look for. The check has to come after the new entry is written, as
                // `code` may be that very entry.
                if (colours < clear)
                    if (auto p = badIndex(code); !p.empty())
                        return p;
                coded += length[code];
                // Tested after each code, so data that unfolds to far more than the image stops
                // early.
                if (coded > pixels)
                    return "its compressed data codes more pixels than its image has (" + n(pixels) + ")";
                previous = int(code);
            }
        }
        at += blockLength;
    }
    if (coded < pixels)
        return "its compressed data codes only " + n(coded) + " of its image's " + n(pixels) + " pixels";
    return {};
}

} // namespace

// Checks the canvas first and then goes through the blocks up to the trailer. Images after the
// first are decoded in full too, so a fault in a later frame of an animation counts against the
// whole file.
std::string gifProblem(Bytes b) {
    constexpr std::size_t kHeader = 13;
    if (b.size() < 6 || std::memcmp(b.data(), "GIF8", 4) != 0 || (b[4] != '7' && b[4] != '9') || b[5] != 'a')
        return "it does not start as a GIF picture does";
    if (b.size() < kHeader)
        return endsAt(b.size(), kHeader);
    const long canvasWidth = long(u16(b, 6)), canvasHeight = long(u16(b, 8));
    if (!fitsPixelBound(canvasWidth, canvasHeight))
        return claims(canvasWidth, canvasHeight) + ", more than a picture here can be";
    std::uint64_t at = kHeader;
    unsigned globalColours = 0;
    if (b[10] & 0x80) {
        // The low three bits give the size of the table: 7 means 2 << 7 = 256 colours, 768 bytes.
        // If the table runs past the end of the data, the loop below does not start and the
        // missing trailer is reported.
        globalColours = 2u << (b[10] & 7);
        at += 3u * globalColours; // the global colour table
    }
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
    int images = 0;
    int transparent = -1; // from the graphic control extension before an image
    while (at < b.size()) {
        const unsigned kind = b[at++];
        if (kind == 0x3B)
            return images ? std::string() : "it ends before any picture";
        if (kind == 0x21) { // an extension: its label, then sub-blocks
            // In a graphic control block, bit 0 of the flags tells whether the last of its four
            // bytes names a transparent colour. Without that bit an earlier index is dropped.
            if (at + 6 <= b.size() && b[at] == 0xF9 && b[at + 1] == 4)
                transparent = (b[at + 2] & 1) ? int(b[at + 5]) : -1;
            // Steps over the label, so that skipBlocks begins on a length byte.
            ++at;
            if (!skipBlocks())
                break;
        } else if (kind == 0x2C) { // an image: its descriptor, colour table, code size, data
            if (at + 9 > b.size())
                break;
            const long left = long(u16(b, std::size_t(at))), top = long(u16(b, std::size_t(at + 2)));
            const long width = long(u16(b, std::size_t(at + 4))), height = long(u16(b, std::size_t(at + 6)));
            const unsigned flags = b[at + 8];
            at += 9;
            const std::string which = "image " + n(std::uint64_t(images + 1));
            if (width == 0 || height == 0 || left + width > canvasWidth || top + height > canvasHeight)
                return "its " + which + " (" + n(std::uint64_t(width)) + " x " + n(std::uint64_t(height)) +
                       " at " + n(std::uint64_t(left)) + ", " + n(std::uint64_t(top)) +
                       ") lies outside its canvas of " + n(std::uint64_t(canvasWidth)) + " x " +
                       n(std::uint64_t(canvasHeight));
            // The first image is the picture shown: it must fill the canvas, which has no pixels of
            // its own.
            if (images == 0 && (width != canvasWidth || height != canvasHeight))
                return "its first image (" + n(std::uint64_t(width)) + " x " + n(std::uint64_t(height)) +
                       ") does not cover its canvas of " + n(std::uint64_t(canvasWidth)) + " x " +
                       n(std::uint64_t(canvasHeight));
            unsigned colours = globalColours;
            if (flags & 0x80) {
                // An image's own colour table takes the place of the global one for that image;
                // `globalColours` stays as it was for the next.
                colours = 2u << (flags & 7);
                at += 3u * colours;
            }
            if (colours == 0)
                return "its " + which + " has no colour table";
            if (at >= b.size())
                break;
            const unsigned codeSize = b[at++];
            if (auto p = lzwProblem(b, at, codeSize, std::uint64_t(width) * std::uint64_t(height), colours,
                                    transparent);
                !p.empty())
                return p.starts_with("the data ends") ? p : "its " + which + ": " + p;
            // A transparent index holds for one image; the next needs a control block of its own.
            transparent = -1;
            ++images;
        } else {
            // `at` has already moved past the byte that was not understood, hence the 1 taken off.
            return "its data is corrupt at byte " + n(at - 1);
        }
    }
    return "the data ends at byte " + n(b.size()) + ", before the picture's trailer";
}

// Finds the image to show and checks it. The result is fit for use only while `problem` is empty;
// on an early return the fields after the failing step have not been filled in. For a cursor the
// first image is taken, for an icon the one with the largest area by its directory entry.
IconEntry chooseIconEntry(Bytes b, bool cursor) {
    constexpr std::size_t kHeader = 6, kEntry = 16;
    IconEntry e;
    const auto directory = readIconDirectory(b.data(), b.size(), unsigned(kMaxIconEntries));
    if (!directory || directory->type != (cursor ? 2u : 1u)) {
        e.problem = cursor ? "it is not a cursor file" : "it is not an icon file";
        return e;
    }
    const unsigned count = directory->count;
    if (count == 0 || count > unsigned(kMaxIconEntries)) {
        e.problem = "its directory lists " + n(count) + " images (an icon file holds 1 to " +
                    n(kMaxIconEntries) + ")";
        return e;
    }
    const std::size_t directoryEnd = kHeader + kEntry * count;
    // Fewer entries than the directory counts means that the file ends inside the directory.
    if (directory->entries.size() < count) {
        e.problem = endsAt(b.size(), directoryEnd);
        return e;
    }
    std::size_t chosen = 0;
    long chosenArea = -1;
    for (unsigned i = 0; i < count; ++i) {
        const IconDirectoryEntry& d = directory->entries[i];
        const std::uint64_t size = d.size, offset = d.offset;
        // Applies to all the images, not just the one chosen, so a bad entry anywhere refuses the
        // file. The sum is made in 64 bits, so a huge offset cannot wrap around to a small one.
        if (offset < directoryEnd || size == 0 || offset + size > b.size()) {
            e.problem = "image " + n(i + 1) + " of " + n(count) + " lies at bytes " + n(offset) + " to " +
                        n(offset + size) + ", outside the file's images (bytes " + n(directoryEnd) + " to " +
                        n(b.size()) + ")";
            return e;
        }
        const long area = long(d.width) * long(d.height);
        // Starting from -1, the first image is always taken. A later one has to be strictly
        // larger, so among equals the first stays.
        if (area > chosenArea && (!cursor || i == 0)) {
            chosen = i;
            chosenArea = area;
        }
    }
    const IconDirectoryEntry claimed = directory->entries[chosen];
    const std::size_t chosenNumber = chosen + 1;
    e.hotSpot = claimed.hotSpot;
    // From here `chosen` is no longer an index but the byte where the entry starts: index 2
    // becomes 6 + 16 * 2 = 38. The index lives on, counted from 1, in chosenNumber for the
    // messages.
    chosen = kHeader + kEntry * chosen;
    e.directory = chosen;
    e.offset = u32(b, chosen + 12);
    e.size = u32(b, chosen + 8);
    const Bytes image = b.subspan(e.offset, e.size);
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (image.size() >= 8 && std::memcmp(image.data(), kPng, 8) == 0) {
        // A PNG image: its chunks, each whole, up to the end chunk.
        std::uint64_t at = 8;
        bool ended = false;
        // A chunk is a length, a type, its data and a checksum, so at least 12 bytes. `at` has 64
        // bits, so a huge length just carries it past the end and stops the loop.
        while (!ended && at + 12 <= image.size()) {
            const std::uint64_t length = be32(image, std::size_t(at));
            if (std::memcmp(image.data() + at + 4, "IHDR", 4) == 0 && length >= 8 &&
                at + 16 <= image.size()) {
                // Cut to 2^30 so that the value fits an int; the test against kMaxIconSide at the
                // end still refuses it.
                e.width = int(std::min<std::uint32_t>(be32(image, std::size_t(at + 8)), 1u << 30));
                e.height = int(std::min<std::uint32_t>(be32(image, std::size_t(at + 12)), 1u << 30));
            }
            ended = std::memcmp(image.data() + at + 4, "IEND", 4) == 0;
            at += 12 + length;
        }
        // The second half catches an end chunk whose own length reaches past the image.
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
        e.bits = bits;
        // The stored height covers the colour rows and the mask, so 64 means an image 32 high.
        // Cutting to the range -1 to 2^30 fits an int and leaves wrong values wrong, so the next
        // test still refuses them.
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
        // The count is capped so that an absurd one does not inflate the size needed;
        // paletteProblem refuses it by its true value further down.
        const std::uint64_t colours =
            bits <= 8 ? (used ? std::min<std::uint64_t>(used, 1u << bits) : 1u << bits) : 0;
        // A 32 x 32 image of 4 bits needs 40 bytes of header, 16 * 4 = 64 of palette, 32 rows of
        // 16 bytes for the colours and 32 rows of 4 for the mask: 744 in all.
        const std::uint64_t needed = u32(image, 0) + colours * 4 +
                                     rowBytes(std::uint64_t(e.width), bits) * std::uint64_t(e.height) +
                                     rowBytes(std::uint64_t(e.width), 1) * std::uint64_t(e.height);
        if (needed > image.size()) {
            e.problem =
                "its image's data ends at byte " + n(e.offset + image.size()) + " of " + n(e.offset + needed);
            return e;
        }
        if (bits <= 8) {
            if (auto p = paletteProblem(used, bits); !p.empty()) {
                e.problem = "its image: " + p;
                return e;
            }
            // The rows begin right after the palette. The size test above has already shown that
            // they lie inside the image, which indexedRowsProblem takes for granted.
            if (auto p =
                    indexedRowsProblem(image, u32(image, 0) + colours * 4, e.width, e.height, bits, colours);
                !p.empty()) {
                e.problem = "its image: " + p;
                return e;
            }
        }
    }
    // The first size limit a PNG image meets; a bitmap has passed the same one already. The tests
    // from here on form one chain, so the first that fails gives the message.
    if (e.width <= 0 || e.height <= 0 || e.width > kMaxIconSide || e.height > kMaxIconSide)
        e.problem = claims(e.width, e.height) + ", more than an icon holds (" + n(kMaxIconSide) + " x " +
                    n(kMaxIconSide) + ")";
    // The hot spot on the image stored, whatever size the directory claims.
    else if (cursor && (e.hotSpot.x >= e.width || e.hotSpot.y >= e.height))
        e.problem = "its hot spot (" + n(std::uint64_t(e.hotSpot.x)) + ", " + n(std::uint64_t(e.hotSpot.y)) +
                    ") lies outside its " + n(std::uint64_t(e.width)) + " x " + n(std::uint64_t(e.height)) +
                    " image";
    // The decoder sizes the image by its directory entry, the data holds it at its header's size: the
    // two must agree, or the picture shown is not the one stored.
    else if (e.width != claimed.width || e.height != claimed.height)
        e.problem = "image " + n(chosenNumber) + " of " + n(count) + " is " +
                    n(std::uint64_t(claimed.width)) + " x " + n(std::uint64_t(claimed.height)) +
                    " pixels by its directory entry but " + n(std::uint64_t(e.width)) + " x " +
                    n(std::uint64_t(e.height)) + " by its own header";
    else if (e.bits != 0 && !cursor && u16(b, chosen + 6) != 0 && u16(b, chosen + 6) != e.bits)
        e.problem = "image " + n(chosenNumber) + " of " + n(count) + " has " + n(u16(b, chosen + 6)) +
                    " bits per pixel by its directory entry but " + n(e.bits) + " by its own header";
    return e;
}

// Needs an entry that chooseIconEntry returned without a problem for these same bytes: offsets and
// sizes are used unchecked.
std::string singleImageIconFile(Bytes b, const IconEntry& entry) {
    // A header of 6 bytes and one entry of 16, all zero to begin with. The type and the count are
    // two-byte numbers, lowest byte first, so setting one byte of each is enough.
    std::string out(22, '\0');
    out[2] = 1; // the icon decoder reads cursors too when they say they are icons
    out[4] = 1;
    // The chosen directory entry, its image moved to just after it.
    std::memcpy(out.data() + 6, b.data() + entry.directory, 12);
    // The first 12 bytes of the entry, its size field among them, hold for the new file too. The
    // last four are the image's offset, which is now 22; the upper three bytes are still zero.
    out[18] = 22;
    out.append(reinterpret_cast<const char*>(b.data() + entry.offset), entry.size);
    return out;
}

} // namespace forms::picturefile
