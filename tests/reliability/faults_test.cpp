// Fault injection over every file the viewer reads. For each picture and the cursor, and for each way
// a copied pack goes bad, the program is driven along the shortest way that reads that file. What
// must follow: the failure message names the file, the program ends with a non-zero status, no
// window is left and nothing crashes or hangs. A fault that Qt's decoder still reads as a picture is
// no failure: then the program must go on normally, to a clean end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QWidget>
#include <QtEndian>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/module1.h"
#include "crafted.h"
#include "faults.h"
#include "platform/forms.h"
#include "program.h"
#include "start/packlist.h"

using namespace forms;

namespace {

// One step of the way through the program, as the user takes it.
enum class Step {
    Start,
    Ok,
    Menu2,
    Menu3,
    Menu4,
    Menu5,
    HoverMenuButton,
    OpenSunflower,
    OpenBaravelle,
    ShowQuestions
};

struct Route {
    std::vector<Step> steps;
    const char* window; // where the way ends when nothing fails
};

// The shortest way that first reads each file, from what the windows load and when.
Route routeTo(const std::string& file) {
    using enum Step;
    if (file == "Images\\opening.jpg")
        return {{Start}, "Titlefrm"};
    if (file == "Images\\H_POINT.cur")
        return {{Start, Ok, HoverMenuButton}, "intro0"};
    if (file == "Images\\Canon BJC 610.gif" || file == "Images\\5 Sunflower - medium.jpg")
        return {{Start, Ok, OpenSunflower}, "Sunflower"};
    if (file == "Images\\5 Sunflower - small.jpg")
        return {{Start, Ok, OpenSunflower, ShowQuestions}, "Sunflower"};
    if (file == "Images\\14 Baravelle - medium.jpg")
        return {{Start, Ok, Menu3, OpenBaravelle}, "BaravelleSpirals"};
    if (file == "Images\\14 Baravelle - small.jpg")
        return {{Start, Ok, Menu3, OpenBaravelle, ShowQuestions}, "BaravelleSpirals"};
    // A tree picture or entry icon of menu m: the menu switch for m reads it; menu 1 is read by Load.
    int menu = 0;
    if (file.starts_with("Images\\tree"))
        menu = file[11] - '0' + 1;
    else if (file.ends_with(" - icon.jpg"))
        menu = (std::stoi(file.substr(7)) - 1) / 5 + 1;
    static const Step kMenu[] = {Ok, Menu2, Menu3, Menu4, Menu5};
    if (menu > 1)
        return {{Start, Ok, kMenu[menu - 1]}, "intro0"};
    // Menu 1, the logos, the plate and the book icon: the main menu's Load.
    return {{Start, Ok}, "intro0"};
}

// What a copied pack can hold in a picture's place. The last two are no files at all: a named pipe,
// which no one writes to, and a link to a device that never ends (where links survive the copy).
enum class Fault { Missing, Empty, TruncatedToHalf, Garbage, Directory, Unreadable, Pipe, EndlessDevice };
constexpr Fault kFaults[] = {Fault::Missing, Fault::Empty,        Fault::TruncatedToHalf,
                             Fault::Garbage, Fault::Directory,    Fault::Unreadable,
                             Fault::Pipe,    Fault::EndlessDevice};

const char* nameOf(Fault f) {
    switch (f) {
    case Fault::Missing:
        return "Missing";
    case Fault::Empty:
        return "Empty";
    case Fault::TruncatedToHalf:
        return "TruncatedToHalf";
    case Fault::Garbage:
        return "Garbage";
    case Fault::Directory:
        return "Directory";
    case Fault::Unreadable:
        return "Unreadable";
    case Fault::Pipe:
        return "Pipe";
    case Fault::EndlessDevice:
        return "EndlessDevice";
    }
    return "?";
}

struct Case {
    fixture::PackFile file;
    Fault fault;
    // The file spoilt: the test pack's own (plain pictures of one colour each), or the generated
    // pack's (the real drawings, with the encoders the program ships its pack with).
    bool generated = false;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.file.path << ", " << nameOf(c.fault) << (c.generated ? ", generated pack" : "");
}

// Every picture and cursor the viewer reads, from the one list of its files (which --check reads too),
// at the fixture's pixel size.
std::vector<Case> allCases(bool generated) {
    std::vector<Case> cases;
    for (const packlist::File& f : packlist::files())
        if (f.kind == packlist::Kind::Picture || f.kind == packlist::Kind::Cursor)
            for (Fault fault : kFaults)
                cases.push_back({fixture::packPicture(f.path), fault, generated});
    return cases;
}

std::string testName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (char ch : info.param.file.path.substr(7))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name + "_" + nameOf(info.param.fault);
}

