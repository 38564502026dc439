// Runs the generator as the build does and checks the pack against what the viewer reads: every
// path, the format its extension names, the size its layout box allows, and the documents' content.
#include "baravelle.h"
#include "pdfposter.h"
#include "posterart.h"
#include "rtf.h"

#include "posters/questions.h"

#include "menu/intro0.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

// ---------------------------------------------------------------------------------------- what is read

enum class Kind { Jpeg, Gif, Bmp, Ico, Cur };

struct Box {
    int width, height;
};

// An Image control takes its picture's size, plus a 1-pixel frame each side when it has a border;
// 15 twips make a pixel.
constexpr Box inside(int twipsWide, int twipsHigh, bool border) {
    const int frame = border ? 2 : 0;
    return {twipsWide / 15 - frame, twipsHigh / 15 - frame};
}
constexpr bool kBorder = true, kNoBorder = false;

struct Expected {
    QString path;
    Kind kind;
    Box box;
};

// The catalogue as the main menu shows it: titles and icon files.
struct Listed {
    const char* title;
    const char* icon;
};
const Listed kCatalogue[25] = {
    {"Kellendorp's Squares", "1 Kellendorp - icon.jpg"},
    {"Factor Squares", "2 Factor Squares - icon.jpg"},
    {"Square Legs", "3 Square Legs - icon.jpg"},
    {"T\u00f8vrin's Squares", "4 Tovrin's Squares - icon.jpg"},
    {"Sunflower", "5 Sunflower - icon.jpg"},
    {"Pascal in Twos", "6 Pascal in Twos - icon.jpg"},
    {"Whirling Squares", "7 Whirling Squares - icon.jpg"},
    {"Squares as Kolams", "8 Squares as Kolams - icon.jpg"},
    {"Cloned Square Turning", "9 Cloned square turning - icon.jpg"},
    {"Polysquares", "10 Polysquares - icon.jpg"},
    {"Square Parts", "11 Square Parts - icon.jpg"},
    {"Fractalising Squares", "12 Fractalising Squares - icon.jpg"},
    {"Ostrano", "13 Ostrano - icon.jpg"},
    {"Baravelle Spirals", "14 Baravelle - icon.jpg"},
    {"Squares Getting Bigger", "15 Squares getting bigger - icon.jpg"},
    {"Squiris", "16 Squiris - icon.jpg"},
    {"Malvena's Squares", "17 Malvena Squares - icon.jpg"},
    {"Islamic Squares", "18 Islamic Squares - icon.jpg"},
    {"Tiling Squares", "19 Tiling Squares - icon.jpg"},
    {"Chomping", "20 Chomping - icon.jpg"},
    {"Growing Squares", "21 Growing Squares - icon.jpg"},
    {"Overlapping Squares", "22 Overlapping Squares - icon.jpg"},
    {"Not Quite", "23 Not Quite - icon.jpg"},
    {"Fibbing Spiral", "24 Fibbing Spiral - icon.jpg"},
    {"Translating Squares", "25 Translating Squares - icon.jpg"},
};

std::vector<Expected> viewerPictures() {
    std::vector<Expected> out = {
        {"Images/opening.jpg", Kind::Jpeg, inside(4260, 4260, kBorder)},
        {"Images/logo3.jpg", Kind::Jpeg, inside(1140, 1575, kBorder)},
        {"Images/quorlin.gif", Kind::Gif, inside(1860, 930, kBorder)},
        {"Images/aldwicklogo2.jpg", Kind::Jpeg, inside(1860, 495, kBorder)},
        {"Images/plate5.bmp", Kind::Bmp, inside(1605, 510, kNoBorder)},
        {"Images/BOOK02.ICO", Kind::Ico, inside(540, 540, kBorder)},
        {"Images/H_POINT.cur", Kind::Cur, {32, 32}},
        {"Images/Canon BJC 610.gif", Kind::Gif, inside(540, 540, kBorder)},
        // The medium pictures fill the 7500-twip picture box, which ends above the buttons at 7920.
        {"Images/5 Sunflower - medium.jpg", Kind::Jpeg, {7500 / 15, (7920 - 120) / 15}},
        {"Images/14 Baravelle - medium.jpg", Kind::Jpeg, {7500 / 15, (7920 - 120) / 15}},
        // The small pictures end at x 10320, right of the first question box, and above the second
        // question row, from a top of 120.
        {"Images/5 Sunflower - small.jpg", Kind::Jpeg, {(10320 - (480 + 4020)) / 15, (4920 - 120) / 15}},
        {"Images/14 Baravelle - small.jpg", Kind::Jpeg, {(10320 - (480 + 4740)) / 15, (5160 - 120) / 15}},
    };
    for (int i = 0; i < 5; ++i)
        out.push_back({QStringLiteral("Images/tree%1.bmp").arg(i), Kind::Bmp, inside(4335, 5655, kNoBorder)});
    for (const Listed& l : kCatalogue)
        out.push_back(
            {QStringLiteral("Images/") + QString::fromUtf8(l.icon), Kind::Jpeg, inside(1020, 1020, kBorder)});
    return out;
}

// The worksheets' diagrams, which no window shows yet: pictures for a teacher to show the class, each
// the diagram its worksheet prints, at 1x small enough for the smallest projector (1024 x 768).
struct Diagram {
    Expected picture;
    const char* worksheet; // which prints it at twice the pixels
};
const std::vector<Diagram>& shownDiagrams() {
    static const std::vector<Diagram> all = {
        {{"Images/5 Sunflower - arrowhead.gif", Kind::Gif, {1024, 768}}, "Notes/5 SunflowerQ.doc"},
        {{"Images/14 Baravelle - nested squares.gif", Kind::Gif, {1024, 768}},
         "Notes/14 BaravelleSpiralsQ.doc"},
    };
    return all;
}

std::vector<Expected> everyPicture() {
    std::vector<Expected> out = viewerPictures();
    for (const Diagram& d : shownDiagrams())
        out.push_back(d.picture);
    return out;
}

