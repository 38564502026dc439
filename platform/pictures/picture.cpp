// Pictures and cursors from files, and the colours of definitions.
#include "platform/forms/internal.h"

// Standard library
#include <algorithm>
#include <map>
#include <optional>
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

void PictureData::decodeLater(QByteArray bytes, QByteArray format, QSize pixels, qreal ratio) {
    m_bytes = std::move(bytes);
    m_format = std::move(format);
    m_pixels = pixels;
    m_ratio = ratio;
}

const QImage& PictureData::image() const {
    if (!m_bytes.isNull()) {
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, m_format);
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
        m_image = reader.read();
        m_image.setDevicePixelRatio(m_ratio);
        m_images = {m_image};
        m_bytes = QByteArray();
    }
    return m_image;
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

// Reads a whole regular file no larger than `bound`, refusing anything else before reading a byte.
QByteArray readBounded(std::string_view given, const std::string& file, std::uint64_t bound) {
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
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(f.fd(), bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            cannotLoad(given, shown + " cannot be read (" + std::strerror(errno) + ")");
        if (n == 0)
            break; // shorter now than it was: the checks below see the bytes there are
        got += std::size_t(n);
    }
    bytes.truncate(qsizetype(got));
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
    std::optional<QSize> find(const QByteArray& bytes, bool twin) const {
        const auto it = m_sizes.find(keyOf(bytes, twin));
        return it == m_sizes.end() ? std::nullopt : std::optional<QSize>(it->second);
    }
    void add(const QByteArray& bytes, bool twin, QSize pixels) {
        m_sizes.insert_or_assign(keyOf(bytes, twin), pixels);
    }

private:
    using Key = std::tuple<bool, qsizetype, std::size_t, std::size_t>;
    Key keyOf(const QByteArray& b, bool twin) const {
        return {twin, b.size(), qHashBits(b.constData(), std::size_t(b.size()), m_seeds[0]),
                qHashBits(b.constData(), std::size_t(b.size()), m_seeds[1])};
    }
    std::size_t m_seeds[2] = {std::size_t(QRandomGenerator::system()->generate64()),
                              std::size_t(QRandomGenerator::system()->generate64())};
    std::map<Key, QSize> m_sizes;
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

std::string placeProblem(const Picture& p, std::string_view window, std::string_view control, int width,
                         int height) {
    if (p.isNone() || (p.pixelWidth() <= width && p.pixelHeight() <= height))
        return {};
    const PictureData& d = *p.data();
    const bool twin = d.pixelRatio() > 1;
    const auto size = [](int w, int h) { return std::to_string(w) + " x " + std::to_string(h); };
    return "Cannot load the picture \"" + files::shown(slashes(d.givenPath)) + "\": " + files::shown(d.file) +
           " is " + size(d.pixelSize().width(), d.pixelSize().height()) + " pixels, larger than " +
           (twin ? "twice " : "") + "its place in the window " + std::string(window) + " (" +
           std::string(control) + ", " + size(width, height) + " pixels" +
           (twin ? "; " + size(2 * width, 2 * height) + " at most)" : ")");
}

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
    if (g_largest || screenPixelRatio() > 1.0)
        if (const auto twin = twinOf(file)) {
            file = *twin;
            ratio = 2.0;
        }
    namespace pf = picturefile;
    const std::string suffix = lowerSuffix(file);
    const bool icon = suffix == "ico" || suffix == "cur";
    QByteArray bytes = readBounded(path, file, icon ? pf::kMaxIconBytes : pf::kMaxPictureBytes);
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
                      (known->width() <= place.width() && known->height() <= place.height()))) {
            data->decodeLater(std::move(bytes), format, *known, ratio);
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
    if (icon) {
        data->cursor = suffix == "cur";
        // Only the image shown is decoded, from a file of its own; a cursor's hot spot lies on it.
        const pf::IconEntry entry = pf::chooseIconEntry(raw, data->cursor);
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
    // The size the header claims, before a pixel is decoded: within the bound, and no larger than the
    // largest window can show (twice that for a twin).
    if (const QSize claimed = reader.size(); claimed.isValid()) {
        if (!pf::fitsPixelBound(claimed.width(), claimed.height()))
            refuse("it claims " + std::to_string(claimed.width()) + " x " + std::to_string(claimed.height()) +
                   " pixels, more than a picture here can be (" + std::to_string(pf::kMaxSide) +
                   " pixels a side, " + std::to_string(pf::kMaxPixels) + " in all)");
        if (!g_largestPlace.isEmpty() && (claimed.width() > place.width() || claimed.height() > place.height()))
            refuse("it is " + std::to_string(claimed.width()) + " x " + std::to_string(claimed.height()) +
                   " pixels, more than " + (twin ? "twice " : "") + "the largest window here shows (" +
                   std::to_string(place.width()) + " x " + std::to_string(place.height()) + " pixels)");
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
    if (canWait)
        DecodedBefore::get().add(bytes, twin, image.size());
    image.setDevicePixelRatio(ratio);
    data->set(image, {image});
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
