// Fuzzes the viewer's own picture loader, loadPicture, the function the windows call: the first byte
// of an input picks the file type (BMP, JPEG, GIF, icon, cursor), the rest is the file. A file is
// either refused with a Failure or gives a picture inside the size bounds, at the size its decoder
// made; a crash, a leak, a hang or memory past -rss_limit_mb is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/forms.h"
#include "platform/internal.h"
#include "platform/picturefile.h"

namespace {

constexpr const char* kTypes[] = {"bmp", "jpg", "gif", "ico", "cur"};
// A folder of its own for the files (the working directory stays as libFuzzer was started in).
std::string g_folder;

[[noreturn]] void broken(const char* what, int w, int h) {
    std::fprintf(stderr, "picture loader, %d x %d: %s\n", w, h, what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/picture_fuzz-XXXXXX";
    if (!::mkdtemp(folder)) {
        std::perror("picture_fuzz: a folder for the files");
        std::abort();
    }
    g_folder = folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int type = data[0] % 5;
    const std::string file = g_folder + "/p." + kTypes[type];
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, data + 1, size - 1) != ssize_t(size - 1))
        std::abort();
    ::close(fd);
    try {
        const forms::Picture p = forms::loadPicture(file);
        const int w = p.pixelWidth(), h = p.pixelHeight();
        if (p.isNone() || p.data()->image().isNull())
            broken("a picture without an image", w, h);
        const long side = type >= 3 ? forms::picturefile::kMaxIconSide : forms::picturefile::kMaxSide;
        if (w > side || h > side || !forms::picturefile::fitsPixelBound(w, h))
            broken("past the size bound", w, h);
        if (p.isCursor() != (type == 4))
            broken("a cursor that is none, or the other way", w, h);
        if (p.isCursor() && (p.hotSpotX() >= w || p.hotSpotY() >= h))
            broken("a hot spot outside the cursor", w, h);
    } catch (const forms::Failure&) {
    }
    return 0;
}