// The same picture at twice the pixels, for screens of a device pixel ratio above 1.
QString twinOf(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

const QStringList kDocuments = {"Notes/Introductory Notes.doc",    "Notes/Numeracy Framework References.doc",
                                "Notes/5 SunflowerTN.doc",         "Notes/5 SunflowerQ.doc",
                                "Notes/14 BaravelleSpiralsTN.doc", "Notes/14 BaravelleSpiralsQ.doc"};
const QStringList kPdfs = {"pdfs/5 Sunflower.pdf", "pdfs/14 Baravelle.pdf"};

// Where a tool the test needs is missing: in CI (which installs it through scripts/deps.sh) a
// failure, elsewhere a skip that says what to install.
#define REQUIRE_TOOL(missing, what)                                                                          \
    do {                                                                                                     \
        if (missing) {                                                                                       \
            if (qEnvironmentVariableIsSet("CI"))                                                             \
                FAIL() << what << " is not installed: scripts/deps.sh installs it";                          \
            GTEST_SKIP() << what << " is not installed (scripts/deps.sh installs it)";                       \
        }                                                                                                    \
    } while (false)

// ---------------------------------------------------------------------------------------- helpers

int u16(const QByteArray& b, int at) {
    return uchar(b[at]) | (uchar(b[at + 1]) << 8);
}

// Decodes as the viewer does: by the extension's format, never guessing from the content; a cursor
// is read as an icon whose type field says 1; an icon file shows its largest image.
QImage decodeLikeTheViewer(QByteArray bytes, Kind kind) {
    const char* format = kind == Kind::Jpeg  ? "jpeg"
                         : kind == Kind::Gif ? "gif"
                         : kind == Kind::Bmp ? "bmp"
                                             : "ico";
    if (kind == Kind::Cur)
        bytes[2] = 1;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    QImage best = reader.read();
    if (kind == Kind::Ico)
        for (int i = 1; i < reader.imageCount() && reader.jumpToImage(i); ++i) {
            const QImage next = reader.read();
            if (next.width() * next.height() > best.width() * best.height())
                best = next;
        }
    return best.convertToFormat(QImage::Format_ARGB32);
}

::testing::AssertionResult hasMagic(const QByteArray& b, Kind kind) {
    auto fail = [&](const char* what) {
        return ::testing::AssertionFailure() << what << ", starts " << b.left(8).toHex().constData();
    };
    switch (kind) {
    case Kind::Jpeg:
        return b.startsWith("\xff\xd8\xff") ? ::testing::AssertionSuccess() : fail("no JPEG start of image");
    case Kind::Gif:
        return b.startsWith("GIF89a") || b.startsWith("GIF87a") ? ::testing::AssertionSuccess()
                                                                : fail("no GIF signature");
    case Kind::Bmp:
        if (!b.startsWith("BM") || b.size() < 54)
            return fail("no BMP signature");
        if (u16(b, 28) != 24)
            return ::testing::AssertionFailure() << u16(b, 28) << " bits per pixel, not 24";
        return ::testing::AssertionSuccess();
    case Kind::Ico:
    case Kind::Cur:
        if (b.size() < 22 || u16(b, 0) != 0 || u16(b, 4) < 1)
            return fail("no icon directory");
        if (u16(b, 2) != (kind == Kind::Ico ? 1 : 2))
            return ::testing::AssertionFailure() << "type " << u16(b, 2);
        return ::testing::AssertionSuccess();
    }
    return fail("unknown kind");
}

struct GeneratorRun {
    int exitCode = -1;
    QString output;
};

GeneratorRun runGenerator(const QString& folder, const QProcessEnvironment& env, const QString& workingDir) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(PACKGEN_EXECUTABLE), {folder});
    GeneratorRun run;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        run.output = QStringLiteral("did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

QStringList filesUnder(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Plain text of an RTF document, paragraphs on their own lines, with the structure checked on the way:
// braces balance, and nothing follows the closing brace of the document.
struct RtfText {
    bool wellFormed = false;
    QString problem;
    QStringList paragraphs;
};

RtfText readRtf(const QByteArray& rtf) {
    RtfText out;
    if (!rtf.startsWith("{\\rtf1")) {
        out.problem = QStringLiteral("does not start with {\\rtf1");
        return out;
    }
    struct Group {
        bool skip;
    };
    std::vector<Group> groups;
    QString text;
    int fallback = 0; // characters still to drop after a \uN
    static const std::set<QByteArray> kSkipped = {"fonttbl", "colortbl", "info", "pict", "stylesheet", "*"};
    bool groupStart = false;
    qsizetype i = 0;
    auto put = [&](QChar c) {
        if (fallback > 0) {
            --fallback;
            return;
        }
        if (!groups.empty() && !groups.back().skip)
            text += c;
    };
    for (; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            groups.push_back({!groups.empty() && groups.back().skip});
            groupStart = true;
            continue;
        }
        if (c == '}') {
            if (groups.empty()) {
                out.problem = QStringLiteral("unbalanced } at %1").arg(i);
                return out;
            }
            groups.pop_back();
            if (groups.empty())
                break;
            continue;
        }
        const bool first = groupStart;
        groupStart = false;
        if (c == '\\') {
            const char n = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
            if (n == '\\' || n == '{' || n == '}') {
                put(QLatin1Char(n));
                ++i;
            } else if (n == '\'') {
                bool ok = false;
                const int code = rtf.mid(i + 2, 2).toInt(&ok, 16);
                put(QChar(ok ? code : '?')); // taken as Latin-1, close enough to Windows-1252 here
                i += 3;
            } else if (n == '*') {
                if (first)
                    groups.back().skip = true;
                ++i;
            } else if (std::isalpha(uchar(n))) {
                qsizetype j = i + 1;
                while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k]))))
                    ++k;
                while (k < rtf.size() && std::isdigit(uchar(rtf[k])))
                    ++k;
                const int param = rtf.mid(j, k - j).toInt();
                if (k < rtf.size() && rtf[k] == ' ')
                    ++k;
                i = k - 1;
                if (first && kSkipped.count(word))
                    groups.back().skip = true;
                else if (word == "par")
                    put(QLatin1Char('\n'));
                else if (word == "line")
                    put(QLatin1Char('\n'));
                else if (word == "tab")
                    put(QLatin1Char('\t'));
                else if (word == "cell")
                    put(QLatin1Char('\n'));
                else if (word == "u") {
                    put(QChar(char16_t(param < 0 ? param + 65536 : param)));
                    fallback = 1;
                }
            } else {
                ++i; // a control symbol such as \~
            }
            continue;
        }
        if (c == '\n' || c == '\r')
            continue;
        if (uchar(c) >= 0x80) {
            out.problem = QStringLiteral("byte above 127 at %1").arg(i);
            return out;
        }
        put(QLatin1Char(c));
    }
    if (!groups.empty()) {
        out.problem = QStringLiteral("%1 groups left open").arg(groups.size());
        return out;
    }
    if (!rtf.mid(i + 1).trimmed().isEmpty()) {
        out.problem = QStringLiteral("text after the document's closing brace");
        return out;
    }
    out.wellFormed = true;
    out.paragraphs = text.split(QLatin1Char('\n'));
    return out;
}

double luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double meanDifference(const QImage& a, const QImage& b) {
    long long total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return double(total) / (3.0 * a.width() * a.height());
}

// ---------------------------------------------------------------------------------------- fixture

