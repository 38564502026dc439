/*
 * Builds picture files in memory, either field by field (GIF, most of the BMPs) or by letting Qt
 * encode a picture and then editing its bytes (JPEG, cursor). The JPEG edits mostly go through
 * segmentsOf, which cuts a file into marker segments that the callers drop, repeat or insert. Each
 * function returns a new array and keeps no state, so results can be fed from one to the next.
 * Arguments are not checked against each other: a caller who wants a sound file must pass sizes
 * and data that agree.
 */
#include "crafted.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>

#include "pack.h"

namespace crafted {

namespace {

// Low byte first, and only the low 16 bits count: 0x1234 gives 34 12, and -1 gives FF FF.
QByteArray le16(int v) {
    return QByteArray(1, char(v & 0xff)) + QByteArray(1, char((v >> 8) & 0xff));
}
QByteArray le32(quint32 v) {
    return le16(int(v & 0xffff)) + le16(int(v >> 16));
}

// A GIF gives its table size as n, meaning 2 << n entries. This finds the smallest n that holds
// the colours: 4 gives 1, 5 gives 2 (8 entries). Above 256 colours n no longer fits its three
// bits.
int tableBits(int colours) {
    int bits = 0;
    while ((2 << bits) < colours)
        ++bits;
    return bits;
}

// Entry 1 is (60, 195, 30). The values wrap at 256, so red is 44 at entry 5.
QByteArray table(int colours) {
    QByteArray t;
    for (int i = 0; i < colours; ++i)
        t += QByteArray(1, char(i * 60)) + QByteArray(1, char(255 - i * 60)) + QByteArray(1, char(i * 30));
    return t;
}

} // namespace

QByteArray gif(const Gif& g) {
    QByteArray out("GIF89a");
    out += le16(g.canvasWidth) + le16(g.canvasHeight);
    // The top bit announces a global table and the low three bits give its size: 0x81 for 4
    // colours.
    out += char(g.globalColours ? 0x80 | tableBits(g.globalColours) : 0);
    out += '\0';
    out += '\0';
    // The table is filled up to the announced power of two; a shorter one would make a decoder
    // read the following bytes as colours.
    if (g.globalColours)
        out += table(2 << tableBits(g.globalColours));
    out += ',';
    out += le16(g.left) + le16(g.top) + le16(g.width) + le16(g.height);
    out += char(g.localColours ? 0x80 | tableBits(g.localColours) : 0);
    if (g.localColours)
        out += table(2 << tableBits(g.localColours));
    const int minimum = 3; // codes for 8 colours whatever the tables hold: indices past them can be coded
    out += char(minimum);
    // Codes 0 to 7 are the colours, 8 clears the table and 9 ends the data. Each takes 4 bits.
    const int clear = 1 << minimum, size = minimum + 1;
    QByteArray data;
    quint32 acc = 0;
    int bits = 0;
    // Packs codes from the lowest bit up and writes whole bytes as they fill: the codes 8 and 0
    // become the byte 0x08. At most 7 bits wait in acc.
    auto code = [&](int c) {
        acc |= quint32(c) << bits;
        bits += size;
        while (bits >= 8) {
            data += char(acc & 0xff);
            acc >>= 8;
            bits -= 8;
        }
    };
    const int all = g.width * g.height;
    // Stopping short still writes the end code, so the block structure stays whole while pixels
    // are lacking. Where g.pixels is not empty it must hold at least this many entries.
    const int coded = g.codedPixels < 0 ? all : g.codedPixels;
    for (int i = 0; i < coded; ++i) {
        // A decoder adds a table entry for each code after the first, from 10 on. Six pixels reach
        // entry 14; a seventh would fill 15 and widen the next code to 5 bits.
        if (i % (clear - 2) == 0)
            code(clear);
        // The garbage code is 15, the highest that 4 bits hold, while the table has not grown past
        // 9 when it first comes.
        code(g.garbage && i > 0 ? clear * 2 - 1 : g.pixels.empty() ? i % 4 : g.pixels[std::size_t(i)]);
    }
    code(clear + 1);
    if (bits > 0)
        data += char(acc & 0xff);
    // Data goes in blocks of at most 255 bytes, each after its length: 300 bytes become 255 and
    // 45. The zero length written afterwards closes the list.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out += char(block.size());
        out += block;
    }
    out += '\0';
    out += ';';
    return out;
}

QByteArray rleBmp(int width, int height, const QByteArray& codes, int colours) {
    QByteArray palette;
    for (int i = 0; i < colours; ++i)
        palette += QByteArray(3, char(i)) + QByteArray(1, '\0');
    // The pixels start after the 14-byte file header, the 40-byte picture header and 4 bytes per
    // colour: 1078 for 256 colours.
    const quint32 offset = 14 + 40 + quint32(palette.size());
    // Compression 1 is 8-bit run-length coding. The codes are appended as given, so they may run
    // past a row or stop early.
    const QByteArray info = le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(8) +
                            le32(1) + le32(quint32(codes.size())) + le32(0) + le32(0) +
                            le32(quint32(colours)) + le32(0);
    return "BM" + le32(offset + quint32(codes.size())) + le32(0) + le32(offset) + info + palette + codes;
}

