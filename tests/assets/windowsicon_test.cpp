// The program's Windows icon file, which the MSI shows in the Start menu and in Apps & Features.
#include "themeicons.h"

#include "platform/pictures/programicon.h"

#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Writes an icon file into a temporary folder, reads it back through Qt's own ICO reader, and
// compares it image by image with kWindowsIconSizes and pixel by pixel with what
// forms::drawProgramIcon draws at that size. A second case makes the write fail and looks for the
// path in the exception's text.
TEST(WindowsIcon, HoldsTheProgramIconAtEachSizeTheShellAsksFor) {
    QTemporaryDir dir;
    const QString file = dir.filePath("posters.ico");
    packgen::writeWindowsIcon(file);
    QImageReader reader(file, "ico");
    ASSERT_EQ(reader.imageCount(), int(std::size(packgen::kWindowsIconSizes)));
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
        const int size = packgen::kWindowsIconSizes[i];
        ASSERT_EQ(read.size(), QSize(size, size)) << "image " << i;
        // Every opaque pixel as the window icon's routine draws it.
        const QImage drawn = forms::drawProgramIcon(size).convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Partly transparent pixels are left out, so only full-alpha colours have to
                // survive the file unchanged.
                if (qAlpha(drawn.pixel(x, y)) == 255) {
                    ++opaque;
                    ASSERT_EQ(read.pixel(x, y), drawn.pixel(x, y)) << size << ": " << x << "," << y;
                }
            }
        }
        // Without this a blank drawing would pass, no pixel having been compared; a side of 16,
        // say, needs more than 64 opaque pixels.
        EXPECT_GT(opaque, size * size / 4) << size;
    }
}

TEST(WindowsIcon, AFileThatCannotBeWrittenIsNamed) {
    QTemporaryDir dir;
    // QTemporaryDir makes only its own folder, so the missing one in between makes the write fail.
    const QString file = dir.filePath("no-such-folder/posters.ico");
    try {
        packgen::writeWindowsIcon(file);
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.toStdString()), std::string::npos) << e.what();
    }
}

} // namespace