class Pack : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<QTemporaryDir>();
        // No display and no platform chosen: the generator has to pick the headless one itself.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        s_run = runGenerator(s_dir->filePath(QStringLiteral("pack")), env, s_dir->path());
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override {
        ASSERT_TRUE(s_dir && s_dir->isValid());
        ASSERT_EQ(s_run.exitCode, 0) << s_run.output.toStdString();
    }

    static QString root() { return s_dir->filePath(QStringLiteral("pack")); }
    static QByteArray read(const QString& relative) {
        QFile f(QDir(root()).filePath(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QImage picture(const QString& relative, Kind kind) {
        return decodeLikeTheViewer(read(relative), kind);
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline GeneratorRun s_run;
};

} // namespace

TEST_F(Pack, HoldsExactlyTheFilesTheViewerReadsAndTheDiagramsToShow) {
    QStringList expected;
    for (const Expected& e : everyPicture())
        expected << e.path << twinOf(e.path);
    expected << kDocuments << kPdfs;
    expected.sort();
    ASSERT_EQ(expected.size(), 2 * (42 + 2) + 6 + 2);
    EXPECT_EQ(filesUnder(root()), expected);
}

TEST_F(Pack, EveryPictureHasItsFormatAndFitsItsLayoutBox) {
    for (const Expected& e : viewerPictures()) {
        SCOPED_TRACE(e.path.toStdString());
        const QByteArray bytes = read(e.path);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(hasMagic(bytes, e.kind));
        const QImage image = decodeLikeTheViewer(bytes, e.kind);
        ASSERT_FALSE(image.isNull()) << "does not decode";
        EXPECT_LE(image.width(), e.box.width);
        EXPECT_LE(image.height(), e.box.height);
        // A picture much smaller than its box would leave the layout looking empty: it should come
        // close to the box in at least the direction that limits it.
        EXPECT_GE(std::max(double(image.width()) / e.box.width, double(image.height()) / e.box.height), 0.8)
            << image.width() << " x " << image.height() << " in " << e.box.width << " x " << e.box.height;
    }
}

// Each twin is its picture exactly twice as wide and high, in the same format, and the same drawing:
// halved again it is closer to its picture than to any other of that size (it has finer detail, so
// it is never equal).
TEST_F(Pack, EveryPictureHasATwinOfTwiceItsSizeDrawnTheSame) {
    const std::vector<Expected> all = everyPicture();
    for (const Expected& e : all) {
        const QString twin = twinOf(e.path);
        SCOPED_TRACE(twin.toStdString());
        const QByteArray bytes = read(twin);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(hasMagic(bytes, e.kind));
        const QImage big = decodeLikeTheViewer(bytes, e.kind);
        const QImage small = picture(e.path, e.kind);
        ASSERT_FALSE(big.isNull()) << "does not decode";
        ASSERT_EQ(big.size(), small.size() * 2);
        if (e.kind == Kind::Ico) {
            const QByteArray one = read(e.path);
            ASSERT_EQ(u16(bytes, 4), u16(one, 4)) << "not as many images as its twin";
            for (int i = 0; i < u16(one, 4); ++i) // the directory's width and height bytes
                EXPECT_EQ(uchar(bytes[6 + 16 * i]), 2 * uchar(one[6 + 16 * i])) << "image " << i;
        }
        const QImage halved = big.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double own = meanDifference(halved, small);
        EXPECT_LT(own, 25.0);
        for (const Expected& other : all) {
            const QImage o = other.path == e.path ? QImage() : picture(other.path, other.kind);
            if (o.size() == small.size()) {
                EXPECT_LT(own, meanDifference(halved, o)) << "looks more like " << other.path.toStdString();
            }
        }
    }
}

TEST_F(Pack, CursorHotSpotIsAtTheFingerTipAndScalesWithItsTwin) {
    const QByteArray one = read(QStringLiteral("Images/H_POINT.cur"));
    const QByteArray two = read(QStringLiteral("Images/H_POINT@2x.cur"));
    ASSERT_GE(two.size(), 22);
    EXPECT_EQ(u16(two, 10), 2 * u16(one, 10));
    EXPECT_EQ(u16(two, 12), 2 * u16(one, 12));
    for (const QByteArray& cur : {one, two}) {
        ASSERT_GE(cur.size(), 22);
        const QImage image = decodeLikeTheViewer(cur, Kind::Cur);
        const QPoint hot(u16(cur, 10), u16(cur, 12));
        ASSERT_TRUE(image.rect().contains(hot)) << hot.x() << "," << hot.y();
        EXPECT_GE(qAlpha(image.pixel(hot)), 128) << "the hot spot is on a transparent pixel";
        // The finger tip is the topmost part of the hand: the first row with opaque pixels.
        int top = -1, left = 0, right = 0;
        for (int y = 0; y < image.height() && top < 0; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) >= 128) {
                    if (top < 0)
                        left = x;
                    top = y;
                    right = x;
                }
        ASSERT_GE(top, 0) << "the cursor is empty";
        EXPECT_LE(hot.y() - top, 2);
        EXPECT_GE(hot.x(), left - 1);
        EXPECT_LE(hot.x(), right + 1);
    }
}

TEST_F(Pack, EachPosterAndEachMenuHasItsOwnPicture) {
    struct Group {
        QStringList paths;
        Kind kind;
    };
    QStringList icons, trees;
    for (const Listed& l : kCatalogue)
        icons << QStringLiteral("Images/") + QString::fromUtf8(l.icon);
    for (int i = 0; i < 5; ++i)
        trees << QStringLiteral("Images/tree%1.bmp").arg(i);
    for (const Group& g : {Group{icons, Kind::Jpeg}, Group{trees, Kind::Bmp}}) {
        std::vector<QImage> images;
        for (const QString& p : g.paths)
            images.push_back(picture(p, g.kind));
        for (std::size_t i = 0; i < images.size(); ++i)
            for (std::size_t j = i + 1; j < images.size(); ++j) {
                ASSERT_EQ(images[i].size(), images[j].size());
                EXPECT_GT(meanDifference(images[i], images[j]), 8.0)
                    << g.paths[qsizetype(i)].toStdString() << " looks like "
                    << g.paths[qsizetype(j)].toStdString();
            }
    }
}

TEST_F(Pack, TreesBlendIntoTheMainMenusNavy) {
    // The tree picture has no border and lies behind the menu: its background must be the window's.
    const QRgb navy = qRgb(39, 63, 137);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QImage tree = picture(QStringLiteral("Images/tree%1.bmp").arg(i), Kind::Bmp);
        ASSERT_FALSE(tree.isNull());
        for (QPoint corner : {QPoint(0, 0), QPoint(tree.width() - 1, 0), QPoint(0, tree.height() - 1),
                              QPoint(tree.width() - 1, tree.height() - 1)})
            EXPECT_EQ(tree.pixel(corner) & 0xffffff, navy & 0xffffff);
    }
}

TEST_F(Pack, TreesStandClearOfThePlatesAndLogosOverThem) {
    // The tree lies behind the menu plates and the logos: a branch under them looks cut off. Where
    // they cover the tree's box, the picture must show only its navy background.
    auto def = [](std::string_view name, int index) {
        for (const forms::ControlDef& c : intro0Form.controls)
            if (c.name == name && c.index == index)
                return c;
        ADD_FAILURE() << "intro0 defines no " << name << "(" << index << ")";
        return forms::ControlDef{};
    };
    const forms::ControlDef tree = def("Image3", -1), plate = def("Image4", 0), button = def("Label2", 0);
    const QImage plateImage = picture(QStringLiteral("Images/plate5.bmp"), Kind::Bmp);
    ASSERT_FALSE(plateImage.isNull());
    // Load steps each of the five plates down by its button's height and the 300-twip gap between
    // buttons; an Image without a border takes its picture's size.
    std::vector<QRectF> covered;
    for (int i = 0; i < 5; ++i)
        covered.emplace_back(plate.left, plate.top + (button.height + 300) * i, plateImage.width() * 15.0,
                             plateImage.height() * 15.0);
    for (int logo : {1, 2}) {
        const forms::ControlDef l = def("Image2", logo);
        covered.emplace_back(l.left, l.top, l.width, l.height);
    }
    const QRectF treeBox(tree.left, tree.top, tree.width, tree.height);
    const QRgb navy = qRgb(39, 63, 137);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QImage picture = Pack::picture(QStringLiteral("Images/tree%1.bmp").arg(i), Kind::Bmp);
        ASSERT_EQ(picture.size(), QSize(int(tree.width / 15), int(tree.height / 15)));
        int under = 0;
        QPoint first;
        for (const QRectF& box : covered) {
            const QRectF over = box.intersected(treeBox).translated(-treeBox.topLeft());
            for (int y = int(std::floor(over.top() / 15)); y < int(std::ceil(over.bottom() / 15)); ++y)
                for (int x = int(std::floor(over.left() / 15)); x < int(std::ceil(over.right() / 15)); ++x)
                    if ((picture.pixel(x, y) & 0xffffff) != (navy & 0xffffff) && under++ == 0)
                        first = QPoint(x, y);
        }
        EXPECT_EQ(under, 0) << "tree pixels under the plates or logos, the first at " << first.x() << ","
                            << first.y();
    }
}

