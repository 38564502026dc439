// The command line of the built program, with no display: --help, --version, a mistake, and --check on
// the generated pack and on damaged copies of it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "crafted.h"
#include "pack.h"

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer's check at the exit of this harness (gtest and the programs it starts and waits for)
// has crashed now and then in its own tracer thread on a loaded machine, after every test passed, as
// it did for the real-window harness. The harness's leaks are not the program's: the programs it
// starts keep their own check.
extern "C" int __lsan_is_turned_off() {
    return 1;
}
#endif

namespace {

struct Outcome {
    int status = -1; // -1: crashed or still running after the time allowed
    QString out, err;
};

// Runs the program with no display at all: no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM; and
// the NAME=VALUE entries of `extra` in its environment.
Outcome runProgram(const QStringList& args, const QString& dir = QDir::tempPath(),
                   const QString& packVariable = {}, const QStringList& extra = {},
                   const QString& program = POSTERS_PROGRAM) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "POSTERS_PACK", "QT_SCALE_FACTOR"})
        env.remove(name);
    if (!packVariable.isEmpty())
        env.insert("POSTERS_PACK", packVariable);
    for (const QString& entry : extra)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.start(program, args);
    Outcome r;
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    else
        p.kill();
    p.waitForFinished(1000);
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

TEST(CommandLine, HelpAndVersionNeedNoDisplay) {
    const Outcome help = runProgram({"--help"});
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains("Usage:") && help.out.contains("--check") && help.out.contains("[PACK]") &&
                help.out.contains("--zoom <FACTOR|fit>") &&
                help.out.contains("--screen <NAME|NUMBER|projector|list>"))
        << help.out.toStdString();
    const Outcome version = runProgram({"--version"});
    EXPECT_EQ(version.status, 0) << version.err.toStdString();
    EXPECT_EQ(version.out.trimmed(), QString("posters " POSTERS_VERSION));
}

// The program loads its windows, the screens' list and the pack's check from parts of its own only
// where a mode needs them: a copy without its parts still gives its help and version; a mode that
// needs a part says which file it could not load and where it looked, and ends with status 1; the
// check needs its own part and not the windows'; with the parts beside it (as in the Windows folder)
// it works.
TEST(CommandLine, ThePartsAreLoadedOnlyWhereAModeNeedsThemAndAMissingOneIsNamed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.path() + "/posters";
    ASSERT_TRUE(QFile::copy(POSTERS_PROGRAM, program));
    const Outcome help = runProgram({"--help"}, QDir::tempPath(), {}, {}, program);
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains("Usage:")) << help.out.toStdString();
    const Outcome version = runProgram({"--version"}, QDir::tempPath(), {}, {}, program);
    EXPECT_EQ(version.out.trimmed(), QString("posters " POSTERS_VERSION));
    // Each mode names the part it needs, the others missing or there: the check never needs the windows.
    struct Case {
        QStringList args;
        const char* part;
    };
    const Case cases[] = {{{"--check", POSTERS_GENERATED_PACK}, POSTERS_CHECK_PART},
                          {{"--zoom", "2", POSTERS_GENERATED_PACK}, POSTERS_VIEWER_PART}};
    const auto namesItsPart = [&](const Case& c) {
        const Outcome r = runProgram(c.args, QDir::tempPath(), {}, {}, program);
        const std::string shown = c.args.join(' ').toStdString();
        EXPECT_EQ(r.status, 1) << shown << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("posters: cannot load the program's part " +
                                     QFileInfo(c.part).fileName() + " from " + dir.path() + " or "))
            << shown << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << shown << ": " << r.out.toStdString();
    };
    for (const Case& c : cases)
        namesItsPart(c);
    for (const QString part : {POSTERS_VIEWER_PART, POSTERS_SCREENS_PART})
        ASSERT_TRUE(QFile::copy(part, dir.path() + "/" + QFileInfo(part).fileName()));
    namesItsPart(cases[0]);
    ASSERT_TRUE(QFile::remove(dir.path() + "/" + QFileInfo(POSTERS_VIEWER_PART).fileName()));
    ASSERT_TRUE(QFile::copy(POSTERS_CHECK_PART, dir.path() + "/" + QFileInfo(POSTERS_CHECK_PART).fileName()));
    const Outcome whole = runProgram({"--check", POSTERS_GENERATED_PACK}, QDir::tempPath(), {}, {}, program);
    EXPECT_EQ(whole.status, 0) << whole.err.toStdString();
    EXPECT_TRUE(whole.out.contains("the pack is whole")) << whole.out.toStdString();
}

