/*
 * Makes a temporary folder of plain-coloured pictures and turns it into the working directory for
 * as long as a Pack object lives. The constructor walks the fixed list of packPictures and sends
 * each entry through writePicture to writeImage, which picks an encoder by the file's suffix. Each
 * colour comes from the picture's path, so a test can work out what it should see without reading
 * the file. Further functions rewrite the headers of finished files, so that they claim other
 * sizes or more images than they hold.
 */
#include "pack.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>
#include <stdexcept>

namespace fixture {

// The list is built at the first call and then kept unchanged, so references into it stay good. It
// has 42 entries: 12 named here, 5 trees and 25 icons. Paths keep their backslashes, being also
// the keys for packPicture and colourOf.
const std::vector<PackFile>& packPictures() {
    static const std::vector<PackFile> files = [] {
        std::vector<PackFile> f = {
            {"Images\\opening.jpg", 282, 282},
            {"Images\\logo3.jpg", 74, 103},
            {"Images\\quorlin.gif", 122, 60},
            {"Images\\aldwicklogo2.jpg", 122, 31},
            {"Images\\plate5.bmp", 107, 34},
            {"Images\\BOOK02.ICO", 32, 32},
            {"Images\\H_POINT.cur", 32, 32},
            {"Images\\Canon BJC 610.gif", 32, 32},
            {"Images\\5 Sunflower - medium.jpg", 500, 500},
            {"Images\\5 Sunflower - small.jpg", 300, 300},
            {"Images\\14 Baravelle - medium.jpg", 500, 500},
            {"Images\\14 Baravelle - small.jpg", 300, 300},
        };
        for (int i = 0; i < 5; ++i)
            f.push_back({"Images\\tree" + std::to_string(i) + ".bmp", 289, 377});
        const char* icons[] = {"1 Kellendorp",
                               "2 Factor Squares",
                               "3 Square Legs",
                               "4 Tovrin's Squares",
                               "5 Sunflower",
                               "6 Pascal in Twos",
                               "7 Whirling Squares",
                               "8 Squares as Kolams",
                               "9 Cloned square turning",
                               "10 Polysquares",
                               "11 Square Parts",
                               "12 Fractalising Squares",
                               "13 Ostrano",
                               "14 Baravelle",
                               "15 Squares getting bigger",
                               "16 Squiris",
                               "17 Malvena Squares",
                               "18 Islamic Squares",
                               "19 Tiling Squares",
                               "20 Chomping",
                               "21 Growing Squares",
                               "22 Overlapping Squares",
                               "23 Not Quite",
                               "24 Fibbing Spiral",
                               "25 Translating Squares"};
        for (const char* icon : icons)
            f.push_back({std::string("Images\\") + icon + " - icon.jpg", 66, 66});
        return f;
    }();
    return files;
}

// The match is exact, case and backslashes included. A misspelt path throws, so a test stops there
// instead of going on with a wrong size.
const PackFile& packPicture(std::string_view path) {
    const auto& all = packPictures();
    const auto it = std::find_if(all.begin(), all.end(), [&](const PackFile& f) { return f.path == path; });
    if (it == all.end())
        throw std::invalid_argument("the test pack has no picture " + std::string(path));
    return *it;
}

// On Windows the path stays as it is; elsewhere Images\logo3.jpg becomes Images/logo3.jpg.
std::string shownPath(std::string_view viewerPath) {
    std::string shown(viewerPath);
    std::replace(shown.begin(), shown.end(), '\\', QDir::separator().toLatin1());
    return shown;
}

// The three low bytes of the hash become red, green and blue: a hash ending in 332211
// (hexadecimal) gives red 0x11, green 0x22, blue 0x33. Hash values differ between standard
// libraries, so tests should call this and not write colours down.
QColor Pack::colourOf(const std::string& viewerPath) {
    const std::size_t h = std::hash<std::string>{}(viewerPath);
    return QColor(int(h & 0xff), int((h >> 8) & 0xff), int((h >> 16) & 0xff));
}

// A GIF with a 256-colour table whose LZW stream holds only literal codes: a clear code every 254
// codes keeps the code width at 9 bits. Plain to write, and any decoder reads it.
QByteArray gifBytes(const QImage& source) {
    // Threshold dithering spreads no error to neighbouring pixels, so a plain area stays plain.
    const QImage img = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QByteArray out("GIF89a");
    auto u16 = [&](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    u16(img.width());
    u16(img.height());
    out.append(char(0xF7)); // global table of 256 entries
    out.append('\0');
    out.append('\0');
    const QList<QRgb> table = img.colorTable();
    // The header promises 256 entries, so a shorter colour table is filled up with black.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(',');
    u16(0);
    u16(0);
    u16(img.width());
    u16(img.height());
    // No flags: the image has no table of its own and its rows are not interlaced.
    out.append('\0');
    out.append(char(8)); // minimum code size
    QByteArray data;
    quint32 acc = 0;
    int bits = 0;
    // Codes are packed from the lowest bit up. At most 7 bits are left over from before, so acc
    // never holds more than 16.
    auto code = [&](int c) {
        acc |= quint32(c) << bits;
        bits += 9;
        while (bits >= 8) {
            data.append(char(acc & 0xff));
            acc >>= 8;
            bits -= 8;
        }
    };
    int sinceClear = 0;
    code(256);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Codes 256 and 257 are taken, so a decoder's entries start at 258, one for each code
            // after the first. 254 codes reach entry 510; one more would fill 511 and widen the
            // codes to 10 bits.
            if (sinceClear == 254) {
                code(256);
                sinceClear = 0;
            }
            code(img.pixelIndex(x, y));
            ++sinceClear;
        }
    code(257);
    // The last code seldom ends on a byte boundary; its remaining bits go out in a byte padded
    // with zeros.
    if (bits > 0)
        data.append(char(acc & 0xff));
    // Each block starts with its length in one byte, hence the limit of 255; the zero after the
    // loop ends the data.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append('\0');
    out.append(';');
    return out;
}

// A cursor file has the layout of an icon file, so Qt's icon writer does the work and three fields
// are changed. In a cursor, bytes 10 and 12 of the file, within the first directory entry, hold
// the hot spot.
QByteArray curBytes(const QImage& image, int hotX, int hotY) {
    QByteArray ico;
    QBuffer buffer(&ico);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(image))
        throw std::runtime_error("cannot write an icon");
    ico[2] = 2; // a cursor
    qToLittleEndian<quint16>(quint16(hotX), ico.data() + 10);
    qToLittleEndian<quint16>(quint16(hotY), ico.data() + 12);
    return ico;
}