using fixture::readFile;

// The program driven as the user drives it, and what it must leave behind.
class Driven : public fixture::ProgramTest {
protected:
    // Runs one step; false where the program has ended and the way cannot go on.
    bool take(Step step) {
        if (step != Step::Start && ended())
            return false;
        auto menuButton = [](int i) { return form("intro0").ctl("Label2", i); };
        switch (step) {
        case Step::Start:
            startProgram();
            break;
        case Step::Ok:
            fixture::click(form("Titlefrm").ctl("Command1"));
            break;
        case Step::Menu2:
            fixture::click(menuButton(1));
            break;
        case Step::Menu3:
            fixture::click(menuButton(2));
            break;
        case Step::Menu4:
            fixture::click(menuButton(3));
            break;
        case Step::Menu5:
            fixture::click(menuButton(4));
            break;
        case Step::HoverMenuButton:
            fixture::moveTo(menuButton(0));
            break;
        case Step::OpenSunflower:
            fixture::click(form("intro0").ctl("Label3", 4));
            break;
        case Step::OpenBaravelle:
            fixture::click(form("intro0").ctl("Label3", 3));
            break;
        case Step::ShowQuestions: {
            const char* page = isLoaded("Sunflower") ? "Sunflower" : "BaravelleSpirals";
            fixture::click(form(page).ctl("Label3", 1));
            break;
        }
        }
        return !ended();
    }

    // From whichever window is in front, the user's way out: back to the menu, its Exit, then the
    // title window's Exit.
    void leave() {
        for (int i = 0; i < 4 && !ended(); ++i) {
            if (fixture::isShown("Sunflower"))
                fixture::click(form("Sunflower").ctl("Label3", 0));
            else if (fixture::isShown("BaravelleSpirals"))
                fixture::click(form("BaravelleSpirals").ctl("Label3", 0));
            else if (fixture::isShown("intro0"))
                fixture::click(form("intro0").ctl("Label2", 8));
            else if (fixture::isShown("Titlefrm"))
                fixture::click(form("Titlefrm").ctl("Command2"));
        }
    }

    void drive(const Route& route) {
        for (Step s : route.steps)
            if (!take(s))
                break;
    }

    // The program ended on one failure whose message holds every one of `words`, and left nothing.
    void expectEndedNaming(const std::vector<std::string>& words) {
        ASSERT_EQ(failures.size(), 1u) << "the fault was not reported once; windows shown: "
                                       << ::testing::PrintToString(fixture::shownWindows());
        for (const std::string& w : words)
            EXPECT_NE(failures.front().find(fixture::shownPath(w)), std::string::npos)
                << "the message does not say " << w << ": " << failures.front();
        EXPECT_TRUE(ended());
        EXPECT_NE(exitStatus(), 0);
        expectNothingLeft();
    }

    void expectNothingLeft() {
        fixture::settle();
        EXPECT_TRUE(fixture::shownWindows().empty()) << ::testing::PrintToString(fixture::shownWindows());
        for (const char* w : {"Titlefrm", "intro0", "Sunflower", "BaravelleSpirals", "Grey"})
            EXPECT_FALSE(isLoaded(w)) << w;
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible())
                << "a top-level widget is still shown: " << w->windowTitle().toStdString();
    }
};

