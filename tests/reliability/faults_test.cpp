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
#include <QImageReader>
#include <QRandomGenerator>
#include <QWidget>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/module1.h"
#include "faults.h"
#include "packlist.h"
#include "platform/forms.h"
#include "program.h"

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

QByteArray readAll(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class PackFault : public fixture::ProgramTest, public ::testing::WithParamInterface<Case> {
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

    void spoil(const Case& c, std::unique_ptr<reliability::Unreadable>& unreadable) {
        const QString file = pack->file(c.file.path);
#ifdef POSTERS_GENERATED_PACK
        if (c.generated) {
            const QString real =
                QDir(POSTERS_GENERATED_PACK).filePath(QString::fromStdString(c.file.path).replace('\\', '/'));
            const QByteArray bytes = readAll(real);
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
            const QByteArray whole = readAll(file);
            pack->write(c.file.path, whole.left(whole.size() / 2));
            break;
        }
        case Fault::Garbage: {
            // Bytes of the file's size, seeded by its name so that a failure can be replayed.
            QRandomGenerator random(quint32(std::hash<std::string>{}(c.file.path)));
            QByteArray bytes(readAll(file).size(), '\0');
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

// Whether Qt's decoder reads the spoilt bytes as a picture at all, asked of Qt alone: a half file
// may decode in part (JPEG fills what is missing). Cursor files go through the icon decoder.
bool qtDecodes(const QString& file) {
    QByteArray bytes = readAll(file);
    QByteArray format = QFileInfo(file).suffix().toLower().toLatin1();
    if (format == "jpg")
        format = "jpeg";
    if (format == "cur") {
        if (bytes.size() > 2)
            bytes[2] = 1;
        format = "ico";
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    return !reader.read().isNull();
}

TEST_P(PackFault, EndsWithAMessageNamingTheFileOrGoesOnWhereQtReadsIt) {
    const Case& c = GetParam();
    reliability::Watchdog watchdog(c.file.path + ", " + nameOf(c.fault), 60);
    std::unique_ptr<reliability::Unreadable> unreadable;
    // Should the loader ever read an endless device again, let it fail on memory, not the machine.
    const reliability::MemoryCap cap(c.fault == Fault::EndlessDevice ? 4096 : 0);
    spoil(c, unreadable);
    if (IsSkipped() || HasFatalFailure())
        return;
    // Only a half file can still be a picture; every other fault must fail.
    const bool mayDecode = c.fault == Fault::TruncatedToHalf && qtDecodes(pack->file(c.file.path));
    std::printf("%s, %s: Qt %s it\n", c.file.path.c_str(), nameOf(c.fault),
                mayDecode ? "decodes" : "does not decode");

    const Route route = routeTo(c.file.path);
    for (Step s : route.steps)
        if (!take(s))
            break;

    if (mayDecode) {
        // A picture after all: the program is where the way leads, and leaves cleanly.
        ASSERT_TRUE(failures.empty()) << failures.front();
        ASSERT_FALSE(ended());
        EXPECT_TRUE(fixture::isShown(route.window)) << route.window;
        leave();
        EXPECT_TRUE(ended()) << "the way out did not end the program";
        EXPECT_EQ(exitStatus(), 0);
        EXPECT_TRUE(failures.empty()) << failures.front();
    } else {
        ASSERT_EQ(failures.size(), 1u) << "the fault was not reported once; windows shown: "
                                       << ::testing::PrintToString(fixture::shownWindows());
        EXPECT_NE(failures.front().find(c.file.path), std::string::npos)
            << "the message does not name " << c.file.path << ": " << failures.front();
        EXPECT_TRUE(ended());
        EXPECT_NE(exitStatus(), 0);
    }
    // Either way: nothing of the program is left on screen or loaded.
    fixture::settle();
    EXPECT_TRUE(fixture::shownWindows().empty()) << ::testing::PrintToString(fixture::shownWindows());
    for (const char* w : {"Titlefrm", "intro0", "Sunflower", "BaravelleSpirals", "Grey"})
        EXPECT_FALSE(isLoaded(w)) << w;
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << "a top-level widget is still shown: "
                                     << w->windowTitle().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryFile, PackFault, ::testing::ValuesIn(allCases(false)), testName);
#ifdef POSTERS_GENERATED_PACK
INSTANTIATE_TEST_SUITE_P(EveryGeneratedFile, PackFault, ::testing::ValuesIn(allCases(true)), testName);
#endif

} // namespace