void writePicture(const QString& file, int width, int height, QColor colour) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(colour);
    writeImage(file, img);
}

// The hot spot is used for cursors only. Missing parent folders are created, and a file that
// cannot be encoded or written whole throws.
void writeImage(const QString& file, const QImage& img, QPoint hotSpot) {
    QDir().mkpath(QFileInfo(file).path());
    QByteArray bytes;
    // Lower case, so that BOOK02.ICO finds the icon writer.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == "gif") {
        bytes = gifBytes(img);
    } else if (suffix == "cur") {
        bytes = curBytes(img.convertToFormat(QImage::Format_ARGB32), hotSpot.x(), hotSpot.y());
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, suffix == "jpg" ? "jpeg" : suffix.toLatin1());
        // Even at this quality a JPEG colour can come back slightly changed, so comparisons need a
        // tolerance, as near() has.
        writer.setQuality(95);
        // RGB888 makes Qt write a BMP of 24 bits a pixel.
        if (!writer.write(suffix == "bmp" ? img.convertToFormat(QImage::Format_RGB888) : img))
            throw std::runtime_error("cannot write " + file.toStdString());
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + file.toStdString());
}

// Takes the first image of an icon or cursor and lists it `entries` times, each entry pointing to
// the one copy at the end. The file thus grows by only 16 bytes an entry. The count field has 16
// bits, so `entries` must not pass 65535.
QByteArray withEntries(const QByteArray& iconFile, int entries) {
    const QByteArray entry = iconFile.mid(6, 16);
    // The first entry starts at byte 6; its image's length is 8 bytes in (14) and its position 12
    // bytes in (18).
    const QByteArray image = iconFile.mid(qsizetype(qFromLittleEndian<quint32>(iconFile.constData() + 18)),
                                          qsizetype(qFromLittleEndian<quint32>(iconFile.constData() + 14)));
    QByteArray out = iconFile.left(4);
    out.append(char(entries & 0xff)).append(char((entries >> 8) & 0xff));
    // The image follows the 6-byte header and the 16-byte entries: at 54 for three of them.
    const quint32 offset = quint32(6 + 16 * entries);
    for (int i = 0; i < entries; ++i) {
        QByteArray e = entry;
        qToLittleEndian<quint32>(offset, e.data() + 12);
        out += e;
    }
    return out + image;
}