TEST_F(Pack, MenuCaptionsInYellowAndWhiteReadWellOnThePlate) {
    const QImage plate = picture(QStringLiteral("Images/plate5.bmp"), Kind::Bmp);
    ASSERT_FALSE(plate.isNull());
    // The caption sits inside the plate's frame; every pixel there must give the text strong contrast.
    double worst = 1e9;
    for (int y = 4; y < plate.height() - 4; ++y)
        for (int x = 4; x < plate.width() - 4; ++x)
            for (QRgb text : {qRgb(255, 255, 0), qRgb(255, 255, 255)})
                worst = std::min(worst, contrast(plate.pixel(x, y), text));
    EXPECT_GE(worst, 7.0);
}

TEST_F(Pack, PdfsArePrintableVectorPosters) {
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QStringList titles = {"Sunflower", "Baravelle Spirals"};
    for (qsizetype n = 0; n < kPdfs.size(); ++n) {
        SCOPED_TRACE(kPdfs[n].toStdString());
        const QByteArray pdf = read(kPdfs[n]);
        ASSERT_TRUE(pdf.startsWith("%PDF-1."));
        EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));

        // The cross-reference table must point at every object, since the generator edits the file.
        const qsizetype sx = pdf.lastIndexOf("startxref");
        ASSERT_GE(sx, 0);
        const qsizetype xref = pdf.mid(sx + 9).trimmed().split('\n').front().toLongLong();
        ASSERT_EQ(pdf.mid(xref, 4), "xref");
        const QList<QByteArray> lines = pdf.mid(xref).split('\n');
        ASSERT_GE(lines.size(), 3);
        const QList<QByteArray> range = lines[1].trimmed().split(' ');
        ASSERT_EQ(range.size(), 2);
        const int first = range[0].toInt(), count = range[1].toInt();
        ASSERT_GT(count, 1);
        for (int k = 0; k < count; ++k) {
            const QList<QByteArray> entry = lines[2 + k].trimmed().split(' ');
            ASSERT_EQ(entry.size(), 3);
            if (entry[2] != "n")
                continue;
            const QByteArray at = pdf.mid(entry[0].toLongLong(), 24);
            EXPECT_TRUE(at.startsWith(QByteArray::number(first + k) + " 0 obj"))
                << "object " << first + k << ": " << at.constData();
        }
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1) << "one page";
        EXPECT_FALSE(pdf.contains("/Subtype /Image"))
            << "the poster should be drawn in vectors, not as a picture";
        const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
        const auto box = mediaBox.match(QString::fromLatin1(pdf));
        ASSERT_TRUE(box.hasMatch());
        const double w = box.captured(1).toDouble(), h = box.captured(2).toDouble();
        const bool a4 = std::abs(w - 595.3) < 1 && std::abs(h - 841.9) < 1;
        const bool a3 = std::abs(w - 841.9) < 1 && std::abs(h - 1190.6) < 1;
        EXPECT_TRUE(a4 || a3) << w << " x " << h << " pt";

        if (pdfinfo.isEmpty())
            continue;
        QProcess info;
        info.start(pdfinfo, {QDir(root()).filePath(kPdfs[n])});
        ASSERT_TRUE(info.waitForFinished(-1));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        const QString err = QString::fromUtf8(info.readAllStandardError());
        EXPECT_EQ(info.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(err.trimmed().isEmpty()) << err.toStdString();
        EXPECT_TRUE(out.contains(
            QRegularExpression(QStringLiteral("^Pages:\\s+1$"), QRegularExpression::MultilineOption)))
            << out.toStdString();
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("^Page size:.*\\((A4|A3)\\)"),
                                                    QRegularExpression::MultilineOption)))
            << out.toStdString();
        EXPECT_TRUE(
            out.contains(QRegularExpression(QStringLiteral("^Title:\\s+") + titles[n] + QStringLiteral("$"),
                                            QRegularExpression::MultilineOption)))
            << out.toStdString();
    }
}

TEST_F(Pack, DocumentsAreRtfWithTheirContent) {
    std::map<QString, RtfText> docs;
    for (const QString& path : kDocuments) {
        SCOPED_TRACE(path.toStdString());
        RtfText t = readRtf(read(path));
        EXPECT_TRUE(t.wellFormed) << t.problem.toStdString();
        docs[path] = t;
    }

    // Both introductory documents list the whole catalogue.
    for (const char* path : {"Notes/Introductory Notes.doc", "Notes/Numeracy Framework References.doc"}) {
        const QString text = docs[QString::fromLatin1(path)].paragraphs.join(QLatin1Char('\n'));
        for (const Listed& l : kCatalogue)
            EXPECT_TRUE(text.contains(QString::fromUtf8(l.title))) << path << " lacks " << l.title;
    }

    // On screen a run of blanks breaks the line in a fixed-width label; on paper it would only be a
    // gap, so no document has one.
    for (const auto& [path, t] : docs)
        for (const QString& paragraph : t.paragraphs)
            EXPECT_FALSE(paragraph.contains(QStringLiteral("  ")))
                << path.toStdString() << ": a run of blanks in \"" << paragraph.toStdString() << "\"";

    // The questions documents carry the pages' questions as the poster pages word them, each as a
    // paragraph of its own (after its number where it has one), under the pages' headings.
    struct Questions {
        QString path;
        int pages;
        QStringList texts;
    };
    const std::vector<Questions> questions = {
        {"Notes/5 SunflowerQ.doc",
         4,
         {"How many squares are there in each ring?", "Each square does one complete rotation in each ring.",
          "Calculate all of the angles in one of the arrowheads (the white quadrilaterals between the "
          "squares).",
          "What other word is used to describe an arrowhead?"}},
        {"Notes/14 BaravelleSpiralsQ.doc",
         6,
         {"Make the largest square possible from an ordinary A4 sheet of paper. (There will be a piece "
          "left over, which you have to cut off.)",
          "Fold the square along the lines of symmetry. Now carefully fold each corner into the centre to "
          "create a smaller square. What relation has the smaller square to the original square you "
          "started with?",
          "By folding all of the corners into the centre, you produce the smaller square.",
          "Look at the different triangles inside the squares. What types of triangles are these?",
          "If the largest blue triangle is one eighth of the large square, what is the area of the spiral?",
          "What fraction of the area of the large square would be taken up by one spiral?"}},
    };
    for (const Questions& q : questions) {
        SCOPED_TRACE(q.path.toStdString());
        const QStringList& paragraphs = docs[q.path].paragraphs;
        for (const QString& text : q.texts) {
            const QRegularExpression numbered(QStringLiteral("^(\\d+[a-z]?\t)?") +
                                              QRegularExpression::escape(text) + QLatin1Char('$'));
            EXPECT_TRUE(std::any_of(paragraphs.begin(), paragraphs.end(),
                                    [&](const QString& p) { return numbered.match(p).hasMatch(); }))
                << "missing: " << text.toStdString();
        }
        for (int page = 1; page <= q.pages + 1; ++page)
            EXPECT_EQ(paragraphs.contains(QStringLiteral("Questions %1").arg(page)), page <= q.pages) << page;
    }
}

