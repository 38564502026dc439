// The poster pictures as a pupil sees them: what a description promises is measured on the pixels,
// not on the drawing code.
#include "posterart.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr int kSide = 600;

QImage poster(int number) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    packgen::drawPoster(p, number, QRectF(0, 0, kSide, kSide));
    return image;
}

double lightness(QRgb c) {
    return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
}

// CIE L*a*b* of an sRGB colour (D65), for colour differences as the eye sees them.
struct Lab {
    double l, a, b;
};

Lab lab(QRgb c) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double r = linear(qRed(c)), g = linear(qGreen(c)), b = linear(qBlue(c));
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIE76 difference: about 2 is just noticeable, above 20 two colours are told apart at a glance.
double deltaE(QRgb p, QRgb q) {
    const Lab a = lab(p), b = lab(q);
    return std::hypot(a.l - b.l, a.a - b.a, a.b - b.b);
}

// The pixels joined to each other (8 ways) among those `inside` picks, each group by its pixels.
template <typename Pick> std::vector<std::vector<QPoint>> components(const QImage& image, Pick inside) {
    std::vector<std::vector<QPoint>> out;
    std::vector<char> seen(std::size_t(image.width() * image.height()), 0);
    auto index = [&](QPoint q) { return std::size_t(q.y() * image.width() + q.x()); };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (seen[index({x, y})] || !inside(image.pixel(x, y)))
                continue;
            std::vector<QPoint> group, todo{{x, y}};
            seen[index({x, y})] = 1;
            while (!todo.empty()) {
                const QPoint q = todo.back();
                todo.pop_back();
                group.push_back(q);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint n = q + QPoint(dx, dy);
                        if (image.rect().contains(n) && !seen[index(n)] && inside(image.pixel(n))) {
                            seen[index(n)] = 1;
                            todo.push_back(n);
                        }
                    }
            }
            out.push_back(std::move(group));
        }
    return out;
}

} // namespace

// Factor Squares: the square numbers lie on the diagonal from the top left, outlined in blue, and
// their shading (how many factors each has) must show through the outline, not be hidden under a fill.
TEST(PosterPictures, FactorSquaresDiagonalShowsItsShadingInsideBlueOutlines) {
    const QImage image = poster(2);
    auto blue = [](QRgb c) { return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 40; };
    int dark = 0, blueRuns = 0;
    double palest = 0, deepest = 255;
    bool inBlue = false;
    for (int k = 0; k < kSide; ++k) {
        const QRgb c = image.pixel(k, k);
        dark += lightness(c) < 60;
        if (blue(c)) {
            blueRuns += !inBlue;
            inBlue = true;
            continue;
        }
        inBlue = false;
        // Away from the outlines and the grey grid lines, the cells' own shades.
        if (k > 0 && k + 1 < kSide && !blue(image.pixel(k - 1, k - 1)) && !blue(image.pixel(k + 1, k + 1)) &&
            std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 20) {
            palest = std::max(palest, lightness(c));
            deepest = std::min(deepest, lightness(c));
        }
    }
    EXPECT_EQ(dark, 0) << "pixels of the diagonal are filled black";
    // The outline of each of the ten squares crosses the diagonal at two of its corners.
    EXPECT_GE(blueRuns, 10) << "the square numbers are not outlined in blue";
    EXPECT_GE(palest - deepest, 60) << "the diagonal shows one shade, " << palest << " to " << deepest;
}

// Translating Squares: every move has its arrow, a shaft with a head, not a bare arrowhead.
TEST(PosterPictures, TranslatingSquaresDrawsAWholeArrowForEachMove) {
    constexpr int kMoves = 3; // four squares, each moved from the one before
    const QImage image = poster(25);
    // The arrows are the only near-black neutral ink: the squares' outlines are dark red.
    auto ink = [](QRgb c) {
        return std::max({qRed(c), qGreen(c), qBlue(c)}) < 70 &&
               std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) < 15;
    };
    // The heads are the ink that stays where the thin shafts are worn away.
    constexpr int kWear = 3;
    QImage heads(image.size(), QImage::Format_RGB32);
    heads.fill(Qt::white);
    for (int y = kWear; y < kSide - kWear; ++y)
        for (int x = kWear; x < kSide - kWear; ++x) {
            bool solid = true;
            for (int dy = -kWear; dy <= kWear && solid; ++dy)
                for (int dx = -kWear; dx <= kWear && solid; ++dx)
                    solid = ink(image.pixel(x + dx, y + dy));
            if (solid)
                heads.setPixel(x, y, qRgb(0, 0, 0));
        }
    EXPECT_EQ(components(heads, ink).size(), std::size_t(kMoves)) << "arrowheads";
    // A move of two squares across and one up is a fifth of the picture; a head alone is a
    // twenty-fifth. The arrows join head to tail, so they are measured together.
    double reach = 0;
    for (const auto& arrow : components(image, ink)) {
        if (arrow.size() < 20)
            continue; // a stray pixel of antialiasing
        QRect box(arrow.front(), QSize(1, 1));
        for (QPoint q : arrow)
            box |= QRect(q, QSize(1, 1));
        const double extent = std::hypot(box.width(), box.height());
        EXPECT_GE(extent, 0.1 * kSide) << "an arrowhead without its shaft at " << box.x() << ", " << box.y();
        reach += extent;
    }
    EXPECT_GE(reach, kMoves * 0.15 * kSide) << "the arrows are too short for " << kMoves << " moves";
}

// The kolam: six closed lines, each in a colour of its own that is told apart at a glance from every
// other (so that counting the lines by colour gives six), and from the dots they weave round.
TEST(PosterPictures, KolamLinesHaveSixClearlyDifferentColours) {
    const QImage image = poster(8);
    const QRgb ground = image.pixel(2, 2);
    std::map<QRgb, int> counts;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (const QRgb c = image.pixel(x, y); c != ground)
                ++counts[c];
    // The flat colours of the lines and the dots: far more frequent than any blend at their edges.
    int most = 0;
    for (const auto& [colour, count] : counts)
        most = std::max(most, count);
    std::vector<QRgb> flat;
    for (const auto& [colour, count] : counts)
        if (count >= most / 4)
            flat.push_back(colour);
    ASSERT_EQ(flat.size(), 7u) << "six line colours and the dots' expected";
    double closest = 1e9;
    for (std::size_t i = 0; i < flat.size(); ++i)
        for (std::size_t j = i + 1; j < flat.size(); ++j)
            closest = std::min(closest, deltaE(flat[i], flat[j]));
    EXPECT_GE(closest, 20.0) << "two colours of the kolam look alike";
    for (QRgb c : flat)
        EXPECT_GE(deltaE(c, ground), 20.0) << "a line hides in the ground";
}
