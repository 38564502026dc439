// Pictures and cursors from files, and the colours of definitions.
#include "platform/pictures/pictures.h"

// Standard library
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <tuple>

// System
#include <cerrno>
#include <cstring>
#include <unistd.h>

// Qt
#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QRandomGenerator>
#include <QScreen>

// Project
#include "picturefile.h"
#include "platform/desktop/files.h"

namespace forms {

Color qbColor(int n) {
    static constexpr Color kPalette[16] = {
        rgb(0, 0, 0),       rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128),
        rgb(128, 0, 0),     rgb(128, 0, 128), rgb(128, 128, 0), rgb(192, 192, 192),
        rgb(128, 128, 128), rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
        rgb(255, 0, 0),     rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255)};
    if (n < 0 || n > 15)
        throw Failure("QBColor: colour number " + std::to_string(n) + " is not between 0 and 15");
    return kPalette[n];
}

QColor toQColor(Color c) {
    if (c & 0x80000000u) {
        switch (c & 0xff) {
        case 5:
            return QColor(255, 255, 255); // window background
        case 8:
            return QColor(0, 0, 0); // window text
        case 15:
            return QColor(240, 240, 240); // button face
        case 18:
            return QColor(0, 0, 0); // button text
        default:
            return QGuiApplication::palette().color(QPalette::Window);
        }
    }
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

void PictureData::set(QImage image, QList<QImage> images) {
    if (images.isEmpty())
        images.append(image);
    m_pixels = image.size();
    m_ratio = image.devicePixelRatio();
    m_image = std::move(image);
    m_images = std::move(images);
    m_bytes.clear();
}

void PictureData::decodeLater(QByteArray bytes, QByteArray format, QSize pixels, QSize stored, qreal ratio) {
    m_bytes = std::move(bytes);
    m_format = std::move(format);
    m_pixels = pixels;
    m_stored = stored;
    m_ratio = ratio;
}

namespace {

// Decodes at `size` where that is smaller than the picture stored: smoothly, and (for a JPEG) from
// fewer coefficients, so that the pixels at the stored size are never all in memory.
void reduceWhileDecoding(QImageReader& reader, QSize size, QSize stored) {
    if (size.isValid() && size != stored) {
        reader.setScaledSize(size);
        reader.setQuality(100);
    }
}

} // namespace

const QImage& PictureData::image() const {
    if (!m_bytes.isNull()) {
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, m_format);
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
        reduceWhileDecoding(reader, m_pixels, storedSize());
        m_image = reader.read();
        m_image.setDevicePixelRatio(m_ratio);
        m_images = {m_image};
        m_bytes = QByteArray();
    }
    return m_image;
}