// Text from outside (an argument, the environment) reaches the terminal with its control characters
// escaped: written raw, an ESC sequence clears the terminal and a BEL rings.
TEST(CommandLine, ControlCharactersFromOutsideAreEscapedOnStandardError) {
    struct Case {
        QStringList args;
        QString packVariable;
        QStringList extra;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"--bogus\x1b[2J\x07"}, {}, {}, 2, "Unknown option 'bogus\\x1b[2J\\x07'"},
        {{"--check", "/nonexistent/\x1b[2J\x07"}, {}, {}, 1, "/nonexistent/\\x1b[2J\\x07"},
        {{"--check"}, "/nonexistent/\x1b]0;title\x07", {}, 1, "/nonexistent/\\x1b]0;title\\x07"},
        {{"--check"}, {}, {"POSTERS_ZOOM=\x1b[2J\x7f"}, 2, "\\x1b[2J\\x7f"},
        {{"--check", QString::fromUtf8("/nonexistent/\xc2\x9b"
                                       "2J")},
         {},
         {},
         1,
         "/nonexistent/\\u009b2J"},
    };
    for (const Case& c : cases) {
        const Outcome r = runProgram(c.args, QDir::tempPath(), c.packVariable, c.extra);
        const std::string shown = c.args.join(' ').toStdString() + " " + c.packVariable.toStdString();
        EXPECT_EQ(r.status, c.status) << shown << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << shown << ": " << r.err.toStdString();
        for (const QChar control : {QChar(0x1b), QChar(0x07), QChar(0x7f), QChar(0x9b)})
            EXPECT_FALSE(r.err.contains(control)) << shown << ": " << r.err.toStdString();
    }
}