class PackFault : public Driven, public ::testing::WithParamInterface<Case> {
protected:
    void spoil(const Case& c, std::unique_ptr<reliability::Unreadable>& unreadable) {
        const QString file = pack->file(c.file.path);
#ifdef POSTERS_GENERATED_PACK
        if (c.generated) {
            const QString real =
                QDir(POSTERS_GENERATED_PACK).filePath(QString::fromStdString(c.file.path).replace('\\', '/'));
            const QByteArray bytes = readFile(real);
            ASSERT_FALSE(bytes.isEmpty()) << "the generated pack has no " << real.toStdString();
            pack->write(c.file.path, bytes);
        }
#endif
        switch (c.fault) {
        case Fault::Missing:
            pack->remove(c.file.path);
            break;
        case Fault::Empty:
            pack->write(c.file.path, {});
            break;
        case Fault::TruncatedToHalf: {
            const QByteArray whole = readFile(file);
            pack->write(c.file.path, whole.left(whole.size() / 2));
            break;
        }
        case Fault::Garbage: {
            // Bytes of the file's size, seeded by its name so that a failure can be replayed.
            QRandomGenerator random(quint32(std::hash<std::string>{}(c.file.path)));
            QByteArray bytes(readFile(file).size(), '\0');
            for (char& b : bytes)
                b = char(random.generate() & 0xff);
            pack->write(c.file.path, bytes);
            break;
        }
        case Fault::Directory:
            pack->remove(c.file.path);
            ASSERT_TRUE(QDir().mkpath(file));
            break;
        case Fault::Pipe:
            pack->remove(c.file.path);
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
            break;
        case Fault::EndlessDevice:
            pack->remove(c.file.path);
            ASSERT_TRUE(QFile::link("/dev/zero", file));
            break;
        case Fault::Unreadable:
            unreadable = std::make_unique<reliability::Unreadable>(file);
            if (!unreadable->holds())
                GTEST_SKIP() << "cannot make " << c.file.path << " unreadable: " << unreadable->why();
            break;
        }
    }
};

TEST_P(PackFault, EndsWithAMessageNamingTheFile) {
    const Case& c = GetParam();
    reliability::Watchdog watchdog(c.file.path + ", " + nameOf(c.fault), 60);
    std::unique_ptr<reliability::Unreadable> unreadable;
    // Should the loader ever read an endless device again, let it fail on memory, not the machine.
    const reliability::MemoryCap cap(c.fault == Fault::EndlessDevice ? 4096 : 0);
    spoil(c, unreadable);
    if (IsSkipped() || HasFatalFailure())
        return;
    // None of these is a whole picture: a half file least of all (whatever a decoder makes of it).
    drive(routeTo(c.file.path));
    expectEndedNaming({c.file.path});
}

INSTANTIATE_TEST_SUITE_P(EveryFile, PackFault, ::testing::ValuesIn(allCases(false)), testName);
#ifdef POSTERS_GENERATED_PACK
INSTANTIATE_TEST_SUITE_P(EveryGeneratedFile, PackFault, ::testing::ValuesIn(allCases(true)), testName);
#endif

} // namespace

