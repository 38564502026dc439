// Pictures made byte by byte, sound or spoilt in one chosen way: what a crafted pack holds.
#pragma once

#include <QByteArray>
#include <QPoint>

#include <vector>

namespace crafted {

// A GIF of one image. Its pixels are coded as literal LZW codes (a clear code before the code size
// would grow), so that a test can stop the codes or corrupt them where it likes.
struct Gif {
    int canvasWidth = 8, canvasHeight = 5;
    int left = 0, top = 0, width = 8, height = 5;
    int globalColours = 4;   // 0: no global colour table
    int localColours = 0;    // 0: no local colour table
    std::vector<int> pixels; // width x height indices; empty: 0, 1, 2, 3, 0, 1...
    int codedPixels = -1;    // how many pixels the codes give (-1: all)
    bool garbage = false;    // codes that no table holds, after the first pixel
};
QByteArray gif(const Gif& g);

// An 8-bit BMP of `width` x `height` whose rows are run-length coded as `codes`, after a palette of
// `colours` grey levels.
QByteArray rleBmp(int width, int height, const QByteArray& codes, int colours = 256);
// An 8-bit BMP of plain rows holding `indices` (rows from the bottom), after a palette of `colours`;
// `claimed` colours in its header where not 0.
QByteArray indexedBmp(int width, int height, const std::vector<int>& indices, int colours,
                      quint32 claimed = 0);

// A progressive JPEG of `width` x `height` in Qt's encoding, its last scan repeated until it has
// `scans` scans (where it has fewer).
QByteArray progressiveJpeg(int width, int height, int scans = 0);
// The JPEG with its frame header's sample precision set to `bits`.
QByteArray withPrecision(QByteArray jpeg, int bits);

// The JPEG's first `scans` scans (each with the segments before it), then its end marker.
QByteArray firstScans(const QByteArray& jpeg, int scans);
// The JPEG without the scans that carry colour component `id` (with the segments before each).
QByteArray withoutScansOf(const QByteArray& jpeg, int id);
// A JPEG of one frame of `components` colour components (1 x 1 sampling each) and `scans` scans, one
// for each of the first components: a grey picture of Qt's encoding, its frame header listing more
// components, its one scan repeated for each.
QByteArray withComponents(const QByteArray& greyJpeg, int components, int scans);
// The JPEG with a copy of its frame header after its own: two frames.
QByteArray withTwoFrames(QByteArray jpeg);
// The JPEG with segments of `marker` (comments 0xFE, application data 0xE1 to 0xEF) of `bytes`
// bytes in all, each at most 65533, before its frame header and before its last scan.
QByteArray withMetadata(const QByteArray& jpeg, int marker, int bytes);

// A 32-bit BMP of 4 x 2 pixels whose colours are coded by the masks `red`, `green`, `blue`.
QByteArray maskedBmp(quint32 red, quint32 green, quint32 blue);
// A 24-bit BMP of `width` x 3 pixels, as Qt writes it.
QByteArray rgbBmp(int width);

// A 32 x 32 cursor whose directory entry claims `side` x `side` pixels (0 stands for 256) and the
// hot spot `hot`.
QByteArray cursorClaiming(int side, QPoint hot);

} // namespace crafted