QImage PictureData::imageAt(QSize size) const {
    if (m_bytes.isNull())
        return image().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Not decoded yet: decoded at that size, its pixels at its own size never made.
    QBuffer buffer(&m_bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reduceWhileDecoding(reader, size, storedSize());
    QImage reduced = reader.read();
    if (reduced.size() != size)
        reduced = image().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return reduced;
}

const QList<QImage>& PictureData::images() const {
    image();
    return m_images;
}

// Sizes and hot spots are logical pixels: a picture at twice the size counts as its 1x twin.
int Picture::pixelWidth() const {
    return m_data ? qRound(m_data->pixelSize().width() / m_data->pixelRatio()) : 0;
}
int Picture::pixelHeight() const {
    return m_data ? qRound(m_data->pixelSize().height() / m_data->pixelRatio()) : 0;
}
int Picture::storedWidth() const {
    return m_data ? qRound(m_data->storedSize().width() / m_data->pixelRatio()) : 0;
}
int Picture::storedHeight() const {
    return m_data ? qRound(m_data->storedSize().height() / m_data->pixelRatio()) : 0;
}
bool Picture::isCursor() const {
    return m_data && m_data->cursor;
}
int Picture::hotSpotX() const {
    return m_data ? qRound(m_data->hotSpot.x() / m_data->pixelRatio()) : 0;
}
int Picture::hotSpotY() const {
    return m_data ? qRound(m_data->hotSpot.y() / m_data->pixelRatio()) : 0;
}
const std::string& Picture::path() const {
    static const std::string kNone;
    return m_data ? m_data->givenPath : kNone;
}

Picture makePicture(std::string given, QImage image, QList<QImage> images) {
    auto data = std::make_shared<PictureData>();
    data->givenPath = std::move(given);
    data->set(std::move(image), std::move(images));
    return Picture(std::move(data));
}

namespace {

// ---------------------------------------------------------------- paths, as the system's bytes

// File names are bytes to the system, in whatever encoding the disc was written with: they are kept
// as bytes, never decoded and encoded again.
std::optional<std::string> g_workingFolder;
// The client area of the largest window, in logical pixels: no picture is larger than that.
QSize g_largestPlace;

std::string currentFolder() {
    return files::currentFolder().value_or(".");
}

std::string slashes(std::string_view path) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

std::string joined(const std::string& folder, std::string_view name) {
    if (folder.empty())
        return std::string(name);
    return folder.back() == '/' ? folder + std::string(name) : folder + "/" + std::string(name);
}

// A path relative to the working directory, made absolute for messages and addresses.
std::string absolute(const std::string& path) {
    if (files::isAbsolute(path))
        return path;
    return path.empty() || path == "." ? workingFolder() : joined(workingFolder(), path);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    const QString qa = QString::fromUtf8(a), qb = QString::fromUtf8(b);
    // Names that are no UTF-8 compare by their ASCII letters alone.
    if (qa.toUtf8() == QByteArray::fromStdString(a) && qb.toUtf8() == QByteArray::fromStdString(b))
        return qa.compare(qb, Qt::CaseInsensitive) == 0;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Finds each part of a path (relative to the working directory, or absolute) in its folder, exactly
// where it exists, else ignoring case. Returns the path as found, relative where the given one was.
std::optional<std::string> findOnDisk(const std::string& path) {
    std::string current = !path.empty() && path.front() == '/' ? "/" : "";
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos)
            to = path.size();
        const std::string part = path.substr(from, to - from);
        from = to + 1;
        if (part.empty())
            continue;
        std::string next = joined(current, part);
        if (!files::exists(next)) {
            const auto names = files::namesIn(current);
            if (!names)
                return std::nullopt;
            const auto match = std::find_if(names->begin(), names->end(), [&](const std::string& name) {
                return sameIgnoringCase(name, part);
            });
            if (match == names->end())
                return std::nullopt;
            next = joined(current, *match);
        }
        current = next;
    }
    return current;
}

// ---------------------------------------------------------------- reading

// Set while loadLargestPicture reads: the twin whatever the screen.
bool g_largest = false;

// The screen's device pixel ratio, above 1 where Qt scales the windows (a HiDPI screen, a scale factor).
qreal screenPixelRatio() {
    const QScreen* screen = screenInUse();
    return screen ? screen->devicePixelRatio() : 1.0;
}

std::string lowerSuffix(const std::string& file) {
    const std::size_t dot = file.rfind('.'), slash = file.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string s = file.substr(dot + 1);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// NAME@2x.EXT beside NAME.EXT, the same picture at twice the size, where the pack has it as a file.
std::optional<std::string> twinOf(const std::string& file) {
    const auto twin = findOnDisk(files::twinName(file));
    if (twin && files::status(*twin).kind == files::Status::File)
        return twin;
    return std::nullopt;
}

[[noreturn]] void cannotLoad(std::string_view given, const std::string& why) {
    // Named with the system's separator, as the user sees paths.
    throw Failure("Cannot load the picture \"" + files::shown(slashes(given)) + "\": " + why);
}

// Reads a whole regular file no larger than `bound`, refusing anything else before reading a byte. A
// JPEG's comments and application segments are skipped unread: they cost no memory.
QByteArray readBounded(std::string_view given, const std::string& file, std::uint64_t bound, bool jpeg) {
    const std::string shown = files::shown(absolute(file));
    const files::RegularFile f = files::RegularFile::open(file);
    if (!f.ok())
        cannotLoad(given, shown + " " + (f.why() == "is a folder" ? "is a folder, not a picture" : f.why()));
    const std::uint64_t size = f.size();
    if (size == 0)
        cannotLoad(given, shown + " is empty");
    if (size > bound)
        cannotLoad(given, shown + " is " + std::to_string(size) +
                              " bytes, larger than a picture here can be (" + std::to_string(bound) +
                              " bytes at most)");
    // As large as the file; the pages no read reaches are never touched.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    picturefile::JpegMetadataSkipper skipper;
    constexpr std::uint64_t kChunk = 256 * 1024;
    std::size_t got = 0;     // bytes kept
    std::uint64_t where = 0; // in the file
    while (where < size) {
        const ssize_t n =
            ::read(f.fd(), data + got, std::size_t(jpeg ? std::min(kChunk, size - where) : size - where));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            cannotLoad(given, shown + " cannot be read (" + std::strerror(errno) + ")");
        if (n == 0)
            break; // shorter now than it was: the checks below see the bytes there are
        got += std::size_t(n);
        where += std::uint64_t(n);
        if (!jpeg)
            continue;
        if (const std::uint64_t skip = skipper.advance(data, got); skip > 0) {
            if (::lseek(f.fd(), off_t(skip), SEEK_CUR) < 0)
                cannotLoad(given, shown + " cannot be read (" + std::strerror(errno) + ")");
            where += skip;
        }
    }
    bytes.truncate(qsizetype(got));
    if (got < size)
        bytes.squeeze();
    return bytes;
}

// What the image decoders warn of while they decode (a JPEG's "Corrupt JPEG data"): such a picture
// holds pixels the decoder made up, and is refused. Other messages go where they went before.
class DecoderWarnings {
public:
    DecoderWarnings() {
        s_active = this;
        m_previous = qInstallMessageHandler(&DecoderWarnings::handle);
    }
    ~DecoderWarnings() {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;
    const std::string& first() const { return m_first; }
    // Any message while decoding: the reason a decoder gives where it fails (some libraries' errors
    // arrive uncategorised).
    const std::string& any() const { return m_any; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        DecoderWarnings* self = s_active;
        if (self && self->m_any.empty())
            self->m_any = text.toStdString();
        if (self && context.category && std::string_view(context.category).starts_with("qt.gui.imageio")) {
            if (self->m_first.empty())
                self->m_first = text.toStdString();
            return;
        }
        if (self && self->m_previous)
            self->m_previous(type, context, text);
    }
    static inline DecoderWarnings* s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
    std::string m_first, m_any;
};

// JPEG bytes that decoded without a fault in this process, and the size they decoded to: the same bytes
// decode the same again, so their decoding can wait until the pixels are needed. Known by their
// length and two hashes of their own seeds (a pack cannot aim at a seed it never sees).
class DecodedBefore {
public:
    static DecodedBefore& get() {
        static DecodedBefore known;
        return known;
    }
    // The size decoded, and the size stored (larger where the picture was reduced as it was decoded).
    using Sizes = std::pair<QSize, QSize>;
    std::optional<Sizes> find(const QByteArray& bytes, bool twin) const {
        const auto it = m_sizes.find(keyOf(bytes, twin));
        return it == m_sizes.end() ? std::nullopt : std::optional<Sizes>(it->second);
    }
    void add(const QByteArray& bytes, bool twin, QSize pixels, QSize stored) {
        m_sizes.insert_or_assign(keyOf(bytes, twin), Sizes{pixels, stored});
    }

private:
    using Key = std::tuple<bool, qsizetype, std::size_t, std::size_t>;
    Key keyOf(const QByteArray& b, bool twin) const {
        return {twin, b.size(), qHashBits(b.constData(), std::size_t(b.size()), m_seeds[0]),
                qHashBits(b.constData(), std::size_t(b.size()), m_seeds[1])};
    }
    std::size_t m_seeds[2] = {std::size_t(QRandomGenerator::system()->generate64()),
                              std::size_t(QRandomGenerator::system()->generate64())};
    std::map<Key, Sizes> m_sizes;
};

} // namespace

const std::string& workingFolder() {
    static std::string current;
    if (g_workingFolder)
        return *g_workingFolder;
    current = currentFolder();
    return current;
}

void rememberWorkingFolder() {
    g_workingFolder = currentFolder();
}

void forgetWorkingFolder() {
    g_workingFolder.reset();
}

std::string resolvePath(std::string_view path) {
    const std::string relative = slashes(path);
    return absolute(findOnDisk(relative).value_or(relative));
}

void notePicturePlace(int width, int height) {
    g_largestPlace = g_largestPlace.expandedTo(QSize(width, height));
}

namespace {

// The picture's size in its own pixels reduced to fit `place`, its sides in the same proportion.
QSize fitted(QSize pixels, QSize place) {
    return pixels.scaled(place, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

Picture fittedPicture(const Picture& p, int width, int height) {
    if (p.isNone() || (p.pixelWidth() <= width && p.pixelHeight() <= height))
        return p;
    const PictureData& d = *p.data();
    const QSize size = fitted(d.pixelSize(), QSize(width, height) * d.pixelRatio());
    auto data = std::make_shared<PictureData>();
    data->givenPath = d.givenPath;
    data->file = d.file;
    data->cursor = d.cursor;
    QImage image = d.imageAt(size);
    image.setDevicePixelRatio(d.pixelRatio());
    data->set(image, {image});
    data->setStoredSize(d.storedSize());
    return Picture(std::move(data));
}

std::string reductionNote(const Picture& p, std::string_view window, std::string_view control, int width,
                          int height) {
    if (p.isNone() || (p.pixelWidth() <= width && p.pixelHeight() <= height))
        return {};
    const PictureData& d = *p.data();
    const bool twin = d.pixelRatio() > 1;
    const auto size = [](QSize s) { return std::to_string(s.width()) + " x " + std::to_string(s.height()); };
    const QSize shown = fitted(QSize(p.pixelWidth(), p.pixelHeight()), QSize(width, height));
    return "The picture \"" + files::shown(slashes(d.givenPath)) +
           "\" is shown reduced: " + files::shown(d.file) + " is " + size(d.storedSize()) +
           " pixels, larger than " + (twin ? "twice " : "") + "its place in the window " +
           std::string(window) + " (" + std::string(control) + ", " + size(QSize(width, height)) +
           " pixels), and is drawn " + size(shown) + (twin ? " (twice that in its own pixels)" : "");
}

namespace {

// Set while a picture is loaded again without its twin (one of the wrong size).
bool g_withoutTwin = false;

// The size a picture file stores, from its header; nothing where it cannot be read.
std::optional<QSize> storedSizeOf(std::string_view given, const std::string& file) {
    const std::string suffix = lowerSuffix(file);
    try {
        if (suffix == "ico" || suffix == "cur") {
            const QByteArray bytes = readBounded(given, file, picturefile::kMaxIconBytes, false);
            const auto entry = picturefile::chooseIconEntry(
                {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())},
                suffix == "cur");
            if (!entry.problem.empty())
                return std::nullopt;
            return QSize(entry.width, entry.height);
        }
        QByteArray bytes =
            readBounded(given, file, picturefile::kMaxPictureBytes, suffix == "jpg" || suffix == "jpeg");
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer,
                            suffix == "jpg" ? QByteArray("jpeg") : QByteArray::fromStdString(suffix));
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
        const QSize size = reader.size();
        return size.isValid() ? std::optional<QSize>(size) : std::nullopt;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

} // namespace

Picture loadPicture(std::string_view path) {
    if (path.empty())
        return {};
    const std::string relative = slashes(path);
    const std::optional<std::string> found = findOnDisk(relative);
    if (!found)
        cannotLoad(path, "no such file in " + files::shown(absolute(folderOf(relative))));
    std::string file = *found;
    // On a screen that scales, the picture drawn at twice the size, where the pack has it.
    qreal ratio = 1.0;
    std::optional<QSize> oneTimes; // the size the twin must be twice of
    if (!g_withoutTwin && (g_largest || screenPixelRatio() > 1.0))
        if (const auto twin = twinOf(file)) {
            oneTimes = storedSizeOf(path, file);
            file = *twin;
            ratio = 2.0;
        }
    // A twin of another size than twice the picture's would show it at another size: the picture
    // itself is shown, and the twin named once.
    const auto wrongTwin = [&](QSize twinSize) {
        if (!oneTimes || twinSize == *oneTimes * 2)
            return false;
        static std::set<std::string> named;
        const std::string twinPath = files::shown(slashes(files::twinName(std::string(path))));
        const std::string shownPath = files::shown(slashes(path));
        if (named.insert(absolute(file)).second)
            std::fprintf(stderr,
                         "The picture \"%s\" is %d x %d, not twice the %d x %d of \"%s\": \"%s\" is shown\n",
                         twinPath.c_str(), twinSize.width(), twinSize.height(), oneTimes->width(),
                         oneTimes->height(), shownPath.c_str(), shownPath.c_str());
        return true;
    };
    const auto withoutTwin = [&]() {
        struct Restore {
            bool before;
            ~Restore() { g_withoutTwin = before; }
        } restore{std::exchange(g_withoutTwin, true)};
        return loadPicture(path);
    };
    namespace pf = picturefile;
    const std::string suffix = lowerSuffix(file);
    const bool icon = suffix == "ico" || suffix == "cur";
    QByteArray bytes = readBounded(path, file, icon ? pf::kMaxIconBytes : pf::kMaxPictureBytes,
                                   suffix == "jpg" || suffix == "jpeg");
    const pf::Bytes raw(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    std::string upper = suffix;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    const auto refuse = [&](const std::string& why) {
        cannotLoad(path,
                   files::shown(absolute(file)) + " is not a readable " + upper + " picture (" + why + ")");
    };

    auto data = std::make_shared<PictureData>();
    data->givenPath = std::string(path);
    data->file = absolute(file);
    QByteArray format = suffix == "jpg" ? QByteArray("jpeg") : QByteArray::fromStdString(suffix);
    // A twin named directly (as --check reads it) is bound as a twin.
    const std::string stem = file.substr(0, file.size() - suffix.size() - (suffix.empty() ? 0 : 1));
    const bool twin = ratio > 1 || stem.ends_with("@2x");
    const QSize place = g_largestPlace * (twin ? 2 : 1);
    // JPEG bytes this process decoded without a fault before, as a twin or not alike, pass every check
    // below again (the largest place only grows; it is checked again) and decode to the same pixels:
    // their decoding waits until they are drawn. (A JPEG's decoding is what costs; a BMP's is little
    // more than the copy that hashing its bytes would cost again.)
    const bool canWait = format == "jpeg";
    if (canWait)
        if (const auto known = DecodedBefore::get().find(bytes, twin);
            known && (g_largestPlace.isEmpty() ||
                      (known->first.width() <= place.width() && known->first.height() <= place.height()))) {
            if (wrongTwin(known->second))
                return withoutTwin();
            data->decodeLater(std::move(bytes), format, known->first, known->second, ratio);
            return Picture(std::move(data));
        }
    std::string problem;
    if (suffix == "bmp")
        problem = pf::bmpProblem(raw);
    else if (suffix == "jpg" || suffix == "jpeg")
        problem = pf::jpegProblem(raw);
    else if (suffix == "gif")
        problem = pf::gifProblem(raw);
    if (!problem.empty())
        refuse(problem);
    pf::IconEntry entry;
    if (icon) {
        data->cursor = suffix == "cur";
        // Only the image shown is decoded, from a file of its own; a cursor's hot spot lies on it.
        entry = pf::chooseIconEntry(raw, data->cursor);
        if (!entry.problem.empty())
            refuse(entry.problem);
        if (data->cursor)
            data->hotSpot = QPoint(entry.hotSpot.x, entry.hotSpot.y);
        bytes = QByteArray::fromStdString(pf::singleImageIconFile(raw, entry));
        format = "ico";
    }

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The format comes from the file's name: no other image plugin is asked (and loaded) to guess it.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // The size the header claims, before a pixel is decoded: within the bound; where it is larger than
    // the largest window can show (twice that for a twin), decoded reduced to fit that.
    const QSize claimed = reader.size();
    QSize decoded = claimed;
    if (claimed.isValid()) {
        if (!pf::fitsPixelBound(claimed.width(), claimed.height()))
            refuse("it claims " + std::to_string(claimed.width()) + " x " + std::to_string(claimed.height()) +
                   " pixels, more than a picture here can be (" + std::to_string(pf::kMaxSide) +
                   " pixels a side, " + std::to_string(pf::kMaxPixels) + " in all)");
        // The decoder sizes an icon's image by its directory entry: the image checked, at its header's size.
        if (icon && claimed != QSize(entry.width, entry.height))
            refuse("its image is " + std::to_string(entry.width) + " x " + std::to_string(entry.height) +
                   " pixels, which the decoder reads as " + std::to_string(claimed.width()) + " x " +
                   std::to_string(claimed.height()));
        if (wrongTwin(claimed))
            return withoutTwin();
        if (!g_largestPlace.isEmpty() &&
            (claimed.width() > place.width() || claimed.height() > place.height())) {
            decoded = fitted(claimed, place);
            reduceWhileDecoding(reader, decoded, claimed);
        }
    }
    QImage image;
    std::string warning, message;
    {
        const DecoderWarnings warnings;
        image = reader.read();
        warning = warnings.first();
        message = warnings.any();
    }
    if (image.isNull())
        refuse(message.empty() ? "the decoder cannot read its pixels: " + reader.errorString().toStdString()
                               : "the decoder reports: " + message);
    if (!warning.empty())
        refuse("the decoder reports: " + warning);
    if (decoded.isValid() && image.size() != decoded)
        refuse("the decoder made " + std::to_string(image.width()) + " x " + std::to_string(image.height()) +
               " pixels of a picture of " + std::to_string(decoded.width()) + " x " +
               std::to_string(decoded.height()));
    // What was decoded is what was checked: a cursor's hot spot on the image decoded.
    if (data->cursor && (data->hotSpot.x() >= image.width() || data->hotSpot.y() >= image.height()))
        refuse("its hot spot (" + std::to_string(data->hotSpot.x()) + ", " +
               std::to_string(data->hotSpot.y()) + ") lies outside the " + std::to_string(image.width()) +
               " x " + std::to_string(image.height()) + " image decoded");
    if (canWait)
        DecodedBefore::get().add(bytes, twin, image.size(), claimed.isValid() ? claimed : image.size());
    image.setDevicePixelRatio(ratio);
    data->set(image, {image});
    if (claimed.isValid() && claimed != image.size())
        data->setStoredSize(claimed);
    return Picture(std::move(data));
}

Picture loadLargestPicture(std::string_view path) {
    struct Restore {
        bool before;
        ~Restore() { g_largest = before; }
    } restore{std::exchange(g_largest, true)};
    return loadPicture(path);
}

} // namespace forms
