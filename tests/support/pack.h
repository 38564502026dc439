// A small copy of the asset pack for tests: every picture and cursor the viewer reads, in its format,
// written into a fresh working directory, plus helpers to spoil single files.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <string_view>
#include <vector>

namespace fixture {

struct PackFile {
    std::string path; // as the viewer names it, with backslashes
    int width;
    int height;
};

// Every picture and the cursor, with the pixel sizes of the real pack.
const std::vector<PackFile>& packPictures();
// The one of them at that path; throws where the fixture has no such picture.
const PackFile& packPicture(std::string_view path);

// Writes a picture in the format its extension names (.jpg .gif .bmp .ico .cur). Each picture is
// filled with `colour` so that tests can find it on screen.
void writePicture(const QString& file, int width, int height, QColor colour);
// Writes that image in the format its extension names; a cursor gets that hot spot.
void writeImage(const QString& file, const QImage& image, QPoint hotSpot = QPoint(8, 2));
QByteArray gifBytes(const QImage& image);
QByteArray curBytes(const QImage& image, int hotX, int hotY);

// Spoilt files of the kinds a hostile or damaged pack holds.
// An icon or cursor file whose directory lists its (first) image `entries` times, every entry
// pointing at the same bytes.
QByteArray withEntries(const QByteArray& iconFile, int entries);
// The file with the width and height its header claims replaced (BMP, GIF, JPEG by `format`); the
// pixel data stays as it was.
QByteArray claimingSize(QByteArray file, const std::string& format, int width, int height);
// The bytes of a file, or nothing where it cannot be read.
QByteArray readFile(const QString& file);

// A path as the viewer names it ("Images\\opening.jpg") as messages show it: with the system's
// separator ("Images/opening.jpg").
std::string shownPath(std::string_view viewerPath);

// Whether two colours differ by no more than a JPEG's rounding in any channel.
bool near(QColor a, QColor b, int tolerance = 6);

// A temporary folder holding Images/, Notes/ and pdfs/, made the working directory while it lives.
class Pack {
public:
    Pack();
    ~Pack();
    QString dir() const { return m_dir.path(); }
    QString file(const std::string& viewerPath) const; // the file on disk for a viewer path
    void remove(const std::string& viewerPath) const;
    void write(const std::string& viewerPath, const QByteArray& bytes) const;
    // The colour each picture is filled with (distinct for every file).
    static QColor colourOf(const std::string& viewerPath);

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace fixture