namespace {

// The paragraphs of an RTF document as written: each group at the top level of the document, with its
// control words and its plain text.
struct RtfParagraph {
    QByteArray rtf;
    QString text;
    bool has(const char* word) const {
        return QRegularExpression(QStringLiteral("\\\\%1(?![a-z])").arg(QLatin1String(word)))
            .match(QString::fromLatin1(rtf))
            .hasMatch();
    }
};

std::vector<RtfParagraph> topLevelGroups(const QByteArray& rtf) {
    std::vector<RtfParagraph> out;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i; // an escaped brace is no group
            continue;
        }
        if (rtf[i] == '{' && ++depth == 2)
            start = i;
        if (rtf[i] == '}' && depth-- == 2) {
            const QByteArray group = rtf.mid(start, i + 1 - start);
            out.push_back({group, readRtf("{\\rtf1 " + group + "}").paragraphs.join(QString()).trimmed()});
        }
    }
    return out;
}

} // namespace

// A worksheet's pages of questions, each from its heading to the next: the top-level groups of the
// document, and where each page starts among them.
struct Worksheet {
    std::vector<RtfParagraph> groups;
    std::vector<std::size_t> starts; // of each page's heading, then the end
};

Worksheet worksheet(const QByteArray& rtf) {
    static const QRegularExpression heading(QStringLiteral("^Questions \\d+$"));
    Worksheet w{topLevelGroups(rtf), {}};
    for (std::size_t i = 0; i < w.groups.size(); ++i)
        if (heading.match(w.groups[i].text).hasMatch())
            w.starts.push_back(i);
    w.starts.push_back(w.groups.size());
    return w;
}

bool isPicture(const RtfParagraph& p) {
    return p.has("pict");
}

// A ruled line to write on: an empty paragraph of an exact height whose tab draws an underline.
int ruledHeight(const RtfParagraph& p) {
    static const QRegularExpression exactHeight(QStringLiteral("\\\\sl-(\\d+)\\\\slmult0"));
    const auto height = exactHeight.match(QString::fromLatin1(p.rtf));
    return p.text.isEmpty() && p.has("tlul") && p.has("tab") && height.hasMatch() ? height.captured(1).toInt()
                                                                                  : 0;
}

const QRegularExpression kNumbered(QStringLiteral("^(\\d+)([a-z]?)\t(.+)$"));

TEST_F(Pack, WorksheetsKeepEachQuestionWholeOnOneSheetWithRoomForAnswers) {
    for (const char* path : {"Notes/5 SunflowerQ.doc", "Notes/14 BaravelleSpiralsQ.doc"}) {
        SCOPED_TRACE(path);
        const Worksheet w = worksheet(read(QString::fromLatin1(path)));
        const std::vector<RtfParagraph>& groups = w.groups;
        ASSERT_GE(w.starts.size(), 5u);
        int breaksWithinPages = 0;
        for (std::size_t s = 0; s + 1 < w.starts.size(); ++s) {
            SCOPED_TRACE(groups[w.starts[s]].text.toStdString());
            int ruled = 0;
            bool asked = false; // a numbered question since the heading or the last place a sheet can end
            for (std::size_t i = w.starts[s]; i < w.starts[s + 1]; ++i) {
                const RtfParagraph& g = groups[i];
                const bool last = i + 1 == w.starts[s + 1];
                asked = asked || kNumbered.match(g.text).hasMatch();
                // Whole, and tied to the next but where a question and what follows it are done: a
                // sheet can end only there, before the texts that lead up to the next question, so
                // that the heading stays with the first and no question is cut.
                EXPECT_TRUE(g.has("keep")) << g.text.toStdString();
                if (last) {
                    EXPECT_FALSE(g.has("keepn")) << "the page's last paragraph holds on to the next page";
                }
                if (!g.has("keepn")) {
                    EXPECT_TRUE(asked) << "a sheet can end before any question: " << g.text.toStdString();
                    if (!last) {
                        const RtfParagraph& next = groups[i + 1];
                        EXPECT_TRUE(ruledHeight(next) == 0 && !isPicture(next) && !next.has("i"))
                            << "a sheet can end inside a question, before \"" << next.text.toStdString()
                            << "\"";
                        ++breaksWithinPages;
                    }
                    asked = false;
                }
                ruled += ruledHeight(g) > 0;
                // Every question is followed by room to answer in: ruled lines at least half an
                // inch high in all, or a diagram to work on (a caption may stand under it).
                if (!g.text.endsWith(QLatin1Char('?')))
                    continue;
                std::size_t j = i + 1;
                bool diagram = false;
                for (; j < w.starts[s + 1] &&
                       (isPicture(groups[j]) ||
                        (diagram && ruledHeight(groups[j]) == 0 &&
                         !kNumbered.match(groups[j].text).hasMatch() && groups[j].has("i")));
                     ++j)
                    diagram = diagram || isPicture(groups[j]);
                int room = 0;
                for (; j < w.starts[s + 1] && ruledHeight(groups[j]) > 0; ++j)
                    room += ruledHeight(groups[j]);
                EXPECT_TRUE(diagram || room >= 720) << "no room to answer " << g.text.toStdString();
            }
            EXPECT_GE(ruled, 1) << "no lines to write on";
        }
        // Sheets can end between the questions of a page too, so that they fill up.
        EXPECT_GE(breaksWithinPages, 2);
    }
}

TEST_F(Pack, WorksheetsNumberEachQuestionWithinItsPage) {
    struct Case {
        const char* worksheet;
        const char* notes; // whose questions go by the worksheet's numbers
        int pages;
    };
    for (const Case& c : {Case{"Notes/5 SunflowerQ.doc", "Notes/5 SunflowerTN.doc", 4},
                          Case{"Notes/14 BaravelleSpiralsQ.doc", "Notes/14 BaravelleSpiralsTN.doc", 6}}) {
        SCOPED_TRACE(c.worksheet);
        const Worksheet w = worksheet(read(QString::fromLatin1(c.worksheet)));
        ASSERT_EQ(w.starts.size(), std::size_t(c.pages) + 1);
        std::map<QString, QString> byNumber;
        for (std::size_t s = 0; s + 1 < w.starts.size(); ++s) {
            const QString page = QString::number(s + 1);
            SCOPED_TRACE(page.toStdString());
            QStringList letters;
            for (std::size_t i = w.starts[s] + 1; i < w.starts[s + 1]; ++i) {
                const RtfParagraph& g = w.groups[i];
                const auto m = kNumbered.match(g.text);
                if (!m.hasMatch()) {
                    EXPECT_FALSE(g.text.endsWith(QLatin1Char('?')))
                        << "a question without a number: " << g.text.toStdString();
                    continue;
                }
                EXPECT_EQ(m.captured(1), page) << g.text.toStdString();
                letters << m.captured(2);
                byNumber[m.captured(1) + m.captured(2)] = m.captured(3);
                // In black (the document's default colour), at a reading size of 12 points or more.
                static const QRegularExpression colour(QStringLiteral("\\\\cf([1-9])"));
                EXPECT_FALSE(colour.match(QString::fromLatin1(g.rtf)).hasMatch()) << g.text.toStdString();
                static const QRegularExpression size(QStringLiteral("\\\\fs(\\d+)"));
                const auto fs = size.match(QString::fromLatin1(g.rtf));
                EXPECT_TRUE(fs.hasMatch() && fs.captured(1).toInt() >= 24) << g.text.toStdString();
            }
            ASSERT_FALSE(letters.isEmpty()) << "a page with no question";
            // One question goes by its page's number; several by a, b, c... after it.
            QStringList expected;
            if (letters.size() == 1)
                expected << QString();
            else
                for (qsizetype k = 0; k < letters.size(); ++k)
                    expected << QString(QChar(char16_t(u'a' + k)));
            EXPECT_EQ(letters, expected) << letters.join(QLatin1Char(',')).toStdString();
        }
        // The teachers' notes quote a question, or head its answer, by the same number.
        const QRegularExpression answer(QStringLiteral("^(\\d+[a-z]?)(?: and (\\d+[a-z]?))? [A-Z]"));
        int referred = 0;
        for (const QString& p : readRtf(read(QString::fromLatin1(c.notes))).paragraphs) {
            if (const auto m = kNumbered.match(p); m.hasMatch()) {
                const QString number = m.captured(1) + m.captured(2);
                ++referred;
                ASSERT_TRUE(byNumber.count(number))
                    << c.notes << " quotes a question " << number.toStdString();
                EXPECT_EQ(byNumber[number], m.captured(3))
                    << c.notes << ", question " << number.toStdString();
            } else if (const auto a = answer.match(p); a.hasMatch()) {
                for (int k : {1, 2})
                    if (!a.captured(k).isEmpty()) {
                        ++referred;
                        EXPECT_TRUE(byNumber.count(a.captured(k)))
                            << c.notes << " answers a question " << a.captured(k).toStdString();
                    }
            }
        }
        EXPECT_GE(referred, int(byNumber.size()) / 2) << c.notes << " refers to few questions by number";
    }
}

