#include "start/packcheck.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <string_view>

#include "platform/desktop/files.h"
#include "platform/forms.h"
#include "start/allwindows.h"
#include "start/packlist.h"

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
// rejects one that lies off the cursor), no larger than its place in the window that shows it. A twin
// is bound by being twice its 1x picture. Only its size is kept: its pixels go before the next file
// is read, as a window's go when it shows another.
std::optional<Size> checkPicture(std::string_view path, const packlist::File* place,
                                 std::vector<std::string>& problems) {
    try {
        forms::Picture p = forms::loadPicture(path);
        if (std::string problem =
                place && !place->control.empty()
                    ? forms::pictureProblemIn(p, place->window, place->control, place->index)
                    : "";
            !problem.empty()) {
            problems.push_back(std::move(problem));
            return std::nullopt;
        }
        return Size{p.pixelWidth(), p.pixelHeight()};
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
    const forms::files::RegularFile f = forms::files::RegularFile::open(file);
    if (f.missing()) {
        const std::string folder = file.substr(0, file.rfind('/'));
        return problem("no such file in " + native(QFile::decodeName(QByteArray::fromStdString(folder))));
    }
    if (!f.ok())
        return problem(shown + " " + (f.why() == "is a folder" ? "is a folder, not a document" : f.why()));
    if (f.size() == 0)
        return problem(shown + " is empty");
}

} // namespace

PackCheck checkPack() {
    // The windows' places bound their pictures, as they do when the windows show them.
    registerAllWindows();
    PackCheck result;
    for (const packlist::File& f : packlist::files()) {
        ++result.files;
        if (f.kind == packlist::Kind::Document || f.kind == packlist::Kind::Pdf) {
            checkDocument(f.path, result.problems);
            continue;
        }
        const auto picture = checkPicture(f.path, &f, result.problems);
        const std::string twin = forms::files::twinName(f.path);
        if (const auto k = forms::files::status(forms::resolvePath(twin)).kind;
            k == forms::files::Status::Missing || k == forms::files::Status::Unknown)
            continue;
        ++result.files;
        const auto large = checkPicture(twin, nullptr, result.problems);
        if (picture && large && (large->width != 2 * picture->width || large->height != 2 * picture->height))
            result.problems.push_back("The picture " + inQuotes(twin) + " is " +
                                      std::to_string(large->width) + " x " + std::to_string(large->height) +
                                      ", not twice the " + std::to_string(picture->width) + " x " +
                                      std::to_string(picture->height) + " of " + inQuotes(f.path));
    }
    return result;
}
