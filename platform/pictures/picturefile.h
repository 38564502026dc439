// The structure of picture files, checked from their bytes before a decoder sees them: that the data
// the headers promise is in the file, and which image of an icon or cursor file to decode. The image
// decoders fill what is missing from a short file with whatever the memory held; these checks refuse
// such a file instead. Each check returns what is wrong, in words for the user, or "" where nothing is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "curfile.h"

namespace forms::picturefile {

using Bytes = std::span<const std::uint8_t>;

// The pixel bound of any picture, before its place is known: sides up to 4096 pixels and half that
// many rows of them. The loader then bounds a picture by the largest window's client area (twice that
// for a twin), and a window by its own.
constexpr long kMaxSide = 4096;
constexpr long kMaxPixels = 8L * 1024 * 1024;
// Files: the largest picture of the pack is a 24-bit BMP of 289 x 377 pixels (327 290 bytes), 1.3 MB
// at twice the size; a BMP filling a window at twice the size is 5.8 MB. Icons and cursors: the pack's
// are 4 to 6 KB (four times that at twice the size), and a file with every standard size up to
// 256 x 256 at 32 bits is under 400 KB.
constexpr std::uint64_t kMaxPictureBytes = 16u * 1024 * 1024;
constexpr std::uint64_t kMaxIconBytes = 1024 * 1024;
// An icon file holds an image per size and colour depth: a few, a few dozen at most.
constexpr int kMaxIconEntries = 64;
// An image of an icon or cursor file: at most 256 x 256, the directory's own limit.
constexpr int kMaxIconSide = 256;

// A JPEG drawn in passes (progressive) has a handful of them, ten or so from the usual encoders and a
// few dozen at most; each pass costs a walk over every block of the picture.
constexpr int kMaxScans = 64;

// Whether the sides fit the pixel bound.
bool fitsPixelBound(long width, long height);

// A BMP: its headers, its palette, and pixel data that covers the picture: plain rows all in the file,
// or run-length codes that write every pixel once and none past its row; a palette picture's every
// index inside its palette.
std::string bmpProblem(Bytes file);
// A JPEG: its segments, each whole, one 8-bit frame of a kind the decoder reads, at most kMaxScans
// scans that between them carry every coefficient of every colour component (for a progressive
// picture, each band of coefficients down to its lowest bit), and the end marker after the
// compressed data.
std::string jpegProblem(Bytes file);
// A JPEG's comments and application segments (all but APP0 and APP14, which say how its colours are
// coded) play no part in its pixels, and a decoder keeps them whole in memory: the reader leaves them
// out as it reads the file. The bytes read so far are `data[0, size)`; each call drops what it can of
// such segments from them (moving the rest down, lowering `size`) and returns how many of the file's
// next bytes belong to a segment being dropped, to be skipped unread. Call it after every read.
class JpegMetadataSkipper {
public:
    std::uint64_t advance(std::uint8_t* data, std::size_t& size);

private:
    std::size_t m_at = 2; // the first byte not yet walked over
    bool m_inScan = false;
    bool m_done = false; // past the end marker, or at bytes the check refuses anyway
};

// A GIF: its blocks, each whole, up to the trailer; every image inside the canvas, the first covering
// it; a colour table for each; compressed data that codes every pixel of its image, each index inside
// the colour table.
std::string gifProblem(Bytes file);

// The image of an icon (type 1) or cursor (type 2) file to decode: the largest of an icon, the first
// of a cursor (its hot spot belongs to it). Every directory entry must lie inside the file; the chosen
// image's own header must fit its entry and the size bound and agree with its directory entry on its
// size (and, for an icon's bitmap, its bits per pixel), a palette image's indices its palette, and a
// cursor's hot spot the image stored.
struct IconEntry {
    std::string problem;       // "" where the file is sound
    std::size_t directory = 0; // where its directory entry starts
    std::size_t offset = 0;
    std::size_t size = 0;
    int width = 0; // as the image's own header gives it
    int height = 0;
    unsigned bits = 0; // a bitmap image's bits per pixel, by its header (0 for a PNG image)
    HotSpot hotSpot; // a cursor's, from its directory entry: inside the image stored
};
IconEntry chooseIconEntry(Bytes file, bool cursor);

// A file of the icon format holding only that entry: the one image the icon decoder is given.
std::string singleImageIconFile(Bytes file, const IconEntry& entry);

} // namespace forms::picturefile
