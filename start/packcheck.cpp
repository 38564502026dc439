#include "start/packcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <optional>
#include <string_view>

#include <unistd.h>

#include "platform/desktop/files.h"
#include "platform/forms.h"
#include "start/packlist.h"
#include "start/places.h"

namespace {

// A pack's path as the user sees paths: with the system's separator.
std::string inQuotes(std::string_view path) {
    QString shown = QString::fromUtf8(path.data(), qsizetype(path.size()));
    shown.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return "\"" + QDir::toNativeSeparators(shown).toStdString() + "\"";
}

std::string native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

struct Size {
    int width = 0;
    int height = 0;
};

// A picture as a window loads and shows it (a cursor's hot spot with it: the loader reads it and
// rejects one that lies off the cursor); one larger than its place in the window that shows it is
// noted as shown reduced. A twin is bound by being twice its 1x picture. Only the size stored is kept:
// its pixels go before the next file is read, as a window's go when it shows another.
std::optional<Size> checkPicture(std::string_view path, const packlist::File* place, PackCheck& result) {
    std::vector<std::string>& problems = result.problems;
    try {
        forms::Picture p = forms::loadPicture(path);
        if (std::string note = place && !place->control.empty()
                                   ? forms::pictureReducedIn(p, place->window, place->control, place->index)
                                   : "";
            !note.empty())
            result.notes.push_back(std::move(note));
        return Size{p.storedWidth(), p.storedHeight()};
    } catch (const forms::Failure& e) {
        problems.emplace_back(e.what());
        return std::nullopt;
    }
}

// `count` bytes of the file from `at` (fewer at its end); nothing where it cannot be read.
std::optional<std::string> bytesAt(int fd, std::uint64_t at, std::size_t count) {
    if (::lseek(fd, off_t(at), SEEK_SET) < 0)
        return std::nullopt;
    std::string out(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, out.data() + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    out.resize(got);
    return out;
}

// What is wrong with a PDF that a reader cannot open: its header, the cross-reference table (or
// stream) that its last "startxref" points at, its end marker. Only these few bytes are read.
std::string pdfProblem(int fd, std::uint64_t size) {
    const auto head = bytesAt(fd, 0, 1024);
    if (!head || head->find("%PDF-") == std::string::npos)
        return "it does not start as a PDF document does (\"%PDF-\")";
    const std::uint64_t tailAt = size > 1024 ? size - 1024 : 0;
    const auto tail = bytesAt(fd, tailAt, 1024);
    if (!tail || tail->rfind("%%EOF") == std::string::npos)
        return "it does not end as a PDF document does (\"%%EOF\"): it may be cut short";
    const std::size_t start = tail->rfind("startxref");
    if (start == std::string::npos)
        return "it has no \"startxref\" before its end: its cross-reference table cannot be found";
    std::size_t digits = start + 9;
    while (digits < tail->size() && std::isspace(static_cast<unsigned char>((*tail)[digits])))
        ++digits;
    std::uint64_t offset = 0;
    std::size_t end = digits;
    while (end < tail->size() && std::isdigit(static_cast<unsigned char>((*tail)[end])) && end - digits < 15)
        offset = offset * 10 + std::uint64_t((*tail)[end++] - '0');
    const auto table = end > digits && offset < size ? bytesAt(fd, offset, 64) : std::nullopt;
    // A table ("xref") or a stream, an object "N G obj".
    static const QRegularExpression kObject(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+obj"));
    if (!table || (!table->starts_with("xref") &&
                   !kObject.match(QString::fromLatin1(table->data(), qsizetype(table->size()))).hasMatch()))
        return "its \"startxref\" points at byte " + std::to_string(offset) +
               ", where no cross-reference table is";
    return {};
}

// An RTF document: its start, and groups that balance ("{" and "}", escaped ones aside, binary
// data skipped), read a piece at a time.
std::string rtfProblem(int fd) {
    long depth = 0;
    bool escaped = false, closed = false;
    std::string control; // a control word being read, for \binN
    std::uint64_t binary = 0, at = 0;
    for (;;) {
        const auto piece = bytesAt(fd, at, 64 * 1024);
        if (!piece)
            return "it cannot be read";
        if (piece->empty())
            break;
        const char* const data = piece->data();
        const std::size_t size = piece->size();
        for (std::size_t i = 0; i < size; ++i, ++at) {
            // Binary data, and text between the marks that matter, are passed a run at a time.
            if (binary > 0) {
                const auto run = std::size_t(std::min<std::uint64_t>(binary, size - i));
                binary -= run;
                i += run - 1;
                at += run - 1;
                continue;
            }
            if (control.empty() && !escaped && !closed) {
                std::size_t run = 0;
                while (i + run < size && data[i + run] != '\\' && data[i + run] != '{' &&
                       data[i + run] != '}')
                    ++run;
                i += run;
                at += run;
                if (i == size)
                    break;
            }
            const char c = data[i];
            if (!control.empty()) {
                if (std::isalpha(static_cast<unsigned char>(c)) ||
                    (std::isdigit(static_cast<unsigned char>(c)) && control.size() < 20)) {
                    control += c;
                    continue;
                }
                if (control.starts_with("bin") && control.size() > 3 &&
                    std::isdigit(static_cast<unsigned char>(control[3])))
                    binary = std::stoull(control.substr(3));
                // The byte after the word is its delimiter where it is a blank, else the first of the data.
                if (binary > 0 && c != ' ') {
                    --binary;
                    control.clear();
                    continue;
                }
                control.clear();
                if (c == ' ' || binary > 0)
                    continue;
            }
            if (escaped) {
                escaped = false;
                if (std::isalpha(static_cast<unsigned char>(c)))
                    control = c;
                continue;
            }
            if (c == '}' && depth == 0)
                return "a group closes at byte " + std::to_string(at) + " that never opened";
            if (closed && !std::isspace(static_cast<unsigned char>(c)) && c != '\0')
                return "it goes on after its last group closes (byte " + std::to_string(at) + ")";
            if (c == '\\')
                escaped = true;
            else if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                closed = true;
        }
    }
    if (!closed || depth != 0)
        return "its groups do not balance (" + std::to_string(depth) +
               " still open at its end): it may be cut short";
    return {};
}

// A teacher's document: RTF, whole as above, or a Word file with its compound-file signature.
std::string wordProblem(int fd) {
    const auto head = bytesAt(fd, 0, 8);
    if (!head)
        return "it cannot be read";
    if (head->starts_with("{\\rtf"))
        return rtfProblem(fd);
    static constexpr char kCompound[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (*head == std::string_view(kCompound, 8))
        return {};
    return "it starts as neither an RTF document nor a Word document (a compound file) does";
}

// The document by its own bytes (its folder's name need not be valid text); only messages decode it.
void checkDocument(std::string_view path, bool pdf, std::vector<std::string>& problems) {
    const std::string file = forms::resolvePath(path);
    const std::string shown = native(QFile::decodeName(QByteArray::fromStdString(file)));
    const auto problem = [&](const std::string& why) {
        problems.push_back("Cannot read the document " + inQuotes(path) + ": " + why);
    };
    const forms::files::RegularFile f = forms::files::RegularFile::open(file);
    if (f.missing()) {
        const std::string folder = file.substr(0, file.rfind('/'));
        return problem("no such file in " + native(QFile::decodeName(QByteArray::fromStdString(folder))));
    }
    if (!f.ok())
        return problem(shown + " " + (f.why() == "is a folder" ? "is a folder, not a document" : f.why()));
    if (f.size() == 0)
        return problem(shown + " is empty");
    if (const std::string why = pdf ? pdfProblem(f.fd(), f.size()) : wordProblem(f.fd()); !why.empty())
        return problem(shown + " is not a whole " + (pdf ? "PDF" : "teacher's") + " document (" + why + ")");
}

// Where a folder on the way to `path` holds two or more names that match its part ignoring letter
// case, the line saying so and naming them: which one the viewer opens depends on the folder's order.
void checkCase(std::string_view path, std::map<std::string, QStringList>& listings,
               std::vector<std::string>& problems) {
    const QString given = QString::fromUtf8(path.data(), qsizetype(path.size())).replace('\\', '/');
    QString folder = QStringLiteral(".");
    for (const QString& part : given.split('/', Qt::SkipEmptyParts)) {
        auto& names = listings[folder.toStdString()];
        if (names.isEmpty())
            names = QDir(folder).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QStringList matching;
        for (const QString& name : names)
            if (name.compare(part, Qt::CaseInsensitive) == 0)
                matching.append(name);
        if (matching.size() > 1) {
            const QString opened =
                QFileInfo(QFile::decodeName(QByteArray::fromStdString(forms::resolvePath(
                              (folder == "." ? part : folder + "/" + part).toStdString()))))
                    .fileName();
            problems.push_back(
                "The name " + inQuotes(path) + " matches " + std::to_string(matching.size()) + " names in " +
                native(QDir(folder).absolutePath()) + " that differ only in letter case, \"" +
                matching.join(QStringLiteral("\" and \"")).toStdString() + "\": the viewer opens \"" +
                opened.toStdString() + "\", which another system may not");
            return;
        }
        if (matching.isEmpty())
            return;
        const QString exact = names.contains(part) ? part : matching.front();
        folder = folder == "." ? exact : folder + "/" + exact;
    }
}

} // namespace

PackCheck checkPack() {
    // The windows' places bound their pictures, as they do when the windows show them.
    for (const forms::FormDef& window : places::windows())
        forms::registerPictureWindow(window);
    PackCheck result;
    std::map<std::string, QStringList> listings; // each folder's names, listed once
    for (const packlist::File& f : packlist::files()) {
        ++result.files;
        checkCase(f.path, listings, result.problems);
        if (f.kind == packlist::Kind::Document || f.kind == packlist::Kind::Pdf) {
            checkDocument(f.path, f.kind == packlist::Kind::Pdf, result.problems);
            continue;
        }
        const auto picture = checkPicture(f.path, &f, result);
        const std::string twin = forms::files::twinName(f.path);
        if (const auto k = forms::files::status(forms::resolvePath(twin)).kind;
            k == forms::files::Status::Missing || k == forms::files::Status::Unknown)
            continue;
        ++result.files;
        checkCase(twin, listings, result.problems);
        const auto large = checkPicture(twin, nullptr, result);
        if (picture && large && (large->width != 2 * picture->width || large->height != 2 * picture->height))
            result.problems.push_back("The picture " + inQuotes(twin) + " is " +
                                      std::to_string(large->width) + " x " + std::to_string(large->height) +
                                      ", not twice the " + std::to_string(picture->width) + " x " +
                                      std::to_string(picture->height) + " of " + inQuotes(f.path));
    }
    return result;
}
