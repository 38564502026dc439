// The windows' faces on Linux: each is drawn exactly as Qt draws it when asked for by its own name
// with the program's substitutions, though the program asks for the family that stands for it.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "platform/desktop/fonts.h"

namespace {

QImage drawn(const QFont& font, const QString& text) {
    QImage image(400, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return image;
}

TEST(Fonts, EachDefinedFaceIsDrawnAsQtDrawsItByItsOwnName) {
    struct Case {
        const char* face;
        int pixels;
        bool bold;
    };
    // The faces and sizes of the windows' captions, buttons and notices.
    const Case cases[] = {
        {"Arial", 9, false},
        {"Arial", 21, true},
        {"Arial", 37, true},
        {"Times New Roman", 35, true},
        {"Times New Roman", 21, false},
        {"Tahoma", 21, true},
        {"Tahoma", 15, false},
    };
    const QString text = QStringLiteral("Previous Questions: Tøvrin's Squares, 45° (1 of 3)");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.pixels) + (c.bold ? " bold" : ""));
        QFont ours = forms::fonts::font(c.face);
        QFont byName(QString::fromLatin1(c.face));
        for (QFont* f : {&ours, &byName}) {
            f->setPixelSize(c.pixels);
            f->setBold(c.bold);
        }
        const QFontInfo a(ours), b(byName);
        EXPECT_EQ(a.family().toStdString(), b.family().toStdString());
        EXPECT_EQ(a.styleName().toStdString(), b.styleName().toStdString());
        EXPECT_EQ(a.pixelSize(), b.pixelSize());
        EXPECT_TRUE(drawn(ours, text) == drawn(byName, text)) << "the text's pixels differ";
    }
}

} // namespace
