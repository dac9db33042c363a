// Painting pages of the page model: texts gathered into glyph runs keep the page's painting order, their
// own colours and fonts, and a painter reused for several pages paints each as if alone.
#include "report/pagemodel.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ctb::report;

namespace {

constexpr double kScale = 10; // pixels per millimetre
const QSizeF kPage(100, 40);

Primitive text(const QString& s, QRectF box, QColor color = Qt::black, double size = 12, bool bold = false) {
    Primitive p;
    p.kind = PrimitiveKind::Text;
    p.text = s;
    p.box = box;
    p.color = color;
    p.font.pointSize = size;
    p.font.bold = bold;
    return p;
}

Primitive fill(QRectF box, QColor color) {
    Primitive p;
    p.kind = PrimitiveKind::Rect;
    p.box = box;
    p.fill = color;
    p.outline = false;
    return p;
}

Primitive line(QPointF from, QPointF to, QColor color) {
    Primitive p;
    p.kind = PrimitiveKind::Line;
    p.box = QRectF(from, to);
    p.color = color;
    p.penWidthPt = 2;
    return p;
}

QImage blankPage() {
    QImage image(int(kPage.width() * kScale), int(kPage.height() * kScale), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage render(const PageModel& model, int page) {
    QImage image = blankPage();
    QPainter painter(&image);
    paintPage(painter, model, page, kScale);
    return image;
}

enum class Ink { None, Dark, Red, Blue };

Ink inkOf(QColor c) {
    if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
        return Ink::Red;
    if (c.blue() > 150 && c.red() < 110 && c.green() < 110)
        return Ink::Blue;
    if (c.lightness() < 100)
        return Ink::Dark;
    return Ink::None;
}

// How many pixels of a kind of ink lie inside a box given in millimetres.
int countInk(const QImage& image, QRectF mm, Ink ink) {
    const QRect px(int(mm.left() * kScale), int(mm.top() * kScale), int(mm.width() * kScale),
                   int(mm.height() * kScale));
    int n = 0;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            n += inkOf(image.pixelColor(x, y)) == ink;
    return n;
}

// Height in pixels of the dark ink inside a box (0 without any).
int inkHeight(const QImage& image, QRectF mm) {
    int top = -1, bottom = -1;
    for (int y = int(mm.top() * kScale); y < int(mm.bottom() * kScale); ++y)
        for (int x = int(mm.left() * kScale); x < int(mm.right() * kScale); ++x)
            if (inkOf(image.pixelColor(x, y)) == Ink::Dark) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

const QRectF kA(5, 5, 25, 6), kB(35, 5, 25, 6), kC(65, 5, 25, 6);

struct Probe {
    QRectF box;
    Ink ink;
    bool present;
};

struct OrderCase {
    const char* name;
    std::vector<Primitive> items;
    std::vector<Probe> probes;
};

class PaintingOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PaintingOrder, LaterPrimitivesPaintOverEarlierOnes) {
    PageModel model;
    model.pages.append(Page{kPage, QVector<Primitive>(GetParam().items.begin(), GetParam().items.end())});
    const QImage image = render(model, 0);
    for (const Probe& probe : GetParam().probes) {
        const int n = countInk(image, probe.box, probe.ink);
        if (probe.present)
            EXPECT_GT(n, 0) << "box at x=" << probe.box.left() << " ink " << int(probe.ink);
        else
            EXPECT_EQ(n, 0) << "box at x=" << probe.box.left() << " ink " << int(probe.ink);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PaintingOrder,
    ::testing::Values(
        // A background laid out after two texts covers them; the text after it stays visible.
        OrderCase{
            "FillOverEarlierTexts",
            {text("MMMM", kA), text("MMMM", kB), fill(QRectF(0, 0, 62, 20), Qt::white), text("MMMM", kC)},
            {{kA, Ink::Dark, false}, {kB, Ink::Dark, false}, {kC, Ink::Dark, true}}},
        // A background laid out first stays under the texts.
        OrderCase{"TextsOverEarlierFill",
                  {fill(QRectF(0, 0, 100, 20), QColor(255, 255, 200)), text("MMMM", kA), text("MMMM", kB)},
                  {{kA, Ink::Dark, true}, {kB, Ink::Dark, true}}},
        // A line between two texts is drawn over the first and under the second.
        OrderCase{"LineBetweenTexts",
                  {text("MMMM", kA, Qt::blue), line({0, 8}, {100, 8}, Qt::red), text("MMMM", kB, Qt::blue)},
                  {{QRectF(5, 7.8, 25, 0.4), Ink::Red, true},
                   {QRectF(5, 7.8, 25, 0.4), Ink::Blue, false},
                   {QRectF(35, 7.8, 25, 0.4), Ink::Blue, true}}},
        // Neighbouring texts of different colours keep their own.
        OrderCase{"ColoursOfNeighbours",
                  {text("MMMM", kA, Qt::red), text("MMMM", kB, Qt::blue), text("MMMM", kC, Qt::red)},
                  {{kA, Ink::Red, true},
                   {kA, Ink::Blue, false},
                   {kB, Ink::Blue, true},
                   {kB, Ink::Red, false},
                   {kC, Ink::Red, true}}},
        // A text too long for its box is cut at the box; the texts around it still print.
        OrderCase{"ClippedTextBetweenTexts",
                  {text("MMMM", kA), text("MMMMMMMMMMMMMMMMMMMM", QRectF(35, 15, 10, 6)), text("MMMM", kC)},
                  {{kA, Ink::Dark, true},
                   {QRectF(36, 15, 8, 6), Ink::Dark, true},
                   {QRectF(46, 14, 50, 8), Ink::Dark, false},
                   {kC, Ink::Dark, true}}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(Painting, NeighbouringTextsKeepTheirFonts) {
    PageModel model;
    model.pages.append(Page{kPage,
                            {text("MMMM", QRectF(5, 5, 40, 12), Qt::black, 24),
                             text("MMMM", QRectF(50, 5, 40, 12), Qt::black, 8),
                             text("MMMM", QRectF(5, 20, 40, 12), Qt::black, 24)}});
    const QImage image = render(model, 0);
    const int big = inkHeight(image, QRectF(5, 5, 40, 12));
    const int small = inkHeight(image, QRectF(50, 5, 40, 12));
    // Capital M: about 0.72 of the size, 24 pt = 8.47 mm, 8 pt = 2.82 mm.
    EXPECT_NEAR(big, 0.72 * 8.47 * kScale, 6);
    EXPECT_NEAR(small, 0.72 * 2.82 * kScale, 4);
    EXPECT_EQ(inkHeight(image, QRectF(5, 20, 40, 12)), big);
}

TEST(Painting, PainterReusedForSeveralPagesPaintsEachAsAlone) {
    // Page 2 starts in the colour and font that page 1 ended with, then uses texts that need shaping
    // (accents) and a font not seen on page 1.
    PageModel model;
    model.pages.append(Page{kPage,
                            {text("Titulo", QRectF(5, 2, 60, 8), Qt::black, 14, true),
                             fill(QRectF(0, 12, 100, 6), QColor(192, 192, 192)),
                             text("Conta 1", QRectF(5, 12, 40, 6), Qt::red, 8)}});
    model.pages.append(Page{kPage,
                            {text("Conta 2", QRectF(5, 12, 40, 6), Qt::red, 8),
                             text(QStringLiteral("Emissão: página 2"), QRectF(5, 20, 60, 6), Qt::blue, 8),
                             text("1.234,56", QRectF(60, 20, 30, 6), Qt::black, 10, true)}});

    QImage sequence = blankPage();
    QImage first;
    {
        // One page painter for both pages, page 2 painted over page 1 after clearing it.
        QPainter painter(&sequence);
        PagePainter pages(painter, model, kScale);
        pages.paint(0);
        first = sequence.copy();
        painter.fillRect(sequence.rect(), Qt::white);
        pages.paint(1);
        pages.paint(7); // out of range: nothing
    }
    EXPECT_EQ(first, render(model, 0));
    EXPECT_EQ(sequence, render(model, 1));
    EXPECT_GT(countInk(sequence, QRectF(5, 12, 40, 6), Ink::Red), 0);
    EXPECT_GT(countInk(sequence, QRectF(5, 20, 50, 6), Ink::Blue), 0);
}

} // namespace