TEST(CommandLine, AMistakeGivesTheUsageOnStandardErrorAndStatus2) {
    for (const QStringList& args : {QStringList{"--bogus"}, QStringList{"-x"}, QStringList{"one", "two"},
                                    QStringList{"--check", "one", "two"}}) {
        const Outcome r = runProgram(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Usage:")) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

// A zoom that is neither a factor nor "fit" ends the program before any window, naming the value:
// on the command line or in POSTERS_ZOOM, and with --check too, which has no use for it.
TEST(CommandLine, ABadZoomEndsWithStatus2NamingTheValue) {
    for (const char* value : {"huge", "0", "-2", "fit2", "banana"})
        for (const bool check : {false, true})
            for (const bool fromEnvironment : {false, true}) {
                QStringList args = fromEnvironment ? QStringList{} : QStringList{"--zoom", value};
                if (check)
                    args.prepend("--check");
                args << POSTERS_GENERATED_PACK;
                const QStringList env =
                    fromEnvironment ? QStringList{QString("POSTERS_ZOOM=") + value} : QStringList{};
                const QString what = (env + args).join(' ');
                const Outcome r = runProgram(args, QDir::tempPath(), {}, env);
                EXPECT_EQ(r.status, 2) << what.toStdString();
                EXPECT_TRUE(r.err.contains(QString("\"%1\"").arg(value)))
                    << what.toStdString() << ": " << r.err.toStdString();
                EXPECT_TRUE(r.out.isEmpty()) << what.toStdString() << ": " << r.out.toStdString();
            }
    // Set for a launcher, in a language that writes a comma for the point.
    const Outcome fromTheEnvironment =
        runProgram({POSTERS_GENERATED_PACK}, QDir::tempPath(), {}, {"POSTERS_ZOOM=1,5"});
    EXPECT_EQ(fromTheEnvironment.status, 2);
    EXPECT_TRUE(fromTheEnvironment.err.contains("\"1,5\"")) << fromTheEnvironment.err.toStdString();
    const Outcome missing = runProgram({"--zoom"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains("zoom")) << missing.err.toStdString();
}

// An option of one dash and a word is named whole in the mistake ("-platform", not eight letters).
TEST(CommandLine, AnUnknownWordOptionIsNamedWhole) {
    const Outcome r = runProgram({"-platform", "offscreen", POSTERS_GENERATED_PACK});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("'platform'")) << r.err.toStdString();
}

// With a pack but nowhere to show a window, the viewer says so and ends, before Qt would abort:
// with no zoom, a factor, or "fit" (which would ask a screen for its size), and from the environment.
TEST(CommandLine, WithoutADisplayTheViewerSaysSoAndEndsWithStatus1) {
    for (const auto& [args, env] :
         {std::pair{QStringList{POSTERS_GENERATED_PACK}, QStringList{}},
          std::pair{QStringList{"--zoom", "2", POSTERS_GENERATED_PACK}, QStringList{}},
          std::pair{QStringList{"--zoom", "fit", POSTERS_GENERATED_PACK}, QStringList{}},
          std::pair{QStringList{POSTERS_GENERATED_PACK}, QStringList{"POSTERS_ZOOM=fit"}},
          std::pair{QStringList{"--screen", "list"}, QStringList{}},
          std::pair{QStringList{"--screen", "projector", POSTERS_GENERATED_PACK}, QStringList{}},
          std::pair{QStringList{POSTERS_GENERATED_PACK}, QStringList{"POSTERS_SCREEN=HDMI-1"}}}) {
        const QString what = (env + args).join(' ');
        const Outcome r = runProgram(args, QDir::tempPath(), {}, env);
        EXPECT_EQ(r.status, 1) << what.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("no display") && r.err.contains("DISPLAY"))
            << what.toStdString() << ": " << r.err.toStdString();
    }
}

QStringList lines(const QString& text) {
    return text.split('\n', Qt::SkipEmptyParts);
}

TEST(PackCheck, TheGeneratedPackIsWholeWhereverItIsNamed) {
    const QString pack = POSTERS_GENERATED_PACK;
    for (const Outcome& r : {runProgram({"--check", pack}), runProgram({"--check"}, pack),
                             runProgram({"--check"}, QDir::tempPath(), pack)}) {
        EXPECT_EQ(r.status, 0) << r.out.toStdString() << r.err.toStdString();
        // The 50 files the viewer reads, and the @2x twins of its 42 pictures.
        EXPECT_EQ(lines(r.out), QStringList{QString("92 files checked in %1: the pack is whole.").arg(pack)})
            << r.out.toStdString();
    }
}

// A copy of the generated pack under a folder whose name is Latin-1, not UTF-8 ("lat\xe9in"), found
// from inside it, by argument and by POSTERS_PACK. Qt's text for such a name is lossy, so the folder is
// made and entered through the shell, byte for byte.
TEST(PackCheck, APackUnderAFolderNamedInAnotherEncodingIsFoundAndWhole) {
    QTemporaryDir dir;
    const QString script = QStringLiteral(R"(set -e
pack="$(printf '%s/lat\351in' "$1")/pack"
mkdir -p "$pack" && cp -r "$2"/. "$pack"
case "$3" in
inside) cd "$pack" && exec "$0" --check ;;
argument) cd / && exec "$0" --check "$pack" ;;
environment) cd / && POSTERS_PACK="$pack" exec "$0" --check ;;
esac)");
    for (const char* how : {"inside", "argument", "environment"}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "POSTERS_PACK"})
            env.remove(name);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start("sh", {"-c", script, POSTERS_PROGRAM, dir.path(), POSTERS_GENERATED_PACK, how});
        ASSERT_TRUE(p.waitForFinished(30000)) << how;
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << how << ":\n"
                                   << out.toStdString() << p.readAllStandardError().toStdString();
        // The pack under the Latin-1 folder, never the generated pack beside the program.
        EXPECT_TRUE(out.contains("in/pack: the pack is whole.") && !out.contains(POSTERS_GENERATED_PACK))
            << how << ": " << out.toStdString();
    }
    // QTemporaryDir cannot spell the folder's name to remove it.
    QProcess::execute("sh", {"-c", R"(rm -rf "$0"/*)", dir.path()});
}