namespace {

// Files made to hurt: too many images in an icon, sizes no window needs, files cut short, data that
// lies outside the file. Each must be refused before it costs time or memory, with a message that
// names the file and what is wrong, from the window that reads it.
struct Hostile {
    const char* name;
    std::vector<std::string> files; // spoilt; the first is the one read first
    std::function<QByteArray(const QByteArray& original)> spoilt;
    std::string says;             // what the message says besides the file
    std::uint64_t sparseSize = 0; // where set, the file is made that long without writing it
};

void PrintTo(const Hostile& h, std::ostream* os) {
    *os << h.name;
}

QByteArray iconOf256(int entries) {
    QImage big(256, 256, QImage::Format_ARGB32);
    big.fill(QColor(10, 200, 30, 255));
    QByteArray file = fixture::curBytes(big, 0, 0);
    file[2] = 1; // an icon
    return fixture::withEntries(file, entries);
}

QByteArray withPixelOffset(QByteArray bmp, quint32 offset) {
    qToLittleEndian<quint32>(offset, bmp.data() + 10);
    return bmp;
}

// A JPEG of one colour: a large picture that is small on disk.
QByteArray solidJpeg(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(40, 90, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "jpeg");
    return bytes;
}

std::vector<std::string> firstMenuIcons() {
    return {"Images\\1 Kellendorp - icon.jpg", "Images\\2 Factor Squares - icon.jpg",
            "Images\\3 Square Legs - icon.jpg", "Images\\4 Tovrin's Squares - icon.jpg",
            "Images\\5 Sunflower - icon.jpg"};
}

const Hostile kHostile[] = {
    {"IconWith20000Entries",
     {"Images\\BOOK02.ICO"},
     [](const QByteArray&) { return iconOf256(20000); },
     "its directory lists 20000 images"},
    {"IconWith65535Entries",
     {"Images\\BOOK02.ICO"},
     [](const QByteArray&) { return iconOf256(65535); },
     "bytes, larger than a picture here can be"},
    {"CursorWith2000Entries",
     {"Images\\H_POINT.cur"},
     [](const QByteArray& b) { return fixture::withEntries(b, 2000); },
     "its directory lists 2000 images"},
    {"SparseJpegOf6GB",
     {"Images\\opening.jpg"},
     [](const QByteArray& b) { return b; },
     "is 6442450944 bytes, larger than a picture here can be",
     6442450944ull},
    {"BmpCutToHalf",
     {"Images\\plate5.bmp"},
     [](const QByteArray& b) { return b.left(b.size() / 2); },
     "the data ends at byte"},
    {"BmpCutToAThird",
     {"Images\\tree0.bmp"},
     [](const QByteArray& b) { return b.left(b.size() / 3); },
     "the data ends at byte"},
    {"JpegCutTo40Percent",
     {"Images\\opening.jpg"},
     [](const QByteArray& b) { return b.left(b.size() * 2 / 5); },
     "before the picture's end marker"},
    {"IconCutShort",
     {"Images\\BOOK02.ICO"},
     [](const QByteArray& b) { return b.left(b.size() - 100); },
     "outside the file's images"},
    {"BmpOfHeightMinus60000",
     {"Images\\plate5.bmp"},
     [](const QByteArray& b) { return fixture::claimingSize(b, "bmp", 107, -60000); },
     "claims 107 x -60000"},
    {"BmpWithPixelsAt0x7fffffff",
     {"Images\\plate5.bmp"},
     [](const QByteArray& b) { return withPixelOffset(b, 0x7fffffff); },
     "its pixel data starts at byte 2147483647, beyond the end of the file"},
    {"FiveIconsClaiming5600", firstMenuIcons(),
     [](const QByteArray& b) { return fixture::claimingSize(b, "jpg", 5600, 5600); }, "claims 5600 x 5600"},
    {"JpegClaiming60000",
     {"Images\\opening.jpg"},
     [](const QByteArray& b) { return fixture::claimingSize(b, "jpg", 60000, 60000); },
     "claims 60000 x 60000"},
    {"BmpClaiming60000",
     {"Images\\plate5.bmp"},
     [](const QByteArray& b) { return fixture::claimingSize(b, "bmp", 60000, 60000); },
     "claims 60000 x 60000"},
    {"GifClaiming60000",
     {"Images\\quorlin.gif"},
     [](const QByteArray& b) { return fixture::claimingSize(b, "gif", 60000, 60000); },
     "claims 60000 x 60000"},
    // Pictures whose every structure is whole, but which would show pixels nobody coded.
    {"RleBmpOfOnlyEndsOfLines",
     {"Images\\plate5.bmp"},
     [](const QByteArray&) {
         QByteArray codes;
         for (int row = 0; row < 34; ++row)
             codes += QByteArray("\0\0", 2);
         return crafted::rleBmp(107, 34, codes + QByteArray("\0\1", 2));
     },
     "its compressed rows leave pixels unwritten"},
    {"RleBmpRunningPastItsRow",
     {"Images\\plate5.bmp"},
     [](const QByteArray&) { return crafted::rleBmp(107, 1, QByteArray("\x6c\x10\x00\x01", 4)); },
     "runs past the row's end (108 of 107 pixels)"},
    {"BmpIndexBeyondItsPalette",
     {"Images\\plate5.bmp"},
     [](const QByteArray&) {
         return crafted::indexedBmp(4, 1, {0, 1, 2, 200}, 16);
     },
     "is colour 200 of a palette of 16"},
    {"GifWhoseCodesEndEarly",
     {"Images\\quorlin.gif"},
     [](const QByteArray&) { return crafted::gif({.codedPixels = 10}); },
     "codes only 10 of its image's 40 pixels"},
    {"GifOfGarbageCodes",
     {"Images\\quorlin.gif"},
     [](const QByteArray&) { return crafted::gif({.garbage = true}); },
     "its compressed data is corrupt"},
    {"GifWithoutAColourTable",
     {"Images\\quorlin.gif"},
     [](const QByteArray&) { return crafted::gif({.globalColours = 0}); },
     "has no colour table"},
    {"GifImageOffItsCanvas",
     {"Images\\quorlin.gif"},
     [](const QByteArray&) { return crafted::gif({.left = 6}); },
     "lies outside its canvas"},
    {"GifIndexBeyondItsColourTable",
     {"Images\\quorlin.gif"},
     [](const QByteArray&) { return crafted::gif({.globalColours = 2, .pixels = std::vector<int>(40, 5)}); },
     "is colour 5 of a colour table of 2"},
    // Work without end: a legal progression of more passes than any picture has.
    {"JpegOf65Scans",
     {"Images\\opening.jpg"},
     [](const QByteArray&) { return crafted::progressiveJpeg(282, 282, 65); },
     "it is drawn in more than 64 passes (scans)"},
    // A hot spot inside the size the directory claims, outside the image stored.
    {"CursorHotSpotOffItsImage",
     {"Images\\H_POINT.cur"},
     [](const QByteArray&) { return crafted::cursorClaiming(0, QPoint(100, 100)); },
     "its hot spot (100, 100) lies outside its 32 x 32 image"},
    // Reasons the decoder would not have given.
    {"TwelveBitJpeg",
     {"Images\\opening.jpg"},
     [](const QByteArray& b) { return crafted::withPrecision(b, 12); },
     "12-bit JPEG is not supported"},
    {"BmpPaletteOf2To31Colours",
     {"Images\\plate5.bmp"},
     [](const QByteArray&) {
         return crafted::indexedBmp(4, 1, {0, 1, 2, 3}, 4, 0x80000000u);
     },
     "the palette claims 2147483648 colours"},
    // JPEG scans that leave coefficients out, drawn as 8 x 8 blocks or in the wrong colours; a second
    // frame.
    {"OpeningOfItsFirstPassAlone",
     {"Images\\opening.jpg"},
     [](const QByteArray&) { return crafted::firstScans(crafted::progressiveJpeg(282, 282), 1); },
     "its scans leave out the lowest bit of coefficient 0 of colour component 1 of 3"},
    {"OpeningOfHalfItsPasses",
     {"Images\\opening.jpg"},
     [](const QByteArray&) { return crafted::firstScans(crafted::progressiveJpeg(282, 282), 5); },
     "its scans leave out"},
    {"OpeningWithoutItsLastColour",
     {"Images\\opening.jpg"},
     [](const QByteArray&) {
         QImage grey(282, 282, QImage::Format_Grayscale8);
         grey.fill(90);
         QByteArray bytes;
         QBuffer buffer(&bytes);
         buffer.open(QIODevice::WriteOnly);
         grey.save(&buffer, "jpeg");
         return crafted::withComponents(bytes, 3, 2);
     },
     "its scans leave out coefficients 0 to 63 of colour component 3 of 3"},
    {"OpeningOfTwoFrames",
     {"Images\\opening.jpg"},
     [](const QByteArray& b) { return crafted::withTwoFrames(b); },
     "it holds more than one picture frame"},
    // Icons and cursors whose directory entry claims another size than the image holds.
    {"HandCursorFlatByItsDirectory",
     {"Images\\H_POINT.cur"},
     [](QByteArray b) {
         b[7] = 1;
         return b;
     },
     "by its directory entry but 32 x 32 by its own header"},
    {"BookIconFlatByItsDirectory",
     {"Images\\BOOK02.ICO"},
     [](QByteArray b) {
         for (int i = 0; i < uchar(b[4]); ++i)
             b[6 + 16 * i + 1] = 1;
         return b;
     },
     "pixels by its directory entry but"},
    // Colour masks that code no colour, or the same bits three times: drawn black.
    {"PlateOfEmptyColourMasks",
     {"Images\\plate5.bmp"},
     [](const QByteArray&) { return crafted::maskedBmp(0, 0, 0); },
     "its red colour mask is empty"},
    {"PlateOfOverlappingColourMasks",
     {"Images\\plate5.bmp"},
     [](const QByteArray&) { return crafted::maskedBmp(0xFFFF, 0xFFFF, 0xFFFF); },
     "shares bits with another"},
};

class HostileFile : public Driven, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileFile, IsRefusedWithAMessageNamingTheFileAndWhatIsWrong) {
    const Hostile& h = GetParam();
    reliability::Watchdog watchdog(h.name, 60);
    // Decoded, these cost gigabytes. Refused before decoding, they cost next to nothing.
    const reliability::MemoryCap cap(512);
    for (const std::string& file : h.files) {
        QByteArray original = readFile(pack->file(file));
#ifdef POSTERS_GENERATED_PACK
        // The real drawings, where the build made them.
        const QByteArray real =
            readFile(QDir(POSTERS_GENERATED_PACK).filePath(QString::fromStdString(file).replace('\\', '/')));
        if (!real.isEmpty())
            original = real;
#endif
        pack->write(file, h.spoilt(original));
        if (h.sparseSize) {
            QFile f(pack->file(file));
            ASSERT_TRUE(f.resize(qint64(h.sparseSize))) << f.errorString().toStdString();
        }
    }
    drive(routeTo(h.files.front()));
    expectEndedNaming({h.files.front(), h.says});
}