TEST_F(Pack, WorksheetsOpenWithANameLineAndEveryPageIsNumbered) {
    for (const char* path : {"Notes/5 SunflowerQ.doc", "Notes/14 BaravelleSpiralsQ.doc"}) {
        SCOPED_TRACE(path);
        const Worksheet w = worksheet(read(QString::fromLatin1(path)));
        ASSERT_GE(w.starts.size(), 2u);
        // Before the first question: one line with a ruled space after each of name, class and date
        // (the last tab is the space after the date, which the text read here trims).
        const auto line =
            std::find_if(w.groups.begin(), w.groups.begin() + qsizetype(w.starts.front()),
                         [](const RtfParagraph& g) { return g.text.startsWith(QStringLiteral("Name")); });
        ASSERT_NE(line, w.groups.begin() + qsizetype(w.starts.front())) << "no name line above the questions";
        const QRegularExpression fields(QStringLiteral("^Name\\s*\t\\s*Class\\s*\t\\s*Date$"));
        EXPECT_TRUE(fields.match(line->text).hasMatch()) << line->text.toStdString();
        EXPECT_EQ(line->rtf.count("\\tlul"), 3) << "each field is ruled";
    }
    // Every document numbers its pages in the footer.
    const QRegularExpression footer(
        QStringLiteral("\\{\\\\footer[^{}]*\\{\\\\field\\{\\\\\\*\\\\fldinst PAGE\\}"));
    for (const QString& path : kDocuments)
        EXPECT_TRUE(footer.match(QString::fromLatin1(read(path))).hasMatch()) << path.toStdString();
}

TEST_F(Pack, DiagramsStandBesideTheQuestionsTheyServe) {
    // Each diagram comes right after its question (a caption may follow it), before the next text,
    // large enough to work on: the arrowhead much larger than it is on the poster, the templates at
    // least 10 cm wide.
    struct Case {
        const char* path;
        std::string_view question;
        int minWidthTwips;
    };
    const Case cases[] = {
        {"Notes/5 SunflowerQ.doc", posters::kSunflowerPages[2][2], 4000},
        {"Notes/5 SunflowerTN.doc", posters::kSunflowerPages[2][2], 4000},
        {"Notes/14 BaravelleSpiralsQ.doc", posters::kBaravellePages[3][0], 5670},
        {"Notes/14 BaravelleSpiralsQ.doc", posters::kBaravellePages[5][0], 5670},
    };
    const QRegularExpression width(QStringLiteral("\\\\picwgoal(\\d+)"));
    for (const Case& c : cases) {
        const QString question = QString::fromUtf8(c.question.data(), qsizetype(c.question.size()));
        SCOPED_TRACE(std::string(c.path) + ": " + question.toStdString());
        const std::vector<RtfParagraph> groups = topLevelGroups(read(QString::fromLatin1(c.path)));
        const auto at = std::find_if(groups.begin(), groups.end(), [&](const RtfParagraph& g) {
            return g.text == question || g.text.endsWith(QLatin1Char('\t') + question);
        });
        ASSERT_NE(at, groups.end()) << "the question is missing";
        ASSERT_NE(at + 1, groups.end());
        const RtfParagraph& next = *(at + 1);
        ASSERT_TRUE(isPicture(next)) << "the next paragraph is \"" << next.text.toStdString() << "\"";
        const auto w = width.match(QString::fromLatin1(next.rtf));
        ASSERT_TRUE(w.hasMatch());
        EXPECT_GE(w.captured(1).toInt(), c.minWidthTwips);
    }
}

namespace {

// Every picture embedded in an RTF document, decoded, in the order they stand.
std::vector<QImage> embeddedPictures(const QByteArray& rtf) {
    static const QRegularExpression pict(
        QStringLiteral("\\{\\\\pict\\\\(png|jpeg)blip[^\\n]*\\n([0-9a-f\\n]+)\\}"));
    std::vector<QImage> out;
    for (auto it = pict.globalMatch(QString::fromLatin1(rtf)); it.hasNext();) {
        const auto m = it.next();
        out.push_back(QImage::fromData(QByteArray::fromHex(m.captured(2).toLatin1()),
                                       m.captured(1) == QLatin1String("png") ? "PNG" : "JPEG")
                          .convertToFormat(QImage::Format_RGB32));
    }
    return out;
}

} // namespace

// The diagrams a teacher can show are those the pupils have on paper: the twin is the worksheet's own
// picture, pixel for pixel but for the GIF's fewer colours, and the picture fits a projector's screen.
TEST_F(Pack, DiagramsToShowAreTheWorksheetsOwn) {
    for (const Diagram& d : shownDiagrams()) {
        SCOPED_TRACE(d.picture.path.toStdString());
        const QImage shown = picture(d.picture.path, d.picture.kind);
        ASSERT_FALSE(shown.isNull()) << "does not decode";
        EXPECT_LE(shown.width(), d.picture.box.width);
        EXPECT_LE(shown.height(), d.picture.box.height);
        // Large enough to show the class: over half the smallest screen's width.
        EXPECT_GE(shown.width(), d.picture.box.width / 2);
        const QImage twin =
            picture(twinOf(d.picture.path), d.picture.kind).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(twin.isNull());
        const std::vector<QImage> printed = embeddedPictures(read(QString::fromLatin1(d.worksheet)));
        const auto same = std::find_if(printed.begin(), printed.end(),
                                       [&](const QImage& p) { return p.size() == twin.size(); });
        ASSERT_NE(same, printed.end())
            << d.worksheet << " prints no picture of " << twin.width() << " x " << twin.height();
        EXPECT_LT(meanDifference(*same, twin), 2.0) << "not the diagram of " << d.worksheet;
    }
}