QByteArray indexedBmp(int width, int height, const std::vector<int>& indices, int colours, quint32 claimed) {
    QByteArray palette;
    for (int i = 0; i < colours; ++i)
        palette += QByteArray(3, char(i * 40)) + QByteArray(1, '\0');
    QByteArray rows;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 takes 8.
    const int stride = (width + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x)
            row[x] = char(indices[std::size_t(y * width + x)]);
        rows += row;
    }
    const quint32 offset = 14 + 40 + quint32(palette.size());
    // Only this count follows `claimed`; the offset is reckoned from the palette really written,
    // so the two can disagree.
    const QByteArray info = le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(8) +
                            le32(0) + le32(quint32(rows.size())) + le32(0) + le32(0) +
                            le32(claimed ? claimed : quint32(colours)) + le32(0);
    return "BM" + le32(offset + quint32(rows.size())) + le32(0) + le32(offset) + info + palette + rows;
}

QByteArray progressiveJpeg(int width, int height, int scans) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(90);
    writer.write(img);
    if (scans <= 0)
        return jpeg;
    // The last scan, from its marker to the end marker: repeated, it is one more pass over the picture.
    const qsizetype last = jpeg.lastIndexOf("\xff\xda");
    // Leaves out the two bytes of the end marker, which is put back once after the copies.
    const QByteArray scan = jpeg.mid(last, jpeg.size() - 2 - last);
    int have = 0;
    for (qsizetype at = jpeg.indexOf("\xff\xda"); at >= 0; at = jpeg.indexOf("\xff\xda", at + 2))
        ++have;
    QByteArray out = jpeg.left(jpeg.size() - 2);
    // With 10 scans present and 12 asked for, two copies are added; with 12 or more present, none.
    for (; have < scans; ++have)
        out += scan;
    return out + "\xff\xd9";
}

// The precision byte follows the marker (2 bytes) and the length (2 bytes). A JPEG with none of
// these frame markers comes back unchanged.
QByteArray withPrecision(QByteArray jpeg, int bits) {
    for (const char* sof : {"\xff\xc0", "\xff\xc1", "\xff\xc2"})
        if (const qsizetype at = jpeg.indexOf(sof); at >= 0) {
            jpeg[at + 4] = char(bits);
            break;
        }
    return jpeg;
}

namespace {

// Where each marker segment of a JPEG starts, up to its end marker (compressed data skipped).
struct Segment {
    qsizetype at;  // its 0xFF
    qsizetype end; // the next segment's start
    unsigned marker;
};
// Starts after the two-byte start marker, which is not listed, so callers that rebuild a file copy
// it themselves.
std::vector<Segment> segmentsOf(const QByteArray& j) {
    std::vector<Segment> out;
    qsizetype at = 2;
    while (at + 2 <= j.size()) {
        const unsigned marker = uchar(j[at + 1]);
        // The end marker has no length field; it, or a stump too short for one, takes all the
        // bytes that remain.
        if (marker == 0xD9 || at + 4 > j.size()) {
            out.push_back({at, j.size(), marker});
            break;
        }
        // The length is big-endian and counts its own two bytes but not the marker: a length of 17
        // makes a segment of 19 bytes.
        qsizetype end = at + 2 + ((uchar(j[at + 2]) << 8) | uchar(j[at + 3]));
        // Compressed data follows a scan's header without a length. FF 00 is a data byte and FF D0
        // to FF D7 are restart markers, so only another FF pair ends the scan.
        if (marker == 0xDA)
            while (end + 1 < j.size() && !(uchar(j[end]) == 0xFF && uchar(j[end + 1]) != 0 &&
                                           (uchar(j[end + 1]) < 0xD0 || uchar(j[end + 1]) > 0xD7)))
                ++end;
        out.push_back({at, end, marker});
        at = end;
    }
    return out;
}

} // namespace

// Cuts at the first scan too many, so tables standing just before it stay. With 0 scans only the
// headers remain.
QByteArray firstScans(const QByteArray& jpeg, int scans) {
    int seen = 0;
    for (const Segment& s : segmentsOf(jpeg))
        if (s.marker == 0xDA && ++seen > scans)
            return jpeg.left(s.at) + "\xff\xd9";
    return jpeg;
}

