/*
 * Turns a QImage into the bytes of a single-frame GIF89a. encodeGif counts the distinct opaque
 * colours, gives each one a palette index directly or through medianCut when there are too many,
 * then writes the header, colour table and image descriptor. The pixel indices go through
 * lzwEncode, whose codes CodeWriter packs into sub-blocks at the end of the same byte array. The
 * steps depend on order: the palette must be final before the table size, the transparent index
 * and the LZW code size can be derived from it.
 */
#include "gifencoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace packgen {

namespace {

constexpr int kMaxColours = 256;
constexpr int kMaxCode = 4095; // codes are at most 12 bits wide

struct Colour {
    int r, g, b;
};

// Squared distance is enough for comparing candidates, and its maximum of 3 * 255 * 255 = 195075
// fits an int easily.
int distance2(const Colour& a, QRgb b) {
    const int dr = a.r - qRed(b), dg = a.g - qGreen(b), db = a.b - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

// The count weights both the split point and the mean. It is 64-bit because an accepted image may
// have up to 65535 * 65535 pixels, and medianCut multiplies counts by channel values.
struct Swatch {
    QRgb rgb;
    std::int64_t count;
};

// Median cut over the distinct colours: split the box with the widest channel range at the weighted
// median until there are enough boxes, then take each box's weighted mean. Ties break on the box's
// position, so the result does not depend on anything but the pixels.
std::vector<Colour> medianCut(std::vector<Swatch> swatches, int wanted) {
    // A half-open range of swatches. The boxes together cover the whole vector without
    // overlapping, so sorting one box leaves the others untouched.
    struct Box {
        std::size_t begin, end;
    };
    auto channel = [](QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); };
    auto widest = [&](const Box& box, int* range) {
        int best = 0, bestRange = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (std::size_t i = box.begin; i < box.end; ++i) {
                lo = std::min(lo, channel(swatches[i].rgb, ch));
                hi = std::max(hi, channel(swatches[i].rgb, ch));
            }
            // The strict comparison gives ties to the earlier channel: red, then green, then blue.
            if (hi - lo > bestRange) {
                bestRange = hi - lo;
                best = ch;
            }
        }
        *range = bestRange;
        return best;
    };

    std::vector<Box> boxes{{0, swatches.size()}};
    while (int(boxes.size()) < wanted) {
        std::size_t pick = boxes.size();
        int pickRange = 0, pickChannel = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].end - boxes[i].begin < 2)
                continue;
            int range = 0;
            const int ch = widest(boxes[i], &range);
            // A box needs a range above 0 to be picked. Distinct colours differ in some channel,
            // so a box with two or more of them qualifies.
            if (range > pickRange) {
                pick = i;
                pickRange = range;
                pickChannel = ch;
            }
        }
        if (pick == boxes.size())
            break; // every box holds a single colour
        Box& box = boxes[pick];
        std::stable_sort(swatches.begin() + std::ptrdiff_t(box.begin),
                         swatches.begin() + std::ptrdiff_t(box.end), [&](const Swatch& a, const Swatch& b) {
                             return channel(a.rgb, pickChannel) < channel(b.rgb, pickChannel);
                         });
        std::int64_t total = 0;
        for (std::size_t i = box.begin; i < box.end; ++i)
            total += swatches[i].count;
        std::int64_t seen = 0;
        std::size_t cut = box.begin + 1;
        // Stopping before the last swatch keeps cut between begin + 1 and end - 1, so neither half
        // is empty. Counts 5, 2, 1 (total 8) cut after the first swatch, since 2 * 5 >= 8; counts
        // 1, 1, 6 never reach half in the loop and cut before the last.
        for (std::size_t i = box.begin; i < box.end - 1; ++i) {
            seen += swatches[i].count;
            cut = i + 1;
            if (2 * seen >= total)
                break;
        }
        // Copy the upper half and shrink the lower one before push_back, which may reallocate
        // boxes and leave the box reference dangling.
        const Box upper{cut, box.end};
        box.end = cut;
        boxes.push_back(upper);
    }

    std::vector<Colour> palette;
    for (const Box& box : boxes) {
        std::int64_t r = 0, g = 0, b = 0, n = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            const auto& s = swatches[i];
            r += qRed(s.rgb) * s.count;
            g += qGreen(s.rgb) * s.count;
            b += qBlue(s.rgb) * s.count;
            n += s.count;
        }
        // Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels gives 3. n is not zero because
        // each box holds a swatch and encodeGif counts each swatch at least once.
        palette.push_back({int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)});
    }
    return palette;
}

