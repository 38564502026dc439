// The start-up floor and the memory floor: a bare Qt window showing the opening picture in a QLabel,
// linked against Qt Widgets alone. Once its first frame is painted it writes "first-paint-ns N" to
// standard error, exactly as the runtime does under POSTERS_TRACE_FIRST_PAINT, and then waits to be
// ended.
//
// With the argument "texts" it is a reference, not the floor: the same window with the title
// window's texts in QLabels and its two buttons as QPushButtons, in the same fonts. It shows how much
// of the start-up is Qt's own first text (the font configuration, the font database, engines and
// glyphs), which the floor never pays.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

#include <cstdio>
#include <cstring>

#include "floor.h"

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
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(int(points * 4 / 3 + 0.5));
    f.setBold(bold);
    return f;
}

// The title window's texts, where and as it shows them (pixels of its client area).
void addTexts(QWidget& w) {
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")});
    struct Text {
        const char* text;
        QRect at;
        QFont font;
    };
    const Text texts[] = {
        {"Quorlin Posters Demo", {6, 4, 345, 97}, font("Times New Roman", 26.25, true)},
        {"Tessellon", {6, 44, 345, 49}, font("Times New Roman", 26.25, true)},
        {"A classroom set of 25 posters about squares", {-1, 414, 361, 17}, font("Arial", 6.75, false)},
        {"Free to use in schools; the posters remain the property of their authors",
         {-2, 428, 361, 17},
         font("Arial", 6.75, false)},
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
        b->setFont(font("Arial", 8, false));
        b->setGeometry(86 + i * 96, 384, 89, 25);
    }
}

} // namespace

int main(int argc, char** argv) {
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