TEST(RtfDocument, TextComesBackThroughEscaping) {
    const QString tricky =
        QString::fromUtf8("Braces {like these}, a back\\slash, T\u00f8vrin, 45\u00b0 \u2014 an "
                          "arrow \u2192 and  two blanks");
    packgen::RtfDocument doc(QStringLiteral("A {title}"));
    doc.paragraph(tricky);
    doc.question(QStringLiteral("First line\nsecond line"));
    doc.table({{QStringLiteral("a}"), QStringLiteral("{b")}}, {2000, 2000});
    const RtfText t = readRtf(doc.toByteArray());
    ASSERT_TRUE(t.wellFormed) << t.problem.toStdString();
    EXPECT_TRUE(t.paragraphs.contains(tricky)) << t.paragraphs.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(t.paragraphs.contains(QStringLiteral("First line")));
    EXPECT_TRUE(t.paragraphs.contains(QStringLiteral("second line")));
    EXPECT_TRUE(t.paragraphs.contains(QStringLiteral("a}")) && t.paragraphs.contains(QStringLiteral("{b")));
}

TEST_F(Pack, TwoRunsGiveIdenticalBytes) {
    // A second run elsewhere, from another folder, in another time zone and locale.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("Pacific/Chatham"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const QString second = other.filePath(QStringLiteral("again"));
    const GeneratorRun run = runGenerator(second, env, QDir::tempPath());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    const QStringList files = filesUnder(root());
    ASSERT_EQ(filesUnder(second), files);
    for (const QString& f : files) {
        QFile a(QDir(root()).filePath(f)), b(QDir(second).filePath(f));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << f.toStdString() << " differs between runs";
    }
}

namespace {

// The first picture embedded in an RTF document, decoded.
QImage firstPicture(const QByteArray& rtf) {
    const QRegularExpression pict(QStringLiteral("\\{\\\\pict\\\\(png|jpeg)blip[^\\n]*\\n([0-9a-f\\n]+)\\}"));
    const auto m = pict.match(QString::fromLatin1(rtf));
    if (!m.hasMatch())
        return {};
    return QImage::fromData(QByteArray::fromHex(m.captured(2).toLatin1()),
                            m.captured(1) == QLatin1String("png") ? "PNG" : "JPEG")
        .convertToFormat(QImage::Format_RGB32);
}

// The grey a colour prints as on a black and white printer, 0 (black) to 1 (white).
double printedGrey(QRgb c) {
    return (0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)) / 255.0;
}

// The mean of `value` over the pixels inside the largest triangle of a Baravelle spiral, drawn in
// `poster` of `image`; the triangle is taken a little inside its edges, off their outlines.
template <typename Value>
double overLargestTriangle(const QImage& image, const QRectF& poster, int spiral, Value value) {
    const QPolygonF unit = packgen::baravelle::spiral(spiral).front();
    const QPointF centre = (unit[0] + unit[1] + unit[2]) / 3;
    QPolygonF inside;
    for (QPointF q : unit)
        inside << packgen::baravellePoint(centre + (q - centre) * 0.85, poster);
    double total = 0;
    int count = 0;
    const QRect box = inside.boundingRect().toAlignedRect().intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (inside.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill)) {
                total += value(image.pixel(x, y));
                ++count;
            }
    return count ? total / count : -1;
}

// Runs a tool of the test machine; its standard output, or nothing where it failed.
QByteArray runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// The page of a PDF rendered in grey by pdftoppm at `dpi`, or only the part `crop` of it (in pixels).
QImage renderGrey(const QString& pdftoppm, const QString& pdf, int dpi, const QRect& crop = {}) {
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString out = dir.filePath(QStringLiteral("page"));
    QStringList arguments = {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                             QStringLiteral("-singlefile")};
    if (!crop.isNull())
        arguments << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
                  << QString::number(crop.y()) << QStringLiteral("-W") << QString::number(crop.width())
                  << QStringLiteral("-H") << QString::number(crop.height());
    runTool(pdftoppm, arguments << pdf << out);
    return QImage(out + QStringLiteral(".pgm")).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(Pack, BlueAndRedSpiralsPrintAsDifferentGreysAndKeepTheirColoursOnScreen) {
    using packgen::baravelle::kBlueSpiral;
    constexpr int kRedSpiral = 2;
    ASSERT_EQ(packgen::baravelleSpiralColour(kRedSpiral).red(), 220) << "the red spiral is another one";
    // Apart by at least 0.15 of the grey scale, where the colours alone are 0.05 apart.
    constexpr double kMargin = 0.15;
    auto greys = [&](const QImage& image, const QRectF& poster) {
        return std::pair(overLargestTriangle(image, poster, kBlueSpiral, printedGrey),
                         overLargestTriangle(image, poster, kRedSpiral, printedGrey));
    };
    for (const char* path : {"Notes/14 BaravelleSpiralsQ.doc", "Notes/14 BaravelleSpiralsTN.doc"}) {
        SCOPED_TRACE(path);
        const QImage poster = firstPicture(read(QString::fromLatin1(path)));
        ASSERT_EQ(poster.width(), poster.height()) << "the poster is not the first picture";
        const auto [blue, red] = greys(poster, QRectF(poster.rect()));
        ASSERT_GE(std::min(blue, red), 0.0);
        EXPECT_GE(std::abs(blue - red), kMargin) << "blue prints as " << blue << ", red as " << red;
    }

    // The PDF as a greyscale printer driver would see it.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    REQUIRE_TOOL(pdftoppm.isEmpty(), "pdftoppm (poppler-utils)");
    constexpr int kDpi = 60;
    const QImage rendered =
        renderGrey(pdftoppm, QDir(root()).filePath(QStringLiteral("pdfs/14 Baravelle.pdf")), kDpi);
    ASSERT_FALSE(rendered.isNull()) << "pdftoppm did not render the poster";
    const QRectF mm = packgen::posterPdfPicture();
    const double scale = kDpi / 25.4;
    const auto [blue, red] = greys(rendered, QRectF(mm.topLeft() * scale, mm.size() * scale));
    EXPECT_GE(std::abs(blue - red), kMargin) << "in the PDF blue prints as " << blue << ", red as " << red;

    // On screen the spirals keep their colours.
    const QImage screen = picture(QStringLiteral("Images/14 Baravelle - medium.jpg"), Kind::Jpeg);
    ASSERT_FALSE(screen.isNull());
    for (int spiral : {kBlueSpiral, kRedSpiral}) {
        const QColor colour = packgen::baravelleSpiralColour(spiral);
        for (int channel : {16, 8, 0}) { // the shifts of red, green and blue in a QRgb
            const double shown = overLargestTriangle(screen, QRectF(screen.rect()), spiral,
                                                     [&](QRgb c) { return double((c >> channel) & 0xff); });
            EXPECT_NEAR(shown, (colour.rgb() >> channel) & 0xff, 8.0) << "spiral " << spiral;
        }
    }
}

namespace {

// A word of a PDF as pdftotext places it, in points from the top left of the page.
struct PdfWord {
    QRectF box;
    QString text;
};

std::vector<PdfWord> pdfWords(const QString& pdftotext, const QString& file) {
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    const QString words =
        QString::fromUtf8(runTool(pdftotext, {QStringLiteral("-bbox"), file, QStringLiteral("-")}));
    std::vector<PdfWord> all;
    for (auto it = word.globalMatch(words); it.hasNext();) {
        const auto m = it.next();
        all.push_back({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                              QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                       m.captured(5)});
    }
    return all;
}

// The first letter of a word as printed: the first run of inked columns where pdftoppm renders the
// word at `dpi`; its height in millimetres and its darkest grey (0 to 255), or a height of 0 where
// nothing is inked.
struct Letter {
    double heightMm = 0;
    int darkest = 255;
};

Letter firstLetter(const QString& pdftoppm, const QString& file, const PdfWord& word, int dpi) {
    const QRect px = QRectF(word.box.topLeft() * dpi / 72.0, word.box.size() * dpi / 72.0)
                         .toAlignedRect()
                         .adjusted(-2, -2, 2, 2);
    const QImage image = renderGrey(pdftoppm, file, dpi, px);
    auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    int left = -1, top = image.height(), bottom = -1;
    Letter letter;
    for (int x = 0; x < image.width(); ++x) {
        bool any = false;
        for (int y = 0; y < image.height(); ++y)
            if (inked(x, y)) {
                any = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                letter.darkest = std::min(letter.darkest, qGray(image.pixel(x, y)));
            }
        if (any && left < 0)
            left = x;
        if (!any && left >= 0)
            break;
    }
    if (bottom >= 0)
        letter.heightMm = (bottom - top + 1) * 25.4 / dpi;
    return letter;
}

} // namespace

TEST_F(Pack, PdfQuestionLinesReadFromTheBackOfTheRoom) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    REQUIRE_TOOL(pdftotext.isEmpty() || pdftoppm.isEmpty(), "pdftotext and pdftoppm (poppler-utils)");
    // Capitals at least 10 mm high, a four-hundredth of 4 m, the rule for signs read in good light;
    // black, not grey.
    constexpr double kCapitalMm = 10.0;
    constexpr int kDpi = 150;
    for (const QString& pdf : kPdfs) {
        SCOPED_TRACE(pdf.toStdString());
        const QString file = QDir(root()).filePath(pdf);
        // The question is the text that ends in a question mark; its first word, under the title,
        // starts with a capital.
        const std::vector<PdfWord> all = pdfWords(pdftotext, file);
        const auto mark =
            std::find_if(all.begin(), all.end(), [](const PdfWord& w) { return w.text.endsWith('?'); });
        ASSERT_NE(mark, all.end()) << "no question on the poster";
        ASSERT_GE(mark - all.begin(), 2) << "no title above the question";
        // Words in reading order: the question starts after the title's last word, on a lower line.
        auto first = mark;
        while (first != all.begin() && (first - 1)->box.top() > all.front().box.bottom() - 1)
            --first;
        ASSERT_NE(first, all.begin());
        ASSERT_TRUE(first->text.front().isUpper()) << first->text.toStdString();
        const Letter letter = firstLetter(pdftoppm, file, *first, kDpi);
        ASSERT_GT(letter.heightMm, 0) << "no ink where the question is";
        EXPECT_GE(letter.heightMm, kCapitalMm)
            << "\"" << first->text.toStdString() << "\" starts " << letter.heightMm << " mm high";
        EXPECT_LE(letter.darkest, 40) << "the question is printed grey";
    }
}