TEST(PackCheck, NoPackIsAFailureNamingTheFolder) {
    const Outcome r = runProgram({"--check", "/nonexistent/pack"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("/nonexistent/pack") && r.err.contains("not a poster pack"))
        << r.err.toStdString();
}

// One way a copied pack goes bad, and what --check must then say.
struct Damage {
    const char* name;
    void (*spoil)(const QString& pack);
    std::vector<const char*> named; // each problem line names one of these, in this order
    const char* says;               // and the first says this
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

QString fileIn(const QString& pack, const char* viewerPath) {
    return QDir(pack).filePath(QString(viewerPath).replace('\\', '/'));
}
void put(const QString& pack, const char* viewerPath, const QByteArray& bytes) {
    QFile f(fileIn(pack, viewerPath));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + f.fileName().toStdString());
}
QByteArray contentOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const Damage kDamages[] = {
    {"MissingPicture",
     [](const QString& p) { QFile::remove(fileIn(p, "Images\\tree2.bmp")); },
     {"Images\\tree2.bmp"},
     "no such file"},
    {"GarbagePicture",
     [](const QString& p) { put(p, "Images\\logo3.jpg", QByteArray(4000, 'x')); },
     {"Images\\logo3.jpg"},
     "logo3.jpg"},
    {"GifCutToItsHeader",
     [](const QString& p) {
         put(p, "Images\\Canon BJC 610.gif", contentOf(fileIn(p, "Images\\Canon BJC 610.gif")).left(20));
     },
     {"Images\\Canon BJC 610.gif"},
     "Canon BJC 610.gif"},
    {"CursorHotSpotOutsideTheHeadersBox",
     [](const QString& p) {
         QImage hand(32, 32, QImage::Format_ARGB32);
         hand.fill(Qt::black);
         put(p, "Images\\H_POINT.cur", fixture::curBytes(hand, 40, 3));
     },
     {"Images\\H_POINT.cur"},
     "its hot spot (40, 3) lies outside its 32 x 32 image"},
    {"IconInPlaceOfTheCursor",
     [](const QString& p) { put(p, "Images\\H_POINT.cur", contentOf(fileIn(p, "Images\\BOOK02.ICO"))); },
     {"Images\\H_POINT.cur"},
     "H_POINT.cur"},
    {"MissingDocument",
     [](const QString& p) { QFile::remove(fileIn(p, "Notes\\5 SunflowerQ.doc")); },
     {"Notes\\5 SunflowerQ.doc"},
     "no such file"},
    {"EmptyPdf",
     [](const QString& p) { put(p, "pdfs\\14 Baravelle.pdf", {}); },
     {"pdfs\\14 Baravelle.pdf"},
     "is empty"},
    {"DocumentIsAFolder",
     [](const QString& p) {
         QFile::remove(fileIn(p, "Notes\\Introductory Notes.doc"));
         QDir().mkpath(fileIn(p, "Notes\\Introductory Notes.doc"));
     },
     {"Notes\\Introductory Notes.doc"},
     "is a folder"},
    {"DocumentIsANamedPipe",
     [](const QString& p) {
         const QString f = fileIn(p, "Notes\\14 BaravelleSpiralsTN.doc");
         QFile::remove(f);
         ::mkfifo(QFile::encodeName(f).constData(), 0644);
     },
     {"Notes\\14 BaravelleSpiralsTN.doc"},
     "is a named pipe, not a regular file"},
    {"TwinNotTwiceTheSize",
     [](const QString& p) { fixture::writePicture(fileIn(p, "Images\\opening@2x.jpg"), 560, 564, Qt::red); },
     {"Images\\opening@2x.jpg"},
     "560 x 564, not twice the 282 x 282"},
    {"TwinWrongInHeightOnly",
     [](const QString& p) { fixture::writePicture(fileIn(p, "Images\\opening@2x.jpg"), 564, 560, Qt::red); },
     {"Images\\opening@2x.jpg"},
     "564 x 560, not twice the 282 x 282"},
    {"GarbagePdf",
     [](const QString& p) { put(p, "pdfs\\5 Sunflower.pdf", "garbage"); },
     {"pdfs\\5 Sunflower.pdf"},
     "does not start as a PDF document does"},
    {"PdfCutShort",
     [](const QString& p) {
         const QByteArray pdf = contentOf(fileIn(p, "pdfs\\14 Baravelle.pdf"));
         put(p, "pdfs\\14 Baravelle.pdf", pdf.left(pdf.size() / 2));
     },
     {"pdfs\\14 Baravelle.pdf"},
     "does not end as a PDF document does"},
    {"PdfWhoseCrossReferencesAreNotWhereItSays",
     [](const QString& p) {
         QByteArray pdf = contentOf(fileIn(p, "pdfs\\5 Sunflower.pdf"));
         const qsizetype at = pdf.lastIndexOf("startxref") + 10;
         pdf.replace(at, pdf.indexOf('\n', at) - at, "12");
         put(p, "pdfs\\5 Sunflower.pdf", pdf);
     },
     {"pdfs\\5 Sunflower.pdf"},
     "its \"startxref\" points at byte 12, where no cross-reference table is"},
    {"JunkDocument",
     [](const QString& p) { put(p, "Notes\\5 SunflowerQ.doc", "junk"); },
     {"Notes\\5 SunflowerQ.doc"},
     "starts as neither an RTF document nor a Word document"},
    {"RtfCutShort",
     [](const QString& p) {
         const QByteArray doc = contentOf(fileIn(p, "Notes\\Introductory Notes.doc"));
         put(p, "Notes\\Introductory Notes.doc", doc.left(doc.size() - 8));
     },
     {"Notes\\Introductory Notes.doc"},
     "its groups do not balance"},
    {"RtfThatClosesMoreThanItOpens",
     [](const QString& p) {
         QByteArray doc = contentOf(fileIn(p, "Notes\\14 BaravelleSpiralsTN.doc"));
         doc.insert(doc.lastIndexOf('}') + 1, "}");
         put(p, "Notes\\14 BaravelleSpiralsTN.doc", doc);
     },
     {"Notes\\14 BaravelleSpiralsTN.doc"},
     "a group closes at byte"},
    {"TwoNamesThatDifferOnlyInCase",
     [](const QString& p) { put(p, "Images\\OPENING.JPG", QByteArray(4000, 'x')); },
     {"Images\\opening.jpg"},
     "differ only in letter case, \"OPENING.JPG\" and \"opening.jpg\": the viewer opens \"opening.jpg\""},
    {"ProgressiveJpegOfItsFirstPassAlone",
     [](const QString& p) {
         put(p, "Images\\opening.jpg", crafted::firstScans(crafted::progressiveJpeg(282, 282), 1));
     },
     {"Images\\opening.jpg"},
     "its scans leave out the lowest bit of coefficient 0 of colour component 1 of 3"},
    {"IconFlatByItsDirectory",
     [](const QString& p) {
         QByteArray b = contentOf(fileIn(p, "Images\\BOOK02.ICO"));
         for (int i = 0; i < uchar(b[4]); ++i)
             b[6 + 16 * i + 1] = 1;
         put(p, "Images\\BOOK02.ICO", b);
     },
     {"Images\\BOOK02.ICO"},
     "pixels by its directory entry but 32 x 32 by its own header"},
    {"PlateOfEmptyColourMasks",
     [](const QString& p) { put(p, "Images\\plate5.bmp", crafted::maskedBmp(0, 0, 0)); },
     {"Images\\plate5.bmp"},
     "its red colour mask is empty"},
    {"ProgressiveJpegOf65Scans",
     [](const QString& p) { put(p, "Images\\opening.jpg", crafted::progressiveJpeg(282, 282, 65)); },
     {"Images\\opening.jpg"},
     "more than 64 passes"},
    {"RleBmpOfOnlyEndsOfLines",
     [](const QString& p) {
         put(p, "Images\\plate5.bmp", crafted::rleBmp(4, 4, QByteArray("\0\0\0\0\0\0\0\0\0\1", 10)));
     },
     {"Images\\plate5.bmp"},
     "leave pixels unwritten"},
    {"GifWhoseCodesEndEarly",
     [](const QString& p) { put(p, "Images\\quorlin.gif", crafted::gif({.codedPixels = 10})); },
     {"Images\\quorlin.gif"},
     "codes only 10 of its image's 40 pixels"},
    {"CursorHotSpotOffTheImageStored",
     [](const QString& p) { put(p, "Images\\H_POINT.cur", crafted::cursorClaiming(0, QPoint(100, 100))); },
     {"Images\\H_POINT.cur"},
     "its hot spot (100, 100) lies outside its 32 x 32 image"},
    {"TwinThatCannotBeDecoded",
     [](const QString& p) { put(p, "Images\\plate5@2x.bmp", "BM not a bitmap"); },
     {"Images\\plate5@2x.bmp"},
     "plate5@2x.bmp"},
    {"ThreeFilesAtOnce",
     [](const QString& p) {
         QFile::remove(fileIn(p, "Images\\opening.jpg"));
         QFile::remove(fileIn(p, "Images\\25 Translating Squares - icon.jpg"));
         QFile::remove(fileIn(p, "Notes\\Numeracy Framework References.doc"));
     },
     {"Images\\opening.jpg", "Notes\\Numeracy Framework References.doc",
      "Images\\25 Translating Squares - icon.jpg"},
     "no such file"},
};

class DamagedPack : public ::testing::TestWithParam<Damage> {};

// Whatever scale factor the desktop sets: at 2 the windows' loader reads the larger twins, and the
// check must still read each file as it is named.
TEST_P(DamagedPack, FailsWithOneLinePerProblemNamingTheFile) {
    QTemporaryDir dir;
    const QString pack = dir.filePath("pack");
    ASSERT_EQ(QProcess::execute("cp", {"-r", POSTERS_GENERATED_PACK, pack}), 0);
    GetParam().spoil(pack);
    for (const char* scale : {"", "2"}) {
        SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + scale);
        const Outcome r =
            runProgram({"--check", pack}, QDir::tempPath(), {},
                       *scale ? QStringList{QString("QT_SCALE_FACTOR=") + scale} : QStringList{});
        EXPECT_EQ(r.status, 1) << r.out.toStdString() << r.err.toStdString();
        const QStringList out = lines(r.out);
        const std::size_t problems = GetParam().named.size();
        ASSERT_EQ(std::size_t(out.size()), problems + 1) << r.out.toStdString();
        // Each file named as the system names paths ("Images/opening.jpg"), never with a backslash.
        for (std::size_t i = 0; i < problems; ++i) {
            EXPECT_TRUE(out[qsizetype(i)].contains(
                QString("\"%1\"").arg(QString::fromStdString(fixture::shownPath(GetParam().named[i])))))
                << out[qsizetype(i)].toStdString();
            EXPECT_FALSE(out[qsizetype(i)].contains('\\')) << out[qsizetype(i)].toStdString();
        }
        EXPECT_TRUE(out[0].contains(GetParam().says)) << out[0].toStdString();
        EXPECT_TRUE(
            out.last().endsWith(QString(": %1 problem%2.").arg(problems).arg(problems == 1 ? "" : "s")))
            << out.last().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EachWay, DamagedPack, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.name);
                         });

