// Fuzzes the viewer's own picture loader, loadPicture, the function the windows call: the first byte
// of an input picks the file type (BMP, JPEG, GIF, icon, cursor), the rest is the file. A file is
// either refused with a Failure or gives what the windows are promised: a picture no larger than the
// largest window's client area, decoded within the time bound, every pixel of it decoded from the file
// (none left as the decoder allocated it), and a cursor's hot spot on it. A crash, a leak, a hang or
// memory past -rss_limit_mb is a finding too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QElapsedTimer>

#include <sanitizer/allocator_interface.h>

#include <fcntl.h>
#include <unistd.h>

#include "platform/forms.h"
#include "platform/forms/internal.h"
#include "platform/pictures/picturefile.h"

namespace {

constexpr const char* kTypes[] = {"bmp", "jpg", "gif", "ico", "cur"};
// A folder of its own for the files (the working directory stays as libFuzzer was started in).
std::string g_folder;

// The main menu's client area, the largest window's: 11910 x 8655 twips.
constexpr int kPlaceWidth = 794, kPlaceHeight = 577;
// No file keeps the viewer busy for more than a second; the sanitizers make the code a few times
// slower than the program runs.
constexpr qint64 kMillisecondsBound = 4000;

// While armed, every block the program allocates is filled with one byte: the picture loaded twice,
// under two fills, is the same picture only where the decoder wrote every pixel of it (a pixel left as
// allocated keeps the fill, and the two differ there). Through the sanitizers' allocation hook.
int g_fill = -1;
void fillAllocation(const volatile void* block, std::size_t size) {
    if (g_fill >= 0 && block)
        std::memset(const_cast<void*>(block), g_fill, size);
}
void noFree(const volatile void*) {}

[[noreturn]] void broken(const char* what, int w, int h) {
    std::fprintf(stderr, "picture loader, %d x %d: %s\n", w, h, what);
    std::abort();
}

bool everyPixelDecoded(const std::string& file, const QImage& decoded) {
    QImage under[2];
    for (int i = 0; i < 2; ++i) {
        g_fill = i ? 0xff : 0x00;
        try {
            under[i] = forms::loadPicture(file).data()->image();
        } catch (const forms::Failure&) {
            g_fill = -1;
            return false; // accepted once, refused now: no less a finding
        }
        g_fill = -1;
    }
    return under[0] == under[1] && under[0] == decoded.convertToFormat(under[0].format());
}

} // namespace

// The loader asks which screen the windows use; the fuzz target has none, so each file is read as it
// is named.
QScreen* forms::screenInUse() {
    return nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/picture_fuzz-XXXXXX";
    if (!::mkdtemp(folder)) {
        std::perror("picture_fuzz: a folder for the files");
        std::abort();
    }
    g_folder = folder;
    forms::notePicturePlace(kPlaceWidth, kPlaceHeight);
    __sanitizer_install_malloc_and_free_hooks(&fillAllocation, &noFree);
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
        QElapsedTimer clock;
        clock.start();
        const forms::Picture p = forms::loadPicture(file);
        const qint64 took = clock.elapsed();
        const int w = p.pixelWidth(), h = p.pixelHeight();
        if (p.isNone() || p.data()->image().isNull())
            broken("a picture without an image", w, h);
        if (took > kMillisecondsBound)
            broken("decoded past the time bound", w, h);
        const long side = type >= 3 ? forms::picturefile::kMaxIconSide : forms::picturefile::kMaxSide;
        if (w > side || h > side || !forms::picturefile::fitsPixelBound(w, h) || w > kPlaceWidth ||
            h > kPlaceHeight)
            broken("past the size bound", w, h);
        if (p.isCursor() != (type == 4))
            broken("a cursor that is none, or the other way", w, h);
        if (p.isCursor() && (p.hotSpotX() >= w || p.hotSpotY() >= h))
            broken("a hot spot outside the cursor", w, h);
        if (!everyPixelDecoded(file, p.data()->image()))
            broken("a pixel the decoder never wrote", w, h);
    } catch (const forms::Failure&) {
    }
    return 0;
}
