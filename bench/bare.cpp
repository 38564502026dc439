// The start-up floor and the memory floor: a bare Qt window showing the opening picture in a QLabel,
// linked against Qt Widgets alone. Once its first frame is painted it writes "first-paint-ns N" to
// standard error, exactly as the runtime does under POSTERS_TRACE_FIRST_PAINT, and then waits to be
// ended.
//
// With the argument "texts" it is a reference, not the floor: the same window with the title
// window's texts in QLabels and its two buttons as QPushButtons, in the same fonts. It shows how much
// of the start-up is Qt's own first text (the font configuration, the font database, engines and
// glyphs), which the floor never pays.
//
// With the argument "check" it is the floor of `posters --check`: a plain Qt checker with no display
// and no GUI application, which reads every file of the pack's list in the working directory (each
// picture and its @2x twin decoded by QImageReader with the format its name gives, each document's
// first byte), prints a summary and ends: 0 where every file reads.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

#include <cstdio>
#include <cstring>

#include "decode.h"
#include "floor.h"
#include "start/packlist.h"

namespace {

// Named as the runtime's, for the instruction count to the first frame (see bench/instructions.sh).
[[gnu::noinline]] void writeFirstPaintLine() {
    std::fprintf(stderr, "first-paint-ns %lld\n", static_cast<long long>(bench::nowNs()));
    std::fflush(stderr);
}

struct FirstPaint : QObject {
    bool done = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (!done && e->type() == QEvent::Paint) {
            done = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { writeFirstPaintLine(); }, Qt::QueuedConnection);
        }
        return false;
    }
};

QFont font(const char* family, double points, bool bold) {
    return bench::pixelFont(QString::fromLatin1(family), points, bold);
}

// The title window's texts, where and as it shows them (pixels of its client area), each in the
// family it is drawn with (the windows' Arial and Times New Roman are Liberation Sans and Serif), as
// a plain program drawing them asks for it.
void addTexts(QWidget& w) {
#ifdef Q_OS_WIN
    // As a plain Windows program that draws these faces as Linux does must: with the same files,
    // beside it in fonts/, as the viewer carries them (Wine has no Arial or Times New Roman).
    for (const char* name : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                             "LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf"})
        QFontDatabase::addApplicationFont(QCoreApplication::applicationDirPath() + "/fonts/" + name);
#endif
    struct Text {
        const char* text;
        QRect at;
        QFont font;
    };
    const Text texts[] = {
        {"Quorlin Posters Demo", {6, 4, 345, 97}, font("Liberation Serif", 26.25, true)},
        {"Tessellon", {6, 44, 345, 49}, font("Liberation Serif", 26.25, true)},
        {"A classroom set of 25 posters about squares",
         {-1, 414, 361, 17},
         font("Liberation Sans", 6.75, false)},
        {"Free to use in schools; the posters remain the property of their authors",
         {-2, 428, 361, 17},
         font("Liberation Sans", 6.75, false)},
    };
    for (const Text& t : texts) {
        auto* label = new QLabel(QString::fromLatin1(t.text), &w);
        label->setFont(t.font);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        label->setGeometry(t.at);
    }
    const char* buttons[] = {"OK", "Exit"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(buttons[i]), &w);
        b->setFont(font("Liberation Sans", 8, false));
        b->setGeometry(86 + i * 96, 384, 89, 25);
    }
}

int check(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int files = 0, problems = 0;
    for (const packlist::File& f : packlist::files()) {
        QString path = QString::fromLatin1(f.path.data(), qsizetype(f.path.size()));
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        ++files;
        if (f.kind == packlist::Kind::Document || f.kind == packlist::Kind::Pdf) {
            QFile file(path);
            char first = 0;
            problems += !(file.open(QIODevice::ReadOnly) && file.read(&first, 1) == 1);
            continue;
        }
        problems += !bench::decodes(path);
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        const QString twin = path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
        if (QFile::exists(twin)) {
            ++files;
            problems += !bench::decodes(twin);
        }
    }
    std::printf("%d files checked: %d problems.\n", files, problems);
    return problems == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "check") == 0)
        return check(argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    FirstPaint watch;
    app.installEventFilter(&watch);
    // The title window's client area, with the picture where the title window's picture box stands.
    auto w = bench::bareWindow(QSize(362, 444), {{"Images\\opening.jpg", QPoint(38, 92)}});
    if (argc > 1 && std::strcmp(argv[1], "texts") == 0)
        addTexts(*w);
    w->show();
    return QApplication::exec();
}