INSTANTIATE_TEST_SUITE_P(CopiedPack, HostileFile, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) {
                             return std::string(info.param.name);
                         });

// Pictures inside every bound but larger than the window, or the control, that shows them: shown
// reduced to fit their place, their sides in proportion, decoded no larger than the largest window.
struct Larger {
    const char* name;
    std::vector<std::string> files;
    std::function<QByteArray()> bytes;
    QSize stored;
    const char* window;
    const char* control;
    int index;
    const char* twin = nullptr; // NAME@2x too, twice the size
};

void PrintTo(const Larger& l, std::ostream* os) {
    *os << l.name;
}

const Larger kLarger[] = {
    {"EntryIconsOf4096x2048",
     firstMenuIcons(),
     [] { return solidJpeg(4096, 2048); },
     {4096, 2048},
     "intro0",
     "Image1",
     0},
    {"OpeningLargerThanItsPlace",
     {"Images\\opening.jpg"},
     [] { return solidJpeg(300, 200); },
     {300, 200},
     "Titlefrm",
     "Picture1",
     -1},
    {"TreeLargerThanItsPlace",
     {"Images\\tree0.bmp"},
     [] {
         QImage img(290, 377, QImage::Format_RGB32);
         img.fill(Qt::darkGreen);
         QByteArray bytes;
         QBuffer buffer(&bytes);
         buffer.open(QIODevice::WriteOnly);
         img.save(&buffer, "bmp");
         return bytes;
     },
     {290, 377},
     "intro0",
     "Image3",
     -1},
    // A school's own logo one size up, its twin with it.
    {"LogoOneSizeUp",
     {"Images\\logo3.jpg"},
     [] { return solidJpeg(120, 163); },
     {120, 163},
     "intro0",
     "Image2",
     0,
     "Images\\logo3@2x.jpg"},
};