// A picture larger than its place is shown reduced: the check names it and calls the pack usable.
TEST(PackCheck, APictureLargerThanItsPlaceIsNamedAndThePackIsUsable) {
    QTemporaryDir dir;
    const QString pack = dir.filePath("pack");
    ASSERT_EQ(QProcess::execute("cp", {"-r", POSTERS_GENERATED_PACK, pack}), 0);
    QFile::remove(fileIn(pack, "Images\\opening@2x.jpg"));
    fixture::writePicture(fileIn(pack, "Images\\opening.jpg"), 282, 283, Qt::red);
    fixture::writePicture(fileIn(pack, "Images\\logo3.jpg"), 120, 163, Qt::red); // one size up
    QFile::remove(fileIn(pack, "Images\\logo3@2x.jpg"));
    const Outcome r = runProgram({"--check", pack});
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    const QStringList out = lines(r.out);
    ASSERT_EQ(out.size(), 3) << r.out.toStdString();
    EXPECT_TRUE(
        out[0].contains("\"Images/opening.jpg\" is shown reduced") &&
        out[0].contains("is 282 x 283 pixels, larger than its place in the window Titlefrm (Picture1, 282 x "
                        "282 pixels), and is drawn 281 x 282"))
        << out[0].toStdString();
    EXPECT_TRUE(out[1].contains("\"Images/logo3.jpg\" is shown reduced") && out[1].contains("120 x 163"))
        << out[1].toStdString();
    EXPECT_TRUE(out[2].endsWith(": the pack is usable, 2 pictures are shown reduced."))
        << out[2].toStdString();
}