// Changes the stated size and leaves the picture data alone. The file must be long enough to hold
// its headers, since the BMP and GIF fields are written at fixed places. An unknown format returns
// the bytes unchanged; the suffix must be given in lower case.
QByteArray claimingSize(QByteArray file, const std::string& format, int width, int height) {
    char* d = file.data();
    if (format == "bmp") {
        // These fields are signed 32-bit numbers, so a negative height, which means rows from the
        // top, can be claimed too.
        qToLittleEndian<qint32>(width, d + 18);
        qToLittleEndian<qint32>(height, d + 22);
    } else if (format == "gif") {
        // The screen, and the first image's descriptor after the global colour table.
        qToLittleEndian<quint16>(quint16(width), d + 6);
        qToLittleEndian<quint16>(quint16(height), d + 8);
        // The search begins past the colour table, where a byte could equal a comma by chance.
        // With flags 0xF7 the table takes 3 << 8 = 768 bytes, so it begins at 781. Width and
        // height come after the comma and two 16-bit offsets.
        const qsizetype image = file.indexOf(',', 13 + ((d[10] & 0x80) ? (3 << ((d[10] & 7) + 1)) : 0));
        if (image > 0) {
            qToLittleEndian<quint16>(quint16(width), d + image + 5);
            qToLittleEndian<quint16>(quint16(height), d + image + 7);
        }
    } else if (format == "jpg") {
        // The frame header of a baseline or progressive picture: height, then width.
        for (qsizetype i = 2; i + 9 < file.size(); ++i)
            if (uchar(d[i]) == 0xFF && (uchar(d[i + 1]) == 0xC0 || uchar(d[i + 1]) == 0xC2)) {
                // The marker, the length and the precision take 5 bytes before the height. JPEG
                // numbers are big-endian, unlike those of the other formats here.
                qToBigEndian<quint16>(quint16(height), d + i + 5);
                qToBigEndian<quint16>(quint16(width), d + i + 7);
                break;
            }
    }
    return file;
}

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray readFile(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Each channel is compared on its own and the limit is included: 200 and 205 are near at a
// tolerance of 5. Alpha is ignored.
bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The old working directory is noted first and the change comes last. If a picture cannot be
// written, the constructor throws before the change; the destructor would not run then, and there
// is nothing to restore.
Pack::Pack() : m_previous(QDir::currentPath()) {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    for (const PackFile& f : packPictures())
        writePicture(file(f.path), f.width, f.height, colourOf(f.path));
    QDir(dir()).mkpath("Notes");
    QDir(dir()).mkpath("pdfs");
    QDir::setCurrent(dir());
}

// The process leaves the folder here, before the members are destroyed. The working directory
// belongs to the whole process, so Packs that overlap must end in the reverse order of their
// making.
Pack::~Pack() {
    QDir::setCurrent(m_previous);
}

// Qt takes forward slashes on every platform, so the viewer's backslashes are turned before the
// path is joined to the folder.
QString Pack::file(const std::string& viewerPath) const {
    return QDir(dir()).filePath(QString::fromStdString(viewerPath).replace('\\', '/'));
}

// The result is dropped: removing a picture that is not there passes silently.
void Pack::remove(const std::string& viewerPath) const {
    QFile::remove(file(viewerPath));
}

// Replaces the whole file with the bytes as given, whatever its suffix, which lets a test plant a
// spoilt picture. Unlike writeImage it creates no folders, so the parent must exist.
void Pack::write(const std::string& viewerPath, const QByteArray& bytes) const {
    QFile out(file(viewerPath));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + viewerPath);
}

} // namespace fixture