class LargerPicture : public Driven, public ::testing::WithParamInterface<Larger> {};

TEST_P(LargerPicture, IsShownReducedToFitItsPlace) {
    const Larger& l = GetParam();
    reliability::Watchdog watchdog(l.name, 60);
    // Decoded at their own size, the icons would cost 32 MB each.
    const reliability::MemoryCap cap(512);
    for (const std::string& file : l.files)
        pack->write(file, l.bytes());
    if (l.twin)
        pack->write(l.twin, solidJpeg(2 * l.stored.width(), 2 * l.stored.height()));
    const Route route = routeTo(l.files.front());
    drive(route);
    ASSERT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(fixture::isShown(route.window));
    const Control c = l.index < 0 ? form(l.window).ctl(l.control) : form(l.window).ctl(l.control, l.index);
    const Picture p = c.picture();
    const std::string place = pictureReducedIn(loadPicture(l.files.front()), l.window, l.control, l.index);
    EXPECT_NE(place.find("is shown reduced"), std::string::npos) << place;
    // Inside its place, touching two of its sides, the proportion of the picture stored.
    ASSERT_FALSE(p.isNone());
    const double ratio = double(l.stored.width()) / l.stored.height();
    EXPECT_NEAR(double(p.pixelWidth()) / p.pixelHeight(), ratio,
                2.0 / std::min(p.pixelWidth(), p.pixelHeight()));
    EXPECT_LT(p.pixelWidth(), l.stored.width());
    EXPECT_EQ(pictureReducedIn(p, l.window, l.control, l.index), "") << "larger than its place as shown";
    leave();
    EXPECT_EQ(exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(CopiedPack, LargerPicture, ::testing::ValuesIn(kLarger),
                         [](const ::testing::TestParamInfo<Larger>& info) {
                             return std::string(info.param.name);
                         });

// The pack where its folder's name is not UTF-8 (here Latin-1 "latéin"): its names are the system's
// bytes, used as they are.
TEST_F(Driven, APackInAFolderNamedInLatin1RunsAsAnyOther) {
    const std::string packDir = QFile::encodeName(pack->dir()).toStdString();
    const std::string latin1 = packDir + "/lat\xe9in";
    ASSERT_EQ(::mkdir(latin1.c_str(), 0755), 0);
    for (const char* sub : {"Images", "Notes", "pdfs"})
        ASSERT_EQ(::rename((packDir + "/" + sub).c_str(), (latin1 + "/" + sub).c_str()), 0) << sub;
    // Given back an ASCII name at the end, so that the temporary pack can be removed.
    struct Restore {
        std::string from, to;
        ~Restore() {
            if (::chdir(to.c_str()) != 0 || ::rename(from.c_str(), (to + "/latein").c_str()) != 0)
                std::perror("restoring the Latin-1 folder");
        }
    } restore{latin1, packDir};
    ASSERT_EQ(::chdir(latin1.c_str()), 0);

    drive({{Step::Start, Step::Ok, Step::OpenSunflower}, "Sunflower"});
    ASSERT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(fixture::isShown("Sunflower"));
    leave();
    EXPECT_TRUE(ended());
    EXPECT_EQ(exitStatus(), 0);
    expectNothingLeft();
}

// The pack deleted while the program runs: the message names the folder where the pack was.
TEST_F(Driven, APackDeletedWhileRunningIsNamedByWhereItWas) {
    drive({{Step::Start}, "Titlefrm"});
    ASSERT_TRUE(fixture::isShown("Titlefrm"));
    const std::string where = QFile::encodeName(pack->dir()).toStdString();
    ASSERT_TRUE(QDir(pack->dir()).removeRecursively());
    drive({{Step::Ok}, "intro0"});
    expectEndedNaming({"no such file in " + where + "/Images"});
}

} // namespace