// Packs variable-width codes least significant bit first into 255-byte sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(QByteArray& out) : m_out(out) {}
    void write(int code, int width) {
        // Fewer than 8 bits are left over between calls, so a 12-bit code brings the total to 19
        // at most, well inside 32.
        m_bits |= std::uint32_t(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            put(std::uint8_t(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    // Call once, after the last code. Leftover bits go out as a final byte whose unused high bits
    // are zero.
    void finish() {
        if (m_count > 0)
            put(std::uint8_t(m_bits & 0xff));
        flushBlock();
        m_out.append('\0'); // block terminator
    }

private:
    void put(std::uint8_t byte) {
        m_block[m_blockSize++] = byte;
        if (m_blockSize == 255)
            flushBlock();
    }
    void flushBlock() {
        // A zero length byte would read as the block terminator and end the image data early, so
        // an empty block is never written.
        if (m_blockSize == 0)
            return;
        m_out.append(char(m_blockSize));
        m_out.append(reinterpret_cast<const char*>(m_block.data()), m_blockSize);
        m_blockSize = 0;
    }
    QByteArray& m_out;
    std::uint32_t m_bits = 0;
    int m_count = 0;
    std::array<std::uint8_t, 255> m_block{};
    int m_blockSize = 0;
};

// Needs at least one index, and each index must be below clearCode. prefix is the code of the
// longest run matched so far and not yet written. With minCodeSize 2, three pixels of index 0 give
// the codes 4 (clear), 0, 6, 5 (end), where 6 is the new entry for the pair 0, 0.
void lzwEncode(const std::vector<std::uint8_t>& indices, int minCodeSize, QByteArray& out) {
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    CodeWriter writer(out);
    std::unordered_map<std::uint32_t, int> table; // (prefix code << 8 | next index) -> code
    int codeSize = minCodeSize + 1;
    int lastCode = endCode; // the highest code assigned so far

    writer.write(clearCode, codeSize);
    int prefix = indices.front();
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const std::uint32_t key = (std::uint32_t(prefix) << 8) | indices[i];
        if (const auto it = table.find(key); it != table.end()) {
            prefix = it->second;
            continue;
        }
        writer.write(prefix, codeSize);
        table.emplace(key, ++lastCode);
        // The decoder adds each entry one code later than we do, so it widens its codes when the
        // entry we just made no longer fits.
        if (lastCode >= (1 << codeSize) && codeSize < 12)
            ++codeSize;
        // Code 4095 is the last that fits 12 bits, so the table restarts here. The clear code
        // still goes out at the old width; the narrow width applies from the next code on.
        if (lastCode == kMaxCode) {
            writer.write(clearCode, codeSize);
            table.clear();
            codeSize = minCodeSize + 1;
            lastCode = endCode;
        }
        prefix = indices[i];
    }
    // The loop writes a run only when the next pixel breaks it, so the last run is still pending
    // here, even for a single pixel.
    writer.write(prefix, codeSize);
    writer.write(endCode, codeSize);
    writer.finish();
}

void putU16(QByteArray& out, int v) {
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

} // namespace

// Returns an empty array for a null image or a side above 65535, since GIF stores dimensions in 16
// bits. Pixels with alpha below 128 become transparent, and the rest are treated as fully opaque.
QByteArray encodeGif(const QImage& image) {
    if (image.isNull() || image.width() > 0xffff || image.height() > 0xffff)
        return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();

    // Distinct opaque colours in order of first appearance, with their counts.
    std::vector<Swatch> swatches;
    std::unordered_map<QRgb, std::size_t> seen;
    bool transparent = false;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) < 128) {
                transparent = true;
                continue;
            }
            // Dropping alpha merges pixels that differ only in opacity. The lookup in the index
            // pass must use the same mask, or at() would throw.
            const QRgb rgb = line[x] & 0xffffff;
            const auto [it, added] = seen.emplace(rgb, swatches.size());
            if (added)
                swatches.push_back({rgb, 0});
            ++swatches[it->second].count;
        }
    }

    // One slot is kept back for the transparent entry, so its index is at most 255 and fits a
    // byte.
    const int room = kMaxColours - (transparent ? 1 : 0);
    std::vector<Colour> palette;
    std::unordered_map<QRgb, std::uint8_t> indexOf;
    if (int(swatches.size()) <= room) {
        for (const Swatch& s : swatches) {
            indexOf.emplace(s.rgb, std::uint8_t(palette.size()));
            palette.push_back({qRed(s.rgb), qGreen(s.rgb), qBlue(s.rgb)});
        }
    } else {
        palette = medianCut(swatches, room);
        for (const Swatch& s : swatches) {
            std::size_t best = 0;
            int bestDistance = distance2(palette[0], s.rgb);
            // An exact match ends the search early; equal distances keep the lowest index.
            for (std::size_t i = 1; i < palette.size() && bestDistance > 0; ++i) {
                const int d = distance2(palette[i], s.rgb);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            indexOf.emplace(s.rgb, std::uint8_t(best));
        }
    }
    // The transparent entry comes after the colours, so no opaque pixel maps to it. A wholly
    // transparent image gets it as index 0.
    const int transparentIndex = transparent ? int(palette.size()) : -1;
    if (transparent)
        palette.push_back({0, 0, 0});

    int tableBits = 1; // a colour table holds 2^tableBits entries, at least 2
    // Five palette entries give 3 bits and a table of 8; the unused slots are written as black
    // below.
    while ((1 << tableBits) < int(palette.size()))
        ++tableBits;

    std::vector<std::uint8_t> indices;
    indices.reserve(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x)
            indices.push_back(qAlpha(line[x]) < 128 ? std::uint8_t(transparentIndex)
                                                    : indexOf.at(line[x] & 0xffffff));
    }

    QByteArray out("GIF89a");
    putU16(out, w);
    putU16(out, h);
    // Sizes are stored as bits minus one: with 3 bits the byte is 0x80 | 0x20 | 0x02 = 0xa2.
    out.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1))); // global table, its size
    out.append('\0');                                                  // background colour index
    out.append('\0');                                                  // no aspect ratio
    for (int i = 0; i < (1 << tableBits); ++i) {
        const Colour c = i < int(palette.size()) ? palette[std::size_t(i)] : Colour{0, 0, 0};
        out.append(char(c.r));
        out.append(char(c.g));
        out.append(char(c.b));
    }
    if (transparent) {
        // Graphic control extension: 4 data bytes, namely the flag that enables transparency, a
        // two-byte zero delay and the transparent index, then a terminator. It has to precede the
        // image descriptor it applies to.
        const char extension[] = {'\x21', '\xf9', 4, 1, 0, 0, char(transparentIndex), 0};
        out.append(extension, sizeof extension);
    }
    out.append('\x2c');
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, w);
    putU16(out, h);
    out.append('\0'); // no local table, not interlaced
    // GIF requires a minimum code size of 2 even for a two-entry table, so this can exceed
    // tableBits.
    const int minCodeSize = std::max(2, tableBits);
    out.append(char(minCodeSize));
    lzwEncode(indices, minCodeSize, out);
    out.append('\x3b');
    return out;
}

} // namespace packgen