QByteArray withoutScansOf(const QByteArray& jpeg, int id) {
    QByteArray out = jpeg.left(2);
    for (const Segment& s : segmentsOf(jpeg)) {
        bool names = false;
        // Byte 4 of the segment counts the scan's components, and pairs of id and table numbers
        // follow. A scan shared by several components goes whole if one of them matches; the
        // tables before it stay.
        if (s.marker == 0xDA)
            for (int i = 0; i < uchar(jpeg[s.at + 4]); ++i)
                names = names || uchar(jpeg[s.at + 5 + 2 * i]) == id;
        if (!names)
            out += jpeg.mid(s.at, s.end - s.at);
    }
    return out;
}

QByteArray withComponents(const QByteArray& grey, int components, int scans) {
    QByteArray out = grey.left(2);
    for (const Segment& s : segmentsOf(grey)) {
        if (s.marker == 0xDA) {
            for (int c = 1; c <= scans; ++c) {
                QByteArray scan = grey.mid(s.at, s.end - s.at);
                // Byte 5 is the id of the scan's first component, the only one in a grey picture.
                scan[5] = char(c);
                out += scan;
            }
            continue;
        }
        // Only a baseline frame header is rewritten, so the grey picture must not be progressive.
        if (s.marker != 0xC0) {
            out += grey.mid(s.at, s.end - s.at);
            continue;
        }
        QByteArray frame = grey.mid(s.at + 4, 5); // precision, height, width
        frame += char(components);
        for (int c = 1; c <= components; ++c)
            frame += QByteArray(1, char(c)) + QByteArray(1, char(0x11)) + QByteArray(1, char(0));
        // The length covers itself, 6 fixed bytes and 3 per component: 17 for three components.
        out += QByteArray("\xff\xc0", 2) + char((frame.size() + 2) >> 8) + char((frame.size() + 2) & 0xff) +
               frame;
    }
    return out;
}

QByteArray withTwoFrames(QByteArray jpeg) {
    for (const Segment& s : segmentsOf(jpeg))
        if (s.marker == 0xC0 || s.marker == 0xC2) {
            // The insertion makes the listed positions stale, so the loop has to end here.
            jpeg.insert(s.end, jpeg.mid(s.at, s.end - s.at));
            break;
        }
    return jpeg;
}

QByteArray withMetadata(const QByteArray& jpeg, int marker, int bytes) {
    const auto segments = [&](int total) {
        QByteArray out;
        for (int left = total; left > 0;) {
            // The 16-bit length includes its own two bytes, which leaves 65533 for content: 70000
            // bytes become 65533 and 4467.
            const int n = std::min(left, 65533);
            out += QByteArray(1, char(0xFF)) + char(marker) + char((n + 2) >> 8) + char((n + 2) & 0xff);
            out += QByteArray(n, 'm');
            left -= n;
        }
        return out;
    };
    const auto all = segmentsOf(jpeg);
    qsizetype frame = 0, lastScan = 0;
    for (const Segment& s : all) {
        if ((s.marker == 0xC0 || s.marker == 0xC2) && !frame)
            frame = s.at;
        if (s.marker == 0xDA)
            lastScan = s.at;
    }
    QByteArray out = jpeg;
    // The later place is filled first; filling the frame's place first would shift lastScan. An
    // odd byte goes before the frame: 5 splits into 2 and 3.
    out.insert(lastScan, segments(bytes / 2));
    out.insert(frame, segments(bytes - bytes / 2));
    return out;
}

QByteArray maskedBmp(quint32 red, quint32 green, quint32 blue) {
    const quint32 offset = 14 + 40 + 12;
    QByteArray pixels;
    for (int i = 0; i < 8; ++i)
        pixels += le32(0x00FF8040u);
    // Compression 3 means that three colour masks stand between header and pixels, hence the 12 in
    // the offset. With masks FF0000, FF00 and FF each pixel reads as (255, 128, 64).
    const QByteArray info = le32(40) + le32(4) + le32(2) + le16(1) + le16(32) + le32(3) +
                            le32(quint32(pixels.size())) + le32(0) + le32(0) + le32(0) + le32(0);
    return "BM" + le32(offset + quint32(pixels.size())) + le32(0) + le32(offset) + info + le32(red) +
           le32(green) + le32(blue) + pixels;
}

QByteArray rgbBmp(int width) {
    QImage img(width, 3, QImage::Format_RGB888);
    img.fill(Qt::darkGreen);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "bmp");
    return bmp;
}

QByteArray cursorClaiming(int side, QPoint hot) {
    QImage hand(32, 32, QImage::Format_ARGB32);
    hand.fill(Qt::black);
    QByteArray cur = fixture::curBytes(hand, 0, 0);
    // Only the directory entry changes, and the image inside stays 32 x 32. A side of 256 is
    // stored as 0 by the narrowing to one byte.
    cur[6] = char(side);
    cur[7] = char(side);
    qToLittleEndian<quint16>(quint16(hot.x()), cur.data() + 10);
    qToLittleEndian<quint16>(quint16(hot.y()), cur.data() + 12);
    return cur;
}

} // namespace crafted