// The facts under the picture read from across the classroom too: figures and capitals at least
// 6 mm high, a four-hundredth of 2.4 m.
TEST_F(Pack, PdfCaptionUnderThePictureReadsFromAcrossTheRoom) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    REQUIRE_TOOL(pdftotext.isEmpty() || pdftoppm.isEmpty(), "pdftotext and pdftoppm (poppler-utils)");
    constexpr double kCapitalMm = 6.0;
    constexpr int kDpi = 150;
    const double pictureBottom = packgen::posterPdfPicture().bottom() * 72 / 25.4; // in points
    for (const QString& pdf : kPdfs) {
        SCOPED_TRACE(pdf.toStdString());
        const QString file = QDir(root()).filePath(pdf);
        // The caption is the first line under the picture: its first word is the topmost there,
        // the leftmost of that line.
        std::vector<PdfWord> under;
        for (const PdfWord& w : pdfWords(pdftotext, file))
            if (w.box.top() > pictureBottom)
                under.push_back(w);
        ASSERT_FALSE(under.empty()) << "nothing under the picture";
        const double line =
            std::min_element(under.begin(), under.end(), [](const PdfWord& a, const PdfWord& b) {
                return a.box.top() < b.box.top();
            })->box.top();
        const PdfWord first =
            *std::min_element(under.begin(), under.end(), [&](const PdfWord& a, const PdfWord& b) {
                const bool aOn = std::abs(a.box.top() - line) < 2, bOn = std::abs(b.box.top() - line) < 2;
                return aOn != bOn ? aOn : a.box.left() < b.box.left();
            });
        // A figure or a capital: as tall as a capital, unlike a lower-case letter without ascender.
        ASSERT_TRUE(first.text.front().isDigit() || first.text.front().isUpper()) << first.text.toStdString();
        const Letter letter = firstLetter(pdftoppm, file, first, kDpi);
        ASSERT_GT(letter.heightMm, 0) << "no ink where the caption is";
        EXPECT_GE(letter.heightMm, kCapitalMm)
            << "\"" << first.text.toStdString() << "\" starts " << letter.heightMm << " mm high";
    }
}

// The worksheets as a word processor lays them out on A4: on as few sheets as their questions fill,
// for a class of 30 180 sheets rather than 240, with no question cut between two sheets (none starts
// with ruled lines).
TEST_F(Pack, WorksheetsPrintOnTheFewSheetsTheirQuestionsFill) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    REQUIRE_TOOL(soffice.isEmpty() || pdfinfo.isEmpty() || pdftotext.isEmpty(),
                 "LibreOffice Writer (libreoffice-writer) and poppler-utils");
    struct Case {
        const char* worksheet;
        int sheets;
    };
    const Case cases[] = {{"Notes/5 SunflowerQ.doc", 2}, {"Notes/14 BaravelleSpiralsQ.doc", 4}};
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // A profile of its own, so that runs side by side, or a teacher's open LibreOffice, never meet.
    QStringList arguments = {QStringLiteral("-env:UserInstallation=") +
                                 QUrl::fromLocalFile(out.filePath(QStringLiteral("profile"))).toString(),
                             QStringLiteral("--headless"),
                             QStringLiteral("--convert-to"),
                             QStringLiteral("pdf"),
                             QStringLiteral("--outdir"),
                             out.path()};
    for (const Case& c : cases)
        arguments << QDir(root()).filePath(QString::fromLatin1(c.worksheet));
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(soffice, arguments);
    ASSERT_TRUE(office.waitForFinished(240000)) << "LibreOffice did not finish converting";
    const QString said = QString::fromUtf8(office.readAll());
    ASSERT_EQ(office.exitStatus(), QProcess::NormalExit) << said.toStdString();
    ASSERT_EQ(office.exitCode(), 0) << said.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worksheet);
        const QString pdf = out.filePath(QFileInfo(QString::fromLatin1(c.worksheet)).completeBaseName() +
                                         QStringLiteral(".pdf"));
        ASSERT_TRUE(QFileInfo::exists(pdf)) << "LibreOffice wrote no PDF: " << said.toStdString();
        const QString info = QString::fromUtf8(runTool(pdfinfo, {pdf}));
        const auto pages =
            QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
                .match(info);
        ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
        EXPECT_EQ(pages.captured(1).toInt(), c.sheets);
        for (int page = 2; page <= pages.captured(1).toInt(); ++page) {
            const QString text = QString::fromUtf8(runTool(
                pdftotext, {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                            QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
            const QString top = text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
            EXPECT_FALSE(top.startsWith(QLatin1Char('_')))
                << "sheet " << page << " goes on with a question's lines";
        }
    }
}
