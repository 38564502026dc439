#include "start/packcheck.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "start/packlist.h"
#include "platform/forms.h"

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

// "Images\NAME@2x.EXT" beside "Images\NAME.EXT".
std::string twinOf(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t folder = path.rfind('\\');
    if (dot == std::string_view::npos || (folder != std::string_view::npos && dot < folder))
        return std::string(path) + "@2x";
    return std::string(path.substr(0, dot)) + "@2x" + std::string(path.substr(dot));
}

// A picture as a window loads it (a cursor's hot spot with it: the loader reads it and rejects one
// that lies off the cursor).
std::optional<forms::Picture> checkPicture(std::string_view path, std::vector<std::string>& problems) {
    try {
        return forms::loadPicture(path);
    } catch (const forms::Failure& e) {
        problems.emplace_back(e.what());
        return std::nullopt;
    }
}

// The document by its own bytes (its folder's name need not be valid text); only messages decode it.
void checkDocument(std::string_view path, std::vector<std::string>& problems) {
    const std::string file = forms::resolvePath(path);
    const std::string shown = native(QFile::decodeName(QByteArray::fromStdString(file)));
    const auto problem = [&](const std::string& why) {
        problems.push_back("Cannot read the document " + inQuotes(path) + ": " + why);
    };
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        const std::string folder = file.substr(0, file.rfind('/'));
        return problem("no such file in " + native(QFile::decodeName(QByteArray::fromStdString(folder))));
    }
    if (S_ISDIR(info.st_mode))
        return problem(shown + " is a folder, not a document");
    // A named pipe would block the open for ever, and a device may never end.
    if (!S_ISREG(info.st_mode))
        return problem(shown + " is not a file");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return problem(shown + " cannot be read (" + std::strerror(errno) + ")");
    char first = 0;
    const ssize_t got = ::read(fd, &first, 1);
    ::close(fd);
    if (got != 1)
        return problem(shown + " is empty");
}

} // namespace

PackCheck checkPack() {
    PackCheck result;
    for (const packlist::File& f : packlist::files()) {
        ++result.files;
        if (f.kind == packlist::Kind::Document || f.kind == packlist::Kind::Pdf) {
            checkDocument(f.path, result.problems);
            continue;
        }
        const auto picture = checkPicture(f.path, result.problems);
        const std::string twin = twinOf(f.path);
        struct stat info {};
        if (::stat(forms::resolvePath(twin).c_str(), &info) != 0)
            continue;
        ++result.files;
        const auto large = checkPicture(twin, result.problems);
        if (picture && large &&
            (large->pixelWidth() != 2 * picture->pixelWidth() ||
             large->pixelHeight() != 2 * picture->pixelHeight()))
            result.problems.push_back("The picture " + inQuotes(twin) + " is " +
                                      std::to_string(large->pixelWidth()) + " x " +
                                      std::to_string(large->pixelHeight()) + ", not twice the " +
                                      std::to_string(picture->pixelWidth()) + " x " +
                                      std::to_string(picture->pixelHeight()) + " of " + inQuotes(f.path));
    }
    return result;
}