// Documents whose format says they are whole: a Word file by its compound-file signature, an RTF
// document with binary data that holds braces.
TEST(PackCheck, WholeDocumentsOfEachKindPass) {
    QTemporaryDir dir;
    const QString pack = dir.filePath("pack");
    ASSERT_EQ(QProcess::execute("cp", {"-r", POSTERS_GENERATED_PACK, pack}), 0);
    put(pack, "Notes\\5 SunflowerQ.doc",
        QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    put(pack, "Notes\\5 SunflowerTN.doc", "{\\rtf1\\ansi {\\*\\x \\bin4 }}{{ and \\{ \\} \\\\}}\r\n");
    const Outcome r = runProgram({"--check", pack});
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith("the pack is whole.\n")) << r.out.toStdString();
}

TEST(PackCheck, ATwinOfTwiceTheSizePasses) {
    QTemporaryDir dir;
    const QString pack = dir.filePath("pack");
    ASSERT_EQ(QProcess::execute("cp", {"-r", POSTERS_GENERATED_PACK, pack}), 0);
    fixture::writePicture(fileIn(pack, "Images\\opening@2x.jpg"), 564, 564, Qt::red);
    const Outcome r = runProgram({"--check", pack});
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.startsWith("92 files checked")) << r.out.toStdString(); // 50 and the 42 twins
}

} // namespace
