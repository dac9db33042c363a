// Generation into the page model: element boxes, formatted texts, groups, sums, repeated values,
// alternating rows, stretching, subreports, pagination, keep-together and before-print events.
#include "base/errors.h"
#include "report/generator.h"
#include "reporttestutil.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ctb;
using namespace ctb::test;
using report::PrimitiveKind;

namespace {

// A 100 x 100 mm page with 5 mm margins: body from 15 (below a 10 mm header) to 90 (above a 5 mm footer).
const QByteArray kPage =
    R"("page": {"width": 100, "height": 100, "margins": {"left": 5, "top": 5, "right": 5, "bottom": 5}},
  "pageHeader": {"height": 10, "elements": [{"type": "label", "name": "lblTitulo", "text": "Titulo", "left": 0, "top": 1}]},
  "pageFooter": {"height": 5, "elements": [{"type": "systemvariable", "name": "pg", "variable": "pageNo", "left": 80, "top": 0.5}]},)";
// The body starts below the 5 mm top margin and the 10 mm page header (5 + 10 = 15) and ends above
// the 5 mm footer and the 5 mm bottom margin (100 - 5 - 5 = 90), which leaves 75 mm for bands.
constexpr double kBodyTop = 15.0, kBodyBottom = 90.0;

// kPage ends with a comma, so body is expected to bring at least one more top-level member; the
// page, header and footer come first, and body's members follow them in the same object.
QByteArray def(const QByteArray& body) {
    return "{" + kPage + body + "}";
}

// Builds n rows of one column holding 1, 2, ..., n; an n of zero or less gives no rows.
QVector<QVector<QVariant>> numbered(int n) {
    QVector<QVector<QVariant>> out;
    for (int i = 1; i <= n; ++i)
        out.append(QVector<QVariant>{i});
    return out;
}

// Every box is in millimetres from the paper's top-left corner, so each element's offset gets the
// 5 mm margin added, and for the page header the band's own start as well; the checks below trace
// those sums.
TEST(ReportEngine, PlacesElementBoxesInMillimetresInsideTheMargins) {
    LocaleScope locale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto r = makeReport(R"({
      "page": {"width": 100, "height": 100, "margins": {"left": 5, "top": 5, "right": 5, "bottom": 5}},
      "dataSource": "Q",
      "pageHeader": {"height": 10, "elements": [
        {"type": "label", "name": "lblTitulo", "text": "Título", "left": 10, "top": 2, "font": {"size": 10, "bold": true}},
        {"type": "label", "name": "lblDireita", "text": "Direita", "left": 50, "right": 80, "top": 2, "align": "right"},
        {"type": "line", "name": "ppLine4", "fullWidth": true, "top": 9, "weight": 0.75},
        {"type": "line", "name": "ppLineV", "orientation": "vertical", "left": 3, "top": 0, "height": 8, "style": "dotted"},
        {"type": "shape", "name": "ppShape1", "left": 70, "top": 0, "width": 14.55, "height": 5.03, "fill": 13224393, "outline": false},
        {"type": "checkbox", "name": "chk", "left": 40.75, "top": 1, "width": 2.91, "height": 3.97}]},
      "detail": {"height": 4, "elements": [
        {"type": "dbtext", "name": "txtValor", "column": "VALOR", "left": 20, "right": 40, "align": "right", "format": "##,#0.00"}]},
      "pageFooter": {"height": 5, "elements": [{"type": "systemvariable", "name": "pg", "variable": "pageNo", "left": 80, "top": 0.5}]}
    })");
    r->setDataSource("Q", rows({"VALOR"}, {{1234.56}}));
    // Element properties set between loading and generate() are the ones generation uses; here the
    // checkbox is turned on at run time.
    r->elementNamed("chk").checked = true;
    const auto model = r->generate();
    ASSERT_EQ(model.pageCount(), 1);
    EXPECT_EQ(model.pages[0].sizeMm, QSizeF(100, 100));

    const auto* title = findText(model, "Título");
    ASSERT_NE(title, nullptr);
    // 5 mm left margin + 10 = 15; the header band starts at the top margin, so the top is 5 + 2 =
    // 7.
    EXPECT_DOUBLE_EQ(title->box.left(), 15.0);
    EXPECT_DOUBLE_EQ(title->box.top(), 7.0);
    EXPECT_TRUE(title->font.bold);
    EXPECT_DOUBLE_EQ(title->font.pointSize, 10.0);

    const auto* right = findText(model, "Direita");
    ASSERT_NE(right, nullptr);
    // A label given both left and right gets a box spanning them: 5 + 50 = 55, width 80 - 50 = 30.
    EXPECT_DOUBLE_EQ(right->box.left(), 55.0);
    EXPECT_DOUBLE_EQ(right->box.width(), 30.0);
    EXPECT_TRUE(right->alignment & Qt::AlignRight);

    // The "##,#0.00" picture in the Brazilian locale turns 1234.56 into "1.234,56"; as the first
    // detail line it sits at the body top.
    const auto* value = findText(model, "1.234,56");
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->box.left(), 25.0);
    EXPECT_DOUBLE_EQ(value->box.top(), kBodyTop);

    const auto* page = findText(model, "1");
    ASSERT_NE(page, nullptr);
    // The footer band starts at 90 mm, and the page number's 0.5 mm offset puts it at 90.5.
    EXPECT_DOUBLE_EQ(page->box.top(), 90.5);

    int lines = 0, shapes = 0, checks = 0;
    for (const auto& p : model.pages[0].items) {
        // The horizontal line has zero height, which tells it apart from the vertical one in the
        // next branch.
        if (p.kind == PrimitiveKind::Line && p.box.height() == 0) {
            ++lines;
            // fullWidth spans the printable width from margin to margin, 5 to 95, at 5 + 9 = 14.
            EXPECT_EQ(p.box, QRectF(QPointF(5, 14), QPointF(95, 14)));
        } else if (p.kind == PrimitiveKind::Line) {
            ++lines;
            // The vertical line sits at x = 5 + 3 = 8 and runs 8 mm down from y 5 to 13; style
            // "dotted" maps to Qt::DotLine.
            EXPECT_EQ(p.box, QRectF(QPointF(8, 5), QPointF(8, 13)));
            EXPECT_EQ(p.penStyle, Qt::DotLine);
        } else if (p.kind == PrimitiveKind::Rect) {
            ++shapes;
            EXPECT_EQ(p.fill, QColor(201, 201, 201));
            EXPECT_FALSE(p.outline);
            // 5 + 70 = 75; the shape keeps its fractional width exactly as given.
            EXPECT_DOUBLE_EQ(p.box.left(), 75.0);
            EXPECT_DOUBLE_EQ(p.box.width(), 14.55);
        } else if (p.kind == PrimitiveKind::CheckBox) {
            ++checks;
            EXPECT_TRUE(p.checked);
        }
    }
    // The counts make sure no element kind is dropped or emitted twice.
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(shapes, 1);
    EXPECT_EQ(checks, 1);
}

TEST(ReportEngine, RunTimeChangesInInchesAndVisibility) {
    auto r = makeReport(def(R"("detail": {"height": 4, "elements": [
        {"type": "label", "name": "lblA", "text": "A", "left": 0, "top": 0},
        {"type": "label", "name": "lblB", "text": "B", "left": 10, "top": 0}]})"));
    // 0.5226 in × 25.4 = 13.27404 mm, so the setter converts inches to millimetres before the
    // margin is added.
    r->elementNamed("lblA").setLeftInches(0.5226); // 13.27 mm
    r->elementNamed("lblB").visible = false;
    r->elementNamed("lblA").text = "Novo";
    const auto model = r->generate();
    const auto* a = findText(model, "Novo");
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->box.left(), 5 + 13.274, 0.001);
    // A hidden element emits no text primitive at all.
    EXPECT_EQ(findText(model, "B"), nullptr);
    // The two lookups differ: elementNamed throws ctb::Error for an unknown name, while band
    // returns null.
    EXPECT_THROW(r->elementNamed("naoExiste"), ctb::Error);
    EXPECT_EQ(r->band("naoExiste"), nullptr);
}

// Neither parameter names a column of the data: one is an empty break column, the other a column
// the rows lack.
class GroupWithoutBreak : public ::testing::TestWithParam<const char*> {};

TEST_P(GroupWithoutBreak, HeaderOnceBeforeAndFooterOnceAfter) {
    const QByteArray breakColumn = GetParam();
    auto r = makeReport(
        def(R"("dataSource": "Q", "groups": [{"name": "ppGroup2", "breakColumn": ")" + breakColumn + R"(",
        "header": {"height": 3, "elements": [{"type": "label", "name": "h", "text": "CAB", "left": 0, "top": 0}]},
        "footer": {"height": 3, "elements": [{"type": "label", "name": "f", "text": "ROD", "left": 0, "top": 0}]}}],
      "detail": {"height": 4, "elements": [{"type": "dbtext", "name": "n", "column": "N", "left": 0, "top": 0}]})"));
    r->setDataSource("Q", rows({"N"}, numbered(3)));
    const auto model = r->generate();
    // With neither setting does the group ever break, so its header prints once before the three
    // lines and its footer once after them, followed by the page number.
    EXPECT_EQ(allTexts(model), (QStringList{"Titulo", "CAB", "1", "2", "3", "ROD", "1"}));
}

INSTANTIATE_TEST_SUITE_P(BreakColumns, GroupWithoutBreak, ::testing::Values("", "DATA_SAIDA"));

TEST(ReportEngine, GroupBreaksRestartTheirSumsAndNullsAddNothing) {
    LocaleScope locale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto r = makeReport(def(R"j("dataSource": "Q", "groups": [{"name": "grp", "breakColumn": "G",
        "header": {"height": 3, "elements": [{"type": "dbtext", "name": "hg", "column": "G", "format": "'G'0", "left": 0, "top": 0}]},
        "footer": {"height": 3, "elements": [{"type": "dbcalc", "name": "sg", "column": "V", "resetGroup": "grp", "format": "#,0.00", "left": 0, "top": 0}]}}],
      "detail": {"height": 4, "elements": [
        {"type": "dbcalc", "name": "DBCalc1", "column": "V", "resetGroup": "grp", "format": "#,0.00", "left": 30, "top": 0},
        {"type": "dbtext", "name": "v", "column": "V", "format": "#,0.00", "left": 0, "top": 0}]},
      "summary": {"height": 4, "elements": [{"type": "dbcalc", "name": "total", "column": "V", "format": "#,0.00;(#,0.00)", "left": 0, "top": 0}]})j"));
    // Group sums: 1000 + null + 5.5 = 1005.50, then -2000, then a lone null. The summary total
    // over every row is 1000 + 5.5 - 2000 = -994.50, which takes the negative section "(#,0.00)".
    // The expected list has no entry for null values.
    r->setDataSource(
        "Q", rows({"G", "V"}, {{1, 1000.0}, {1, QVariant()}, {1, 5.5}, {2, -2000.0}, {3, QVariant()}}));
    const auto model = r->generate();
    // Each line: running group sum then the value; footers: the group's sum; a group of nulls sums to empty.
    EXPECT_EQ(allTexts(model),
              (QStringList{"Titulo", "G1", "1.000,00", "1.000,00", "1.000,00", "1.005,50", "5,50", "1.005,50",
                           "G2", "-2.000,00", "-2.000,00", "-2.000,00", "G3", "(994,50)", "1"}));
}

TEST(ReportEngine, NestedGroupsCloseInnerBeforeOuter) {
    auto r = makeReport(def(R"("dataSource": "Q", "groups": [
        {"name": "outer", "breakColumn": "A", "footer": {"height": 3, "elements": [{"type": "dbcalc", "name": "so", "column": "V", "resetGroup": "outer", "left": 0, "top": 0}]}},
        {"name": "inner", "breakColumn": "B", "footer": {"height": 3, "elements": [{"type": "dbcalc", "name": "si", "column": "V", "resetGroup": "inner", "left": 20, "top": 0}]}}],
      "detail": {"height": 4, "elements": []})"));
    // B changes at the third row, so the inner sum is 1 + 2 = 3. At the fourth row only A changes,
    // yet the inner group closes too (4) before the outer one (1 + 2 + 4 = 7). At the end both
    // close with 8.
    r->setDataSource("Q", rows({"A", "B", "V"}, {{1, 1, 1}, {1, 1, 2}, {1, 2, 4}, {2, 2, 8}}));
    const auto model = r->generate();
    EXPECT_EQ(allTexts(model), (QStringList{"Titulo", "3", "4", "7", "8", "8", "1"}));
}

TEST(ReportEngine, RepeatedValuesBlankZerosAndAlternatingBackgrounds) {
    auto r = makeReport(def(R"("dataSource": "Q",
      "detail": {"height": 4, "alternateColor": "silver", "elements": [
        {"type": "dbtext", "name": "cod", "column": "C", "suppressRepeated": true, "left": 0, "top": 0},
        {"type": "dbtext", "name": "qtd", "column": "Q", "blankWhenZero": true, "format": "##,#0", "left": 20, "top": 0}]})"));
    // Row 2 repeats "A", so it is hidden, and its 0 is blanked; row 4 repeats "B" and its null
    // prints nothing; row 5's "A" differs from the row before it, so it prints, while its 0.0 is
    // blanked like the integer 0.
    r->setDataSource("Q", rows({"C", "Q"}, {{"A", 1}, {"A", 0}, {"B", 3}, {"B", QVariant()}, {"A", 0.0}}));
    const auto model = r->generate();
    ASSERT_EQ(model.pageCount(), 1);
    struct Seen {
        QString text;
        double top;
    };
    std::vector<Seen> detail;
    std::vector<double> backgrounds;
    for (const auto& p : model.pages[0].items) {
        // The header title (top 6) and the page number (90.5) fall outside the body range, so only
        // detail texts are kept, with their tops taken relative to the body.
        if (p.kind == PrimitiveKind::Text && p.box.top() >= kBodyTop && p.box.top() < kBodyBottom)
            detail.push_back({p.text, p.box.top() - kBodyTop});
        if (p.kind == PrimitiveKind::Rect) {
            EXPECT_EQ(p.fill, QColor(192, 192, 192));
            // The alternate background spans the full printable width, 100 - 5 - 5 = 90 mm.
            EXPECT_DOUBLE_EQ(p.box.width(), 90.0);
            backgrounds.push_back(p.box.top() - kBodyTop);
        }
    }
    std::vector<std::pair<QString, double>> got;
    for (const auto& s : detail)
        got.emplace_back(s.text, s.top);
    const std::vector<std::pair<QString, double>> expected{{"A", 0}, {"1", 0}, {"B", 8}, {"3", 8}, {"A", 16}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(backgrounds, (std::vector<double>{4, 12})); // second and fourth lines
}

TEST(ReportEngine, WrappedTextStretchesItsBandAndKeepsEmptyLines) {
    auto r = makeReport(def(R"("dataSource": "Q",
      "detail": {"height": 4, "stretch": true, "elements": [
        {"type": "dbtext", "name": "n", "column": "N", "left": 0, "top": 0},
        {"type": "dbtext", "name": "memo", "column": "T", "wordWrap": true, "left": 10, "top": 0, "width": 25, "height": 4}]})"));
    // The text wraps over several lines in the 25 mm memo, and the "\n\n" leaves an empty line
    // before "fim".
    const QString longText = "uma descricao de erro bastante longa que nao cabe em uma linha so\n\nfim";
    r->setDataSource("Q", rows({"N", "T"}, {{1, longText}, {2, "curta"}}));
    const auto model = r->generate();
    const double lineHeight = report::TextMeasure::lineHeightMm(report::FontSpec{});
    std::vector<const report::Primitive*> memo;
    // The memo's left of 10 becomes 15 on paper; "curta" from the second row is excluded, so only
    // the first row's lines remain.
    for (const auto* p : texts(model.pages[0]))
        if (p->box.left() == 15.0 && p->text != "curta")
            memo.push_back(p);
    ASSERT_GE(memo.size(), 3u);
    // Every wrapped line must fit the memo's 25 mm width, with 1e-6 allowed for rounding.
    for (const auto* p : memo)
        EXPECT_LE(report::TextMeasure::widthMm(report::FontSpec{}, p->text), 25.0 + 1e-6)
            << p->text.toStdString();
    // The empty line is kept: "fim" sits two lines below the last wrapped line.
    EXPECT_EQ(memo.back()->text, "fim");
    EXPECT_NEAR(memo.back()->box.top() - memo[memo.size() - 2]->box.top(), 2 * lineHeight, 1e-6);
    // Counts the memo's lines, the empty one included, from the last line's offset: a last line k
    // line heights below the body top means k + 1 lines.
    const int lineCount = int(std::lround((memo.back()->box.top() - kBodyTop) / lineHeight)) + 1;
    const auto* second = findText(model, "2");
    ASSERT_NE(second, nullptr);
    // The stretched band is as tall as the wrapped memo, lineCount × lineHeight, but never shorter
    // than its declared 4 mm; the second row starts that far below the body top.
    EXPECT_NEAR(second->box.top() - kBodyTop, std::max(4.0, 4.0 + lineCount * lineHeight - 4.0), 1e-6);
}

class SubreportFlow : public ::testing::TestWithParam<int> {};

// The parameter is the number of family rows, each a 4 mm line: 1 gives less than the subreport's
// declared 5.03 mm, 3 and 20 give more.
TEST_P(SubreportFlow, GrowingSubreportPushesTheNextOneDown) {
    const int familyLines = GetParam();
    // This page has no header or footer, so the detail band starts at the 5 mm top margin, and the
    // 400 mm height keeps even 20 lines on one page.
    auto r = makeReport(R"({
      "page": {"width": 100, "height": 400, "margins": {"left": 5, "top": 5, "right": 5, "bottom": 5}},
      "detail": {"height": 12.70, "elements": [
        {"type": "subreport", "name": "subFamilia", "top": 1.06, "height": 5.03,
         "report": {"dataSource": "F", "detail": {"height": 4, "elements": [{"type": "dbtext", "name": "fn", "column": "N", "left": 0, "top": 0}]}}},
        {"type": "subreport", "name": "subDespesa", "top": 7.67, "height": 3.17, "relativeTo": "subFamilia",
         "report": {"dataSource": "D", "detail": {"height": 4, "elements": [{"type": "label", "name": "dl", "text": "DESPESA", "left": 0, "top": 0}]}}}]},
      "summary": {"height": 3, "elements": [{"type": "label", "name": "fim", "text": "FIM", "left": 0, "top": 0}]}
    })");
    r->setDataSource("F", rows({"N"}, numbered(familyLines)));
    r->setDataSource("D", rows({"X"}, {{1}}));
    const auto model = r->generate();
    const auto* expense = findText(model, "DESPESA");
    ASSERT_NE(expense, nullptr);
    // The family subreport starts at 5 + 1.06 and ends after its actual lines; with one line it
    // ends at 10.06, above its declared bottom of 5 + 1.06 + 5.03 = 11.09.
    const double familyEnd = 5 + 1.06 + familyLines * 4.0;
    // relativeTo keeps the declared gap between the two subreports, 7.67 - (1.06 + 5.03) = 1.58,
    // whatever height the first one actually takes.
    EXPECT_NEAR(expense->box.top(), familyEnd + 1.58, 1e-9);
    const auto* end = findText(model, "FIM");
    ASSERT_NE(end, nullptr);
    // After the one-line expense subreport (4 mm), the band keeps the space it declared below
    // subDespesa, 12.70 - 7.67 - 3.17 = 1.86, before the summary starts.
    EXPECT_NEAR(end->box.top(), familyEnd + 1.58 + 4.0 + (12.70 - 7.67 - 3.17), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(FamilyLines, SubreportFlow, ::testing::Values(1, 3, 20));

TEST(ReportEngine, PagesBreakWithHeaderAndFooterOnEveryPage) {
    auto r = makeReport(def(R"("dataSource": "Q",
      "detail": {"height": 4, "elements": [{"type": "dbtext", "name": "n", "column": "N", "format": "'L'0", "left": 0, "top": 0}]})"));
    const int lines = 60;
    r->setDataSource("Q", rows({"N"}, numbered(lines)));
    const auto model = r->generate();
    // 75 mm / 4 mm = 18.75, so 18 whole lines fit a page, and 60 lines need (60 + 17) / 18 = 4
    // pages.
    const int perPage = int((kBodyBottom - kBodyTop) / 4.0);
    ASSERT_EQ(model.pageCount(), (lines + perPage - 1) / perPage);
    int next = 1;
    for (int i = 0; i < model.pageCount(); ++i) {
        const QStringList t = textList(model.pages[i]);
        // Each page repeats the header title first and ends with its footer's page number.
        EXPECT_EQ(t.first(), "Titulo") << "page " << i + 1;
        EXPECT_EQ(t.last(), QString::number(i + 1)) << "page " << i + 1;
        bool first = true;
        for (const auto* p : texts(model.pages[i])) {
            if (!p->text.startsWith('L'))
                continue;
            // Lines are numbered across pages with no gap or repeat, so no line is lost or printed
            // twice at a break.
            EXPECT_EQ(p->text, QString("L%1").arg(next++));
            // A line only goes on a page when its whole 4 mm height fits above the body bottom.
            EXPECT_LE(p->box.top() + 4.0, kBodyBottom + 1e-9);
            if (first) {
                // The first line on each page starts at the body top.
                EXPECT_DOUBLE_EQ(p->box.top(), kBodyTop);
            }
            first = false;
        }
    }
    EXPECT_EQ(next, lines + 1);
}

class KeepTogether : public ::testing::TestWithParam<bool> {};

TEST_P(KeepTogether, GroupThatWouldSplitStartsANewPage) {
    // The same data runs with keepTogether off and on; only group 2's page is expected to change.
    const bool keep = GetParam();
    auto r = makeReport(
        def(R"("dataSource": "Q", "groups": [{"name": "grp", "breakColumn": "G", "keepTogether": )" +
            QByteArray(keep ? "true" : "false") + R"(,
        "header": {"height": 5, "elements": [{"type": "dbtext", "name": "hg", "column": "G", "format": "'GRUPO '0", "left": 0, "top": 0}]},
        "footer": {"height": 5}}],
      "detail": {"height": 4, "elements": []})"));
    // Group 1: 5 + 10*4 + 5 = 50 mm; group 2 (30 mm) does not fit the 25 mm left; group 3 (130 mm) is
    // taller than a page and splits wherever it starts.
    QVector<QVector<QVariant>> data;
    // Ten rows of group 1, five of group 2 and thirty of group 3; the detail has no elements, so
    // only the group headers print text.
    for (int i = 0; i < 10; ++i)
        data.append(QVector<QVariant>{1});
    for (int i = 0; i < 5; ++i)
        data.append(QVector<QVariant>{2});
    for (int i = 0; i < 30; ++i)
        data.append(QVector<QVariant>{3});
    r->setDataSource("Q", rows({"G"}, data));
    const auto model = r->generate();
    int page1 = -1, page2 = -1, page3 = -1;
    // The third argument receives the 0-based index of the page the text was found on.
    ASSERT_NE(findText(model, "GRUPO 1", &page1), nullptr);
    ASSERT_NE(findText(model, "GRUPO 2", &page2), nullptr);
    ASSERT_NE(findText(model, "GRUPO 3", &page3), nullptr);
    EXPECT_EQ(page1, 0);
    // With keepTogether, group 2's 30 mm cannot fit the 25 mm left below group 1 (it ends at 15 +
    // 50 = 65), so it moves to the second page; without it, the group starts at 65 on the first
    // page and splits.
    EXPECT_EQ(page2, keep ? 1 : 0);
    // Group 3 is taller than a page: it starts right after group 2 either way (page 2).
    EXPECT_EQ(page3, 1);
    // Group 3's 130 mm reaches past the second page, so there are at least three.
    EXPECT_GE(model.pageCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Settings, KeepTogether, ::testing::Bool());

// Main groups (A) hold groups (B), both kept together, as the balance sheet's ppGroup2 and ppGroup1.
// Heights: main header 5, group header 5, line 4, group footer 1, main footer 5; a group of n lines
// takes 6 + 4n mm. Main group 1 (5 + 46 + 18 + 46 + 86 + 5 = 206 mm) is taller than the 75 mm body, so
// it flows over the pages and each group in it is kept together on its own:
//   group 1 (10 lines, 46 mm): 20..66 on page 1;
//   group 2 (3 lines, 18 mm): fits the rest, 66..84 on page 1;
//   group 3 (10 lines, 46 mm): 6 mm left, does not fit: starts page 2 at 15, ends at 61;
//   group 4 (20 lines, 86 mm): taller than a page: starts page 3 at 15, lines from 20, 17 lines up to
//     88, the other 3 lines and its footer on page 4.
// Group 4 ends at 28 on page 4 (3 lines from 15, footer 27..28), main group 1's footer 28..33; main
// group 2 (5 + 14 + 5 = 24 mm) fits the rest of page 4: 33..57.
TEST(KeepTogetherNested, InnerGroupsStayStartAPageOrFlowOn) {
    auto r = makeReport(def(R"("dataSource": "Q", "groups": [
        {"name": "ppGroup2", "breakColumn": "A", "keepTogether": true,
         "header": {"height": 5, "elements": [{"type": "dbtext", "name": "ha", "column": "A", "format": "'GRANDE '0", "left": 0, "top": 0}]},
         "footer": {"height": 5}},
        {"name": "ppGroup1", "breakColumn": "B", "keepTogether": true,
         "header": {"height": 5, "elements": [{"type": "dbtext", "name": "hb", "column": "B", "format": "'GRUPO '0", "left": 0, "top": 0}]},
         "footer": {"height": 1}}],
      "detail": {"height": 4, "elements": [{"type": "dbtext", "name": "n", "column": "N", "left": 10, "top": 0}]})"));
    QVector<QVector<QVariant>> data;
    // Each line's N text is "b.i", naming its group and its line, so the cases below can find
    // single lines.
    const auto group = [&](int a, int b, int lines) {
        for (int i = 1; i <= lines; ++i)
            data.append(QVector<QVariant>{a, b, QStringLiteral("%1.%2").arg(b).arg(i)});
    };
    group(1, 1, 10);
    group(1, 2, 3);
    group(1, 3, 10);
    group(1, 4, 20);
    group(2, 5, 2);
    r->setDataSource("Q", rows({"A", "B", "N"}, data));
    const auto model = r->generate();
    // As traced above the test, the last lines of group 4 and both main-group ends land on the
    // fourth page.
    ASSERT_EQ(model.pageCount(), 4);

    const struct {
        const char* text;
        int page;   // 0-based
        double top; // mm from the paper's top
    } cases[] = {
        {"GRANDE 1", 0, kBodyTop},
        {"GRUPO 1", 0, 20},
        {"GRUPO 2", 0, 66},       // fits the rest of the page: stays
        {"2.3", 0, 79},           // 66 + 5 + 2 * 4
        {"GRUPO 3", 1, kBodyTop}, // does not fit the 6 mm left: new page
        {"3.1", 1, 20},
        {"3.10", 1, 56},
        {"GRUPO 4", 2, kBodyTop}, // taller than a page: new page, then flows on
        {"4.17", 2, 84},          // 20 + 16 * 4
        {"4.18", 3, kBodyTop},
        {"4.20", 3, 23},
        {"GRANDE 2", 3, 33},
        {"GRUPO 5", 3, 38},
        {"5.2", 3, 47},
    };
    // Each case checks the 0-based page and the top measured from the paper's top, with 1e-6
    // allowed for rounding.
    for (const auto& c : cases) {
        int page = -1;
        const report::Primitive* p = findText(model, QString::fromLatin1(c.text), &page);
        ASSERT_NE(p, nullptr) << c.text;
        EXPECT_EQ(page, c.page) << c.text;
        EXPECT_NEAR(p->box.top(), c.top, 1e-6) << c.text;
    }
}

// A main group that fits a page is kept whole; its groups come along, even one that would have fit
// the rest of the first page.
TEST(KeepTogetherNested, MainGroupThatFitsAPageMovesWhole) {
    auto r = makeReport(def(R"("dataSource": "Q", "groups": [
        {"name": "ppGroup2", "breakColumn": "A", "keepTogether": true,
         "header": {"height": 5, "elements": [{"type": "dbtext", "name": "ha", "column": "A", "format": "'GRANDE '0", "left": 0, "top": 0}]},
         "footer": {"height": 5}},
        {"name": "ppGroup1", "breakColumn": "B", "keepTogether": true,
         "header": {"height": 5, "elements": [{"type": "dbtext", "name": "hb", "column": "B", "format": "'GRUPO '0", "left": 0, "top": 0}]},
         "footer": {"height": 1}}],
      "detail": {"height": 4})"));
    // Main group 1: 5 + (6 + 40) + 5 = 56 mm, 15..71. Main group 2: 5 + (6 + 4) + (6 + 12) + 5 = 38 mm
    // does not fit the 19 mm left; its group 2 (10 mm) alone would. Both start page 2: 15, 20.
    QVector<QVector<QVariant>> data;
    for (int i = 0; i < 10; ++i)
        data.append(QVector<QVariant>{1, 1});
    // One row of group 2 and three of group 3, both in main group 2.
    data.append(QVector<QVariant>{2, 2});
    for (int i = 0; i < 3; ++i)
        data.append(QVector<QVariant>{2, 3});
    r->setDataSource("Q", rows({"A", "B"}, data));
    const auto model = r->generate();
    int page = -1;
    const report::Primitive* grande2 = findText(model, "GRANDE 2", &page);
    ASSERT_NE(grande2, nullptr);
    EXPECT_EQ(page, 1);
    EXPECT_NEAR(grande2->box.top(), kBodyTop, 1e-6);
    const report::Primitive* grupo2 = findText(model, "GRUPO 2", &page);
    ASSERT_NE(grupo2, nullptr);
    EXPECT_EQ(page, 1);
    // Group 2's header sits right below its main group's header: 15 + 5 = 20.
    EXPECT_NEAR(grupo2->box.top(), 20, 1e-6);
}

TEST(ReportEngine, StretchedBandTallerThanAPageSplitsLineByLine) {
    auto r = makeReport(def(R"("dataSource": "Q",
      "detail": {"height": 4, "stretch": true, "alternateColor": "silver", "elements": [
        {"type": "dbtext", "name": "memo", "column": "T", "wordWrap": true, "left": 0, "top": 0, "width": 80, "height": 4}]})"));
    QStringList paragraphs;
    // Sixty one-line paragraphs joined by newlines form the second row's text.
    for (int i = 1; i <= 60; ++i)
        paragraphs << QString("linha %1").arg(i);
    r->setDataSource("Q", rows({"T"}, {{1}, {paragraphs.join('\n')}})); // the second row is the long one
    const auto model = r->generate();
    // The test requires the long row to spread over more than one page.
    ASSERT_GE(model.pageCount(), 2);
    QStringList seen;
    for (const auto& page : model.pages)
        for (const auto* p : texts(page))
            if (p->text.startsWith("linha")) {
                seen << p->text;
                // Every line lies inside the body of its page, never in the footer or above the
                // body's start.
                EXPECT_LE(p->box.bottom(), kBodyBottom + 1e-6);
                EXPECT_GE(p->box.top(), kBodyTop - 1e-6);
            }
    // The same lines in the same order as the source, so none is lost or repeated where the band
    // is split.
    EXPECT_EQ(seen, paragraphs);
    // The even line's background is split with the band, never drawn into the footer.
    for (const auto& page : model.pages)
        for (const auto& p : page.items)
            if (p.kind == PrimitiveKind::Rect) {
                // The only rects here are the alternate background of the second, even row; each
                // piece must end above the footer.
                EXPECT_LE(p.box.bottom(), kBodyBottom + 1e-6);
            }
}

TEST(ReportEngine, BeforePrintEventsSeeTheRowAndChangeTheLayout) {
    auto r = makeReport(def(R"("dataSource": "Q", "beforePrint": "ppReportBeforePrint",
      "groups": [{"name": "grp", "breakColumn": "G", "footer": {"name": "ppGroupFooterBand1", "height": 3, "beforePrint": "ppGroupFooterBand1BeforePrint"}}],
      "detail": {"height": 4, "beforePrint": "DetailBeforePrint", "elements": [
        {"type": "label", "name": "ppEmpresa", "text": "-", "left": 50, "top": 0},
        {"type": "dbcalc", "name": "DBCalc1", "column": "V", "resetGroup": "grp", "left": 0, "top": 0}]})"));
    // In the first group NUM equals CNT only on row 2; the second group's single row has both at
    // 1.
    r->setDataSource("Q", rows({"G", "V", "NUM", "CNT"}, {{1, 1, 1, 2}, {1, 2, 2, 2}, {2, 4, 1, 1}}));
    int reportEvents = 0;
    QVariantList footerSaw;
    // The report event fires once per generation, before any detail prints, so every detail line
    // shows the new label text.
    r->bindEvent("ppReportBeforePrint", [&] {
        ++reportEvents;
        r->elementNamed("ppEmpresa").text = "EMPRESA X";
    });
    r->bindEvent("DetailBeforePrint", [&] {
        // fieldValue reads Q's current row as the detail is about to print; the sum stays visible
        // only on rows where NUM equals CNT.
        r->elementNamed("DBCalc1").visible = r->fieldValue("Q", "NUM") == r->fieldValue("Q", "CNT");
    });
    r->bindEvent("ppGroupFooterBand1BeforePrint", [&] { footerSaw << r->fieldValue("Q", "V"); });
    const auto model = r->generate();
    EXPECT_EQ(reportEvents, 1);
    // Row 1 hides the sum, but its value still counts: row 2 shows 1 + 2 = 3, and row 3, after the
    // group reset, shows 4. Each row prints the label before the sum, in definition order.
    EXPECT_EQ(allTexts(model), (QStringList{"Titulo", "EMPRESA X", "EMPRESA X", "3", "EMPRESA X", "4", "1"}));
    EXPECT_EQ(footerSaw, (QVariantList{2, 4})); // the footer stands on its group's last row
}

TEST(ReportEngine, ASourceWalkedBySubreportStandsOnItsLastRow) {
    // The statement reads a single value of the expense source before the expense subreport walks it;
    // a second generation (print after preview) must read the same value, not an empty one.
    auto r = makeReport(def(R"("detail": {"height": 4, "elements": [
        {"type": "dbtext", "name": "total", "dataSource": "D", "column": "TOTAL", "left": 0, "top": 0},
        {"type": "subreport", "name": "sub", "top": 4, "height": 4,
         "report": {"dataSource": "D", "detail": {"height": 4, "elements": [{"type": "dbtext", "name": "n", "column": "N", "format": "'D'0", "left": 0, "top": 0}]}}}]})"));
    // Every row has TOTAL 30; the outer report has no data source, so its detail prints once.
    r->setDataSource("D", rows({"N", "TOTAL"}, {{1, 30}, {2, 30}, {3, 30}}));
    const QStringList first = allTexts(r->generate());
    // The total is read before the subreport walks D, and then the subreport prints its three
    // lines.
    EXPECT_EQ(first, (QStringList{"Titulo", "30", "D1", "D2", "D3", "1"}));
    EXPECT_EQ(allTexts(r->generate()), first);
    // After generation, D stands on its last row, where N is 3.
    EXPECT_EQ(r->fieldValue("D", "N"), QVariant(3));
}

TEST(ReportEngine, HiddenBandAndEmptyDataStillPrintPageFrame) {
    auto r = makeReport(def(R"("dataSource": "Q",
      "detail": {"name": "det", "height": 4, "elements": [{"type": "dbtext", "name": "n", "column": "N", "left": 0, "top": 0}]},
      "summary": {"height": 4, "elements": [{"type": "dbcalc", "name": "t", "column": "N", "left": 0, "top": 0}, {"type": "label", "name": "l", "text": "RESULTADO", "left": 20, "top": 0}]})"));
    // With no rows the detail prints nothing and the summary sum prints empty, yet the header, the
    // summary label and the page number still print.
    r->setDataSource("Q", rows({"N"}, {}));
    auto model = r->generate();
    EXPECT_EQ(allTexts(model), (QStringList{"Titulo", "RESULTADO", "1"})); // the sum of nothing prints empty

    r->setDataSource("Q", rows({"N"}, numbered(2)));
    // The hidden detail band prints no lines, but its rows are still walked: the summary sums 1 +
    // 2 = 3.
    r->bandNamed("det").visible = false;
    model = r->generate();
    EXPECT_EQ(allTexts(model), (QStringList{"Titulo", "3", "RESULTADO", "1"}));
}

TEST(ReportEngine, BadDefinitionsAndMissingSourcesAreErrors) {
    // Each definition must fail in fromJson with ctb::Error, from broken syntax and unknown types
    // to sizes out of range; for example, margins of 60 + 60 leave no width on a 100 mm page.
    const QByteArray bad[] = {
        "{ not json",
        R"({"detail": {"height": 4, "elements": [{"type": "barcode", "name": "x"}]}})",
        R"({"detail": {"height": 4, "elements": [{"type": "dbtext", "name": "x"}]}})",
        R"({"detail": {"height": -1}})",
        R"({"detail": {"height": 4, "elements": [{"type": "label", "name": "x", "color": "notacolour"}]}})",
        R"({"page": {"width": 100, "height": 100, "margins": {"left": 60, "right": 60}}})",
        // absurd sizes: a band that would fill billions of pages, negative margins, no number at all
        R"({"detail": {"height": 1e12}})",
        R"({"detail": {"height": 10000.5}})",
        R"({"detail": {"height": "tall"}})",
        R"({"page": {"width": 100, "height": 100, "margins": {"left": -5}}})",
        R"({"page": {"width": 100, "height": 100, "margins": {"bottom": -0.1}}})",
        R"({"page": {"width": 1e9, "height": 100}})",
        R"({"detail": {"height": 4, "elements": [{"type": "label", "name": "x", "width": 1e300}]}})",
        R"({"detail": {"height": 4, "elements": [{"type": "label", "name": "x", "top": -1e300}]}})",
        R"({"detail": {"height": 4, "elements": [{"type": "label", "name": "x", "font": {"size": 1e9}}]}})",
        R"({"detail": {"height": 4, "elements": [{"type": "label", "name": "x", "font": {"size": 0}}]}})",
        R"({"detail": {"height": 4, "elements": [{"type": "line", "name": "x", "weight": -1}]}})",
    };
    for (const QByteArray& json : bad)
        EXPECT_THROW(report::ReportDefinition::fromJson(json), ctb::Error) << json.constData();

    auto r = makeReport(def(R"("dataSource": "Q", "detail": {"height": 4})"));
    // Q is named but never given a source, so generate throws, and isGenerating must be false
    // again after the failure.
    EXPECT_THROW(r->generate(), ctb::Error);
    EXPECT_FALSE(r->isGenerating());
    // An unknown device type makes Print throw even though the data source is set now.
    r->DeviceType = "Plotter";
    r->setDataSource("Q", rows({"N"}, numbered(1)));
    EXPECT_THROW(r->Print(), ctb::Error);
}

TEST(ReportDataSources, QueryResultsWalkLikeMemoryRows) {
    LocaleScope locale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    {
        // The braces scope db and every query so they are destroyed before removeDatabase, which
        // Qt expects when a connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "report_ds_test");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery setup(db);
        ASSERT_TRUE(setup.exec("create table t (codigo integer, nome text, saldo real)"));
        ASSERT_TRUE(
            setup.exec("insert into t values (1, 'CAIXA', 10.5), (2, 'BANCO', null), (3, 'OUTROS', -2)"));

        // A scrollable query and a forward-only one must both walk the same way.
        for (const bool forwardOnly : {false, true}) {
            QSqlQuery query(db);
            query.setForwardOnly(forwardOnly);
            ASSERT_TRUE(query.exec("select codigo, nome, saldo from t order by codigo"));
            auto source = std::make_shared<report::SqlQueryDataSource>(std::move(query));
            // "NOME" finds the lower-case column nome at index 1.
            EXPECT_EQ(source->columnIndex("NOME"), 1); // names ignore case
            EXPECT_EQ(source->columnIndex("FALTA"), -1);
            // The FALTA column does not exist, so its element prints nothing instead of failing;
            // the summary's lower-case "saldo" also finds its column.
            auto r = makeReport(def(R"("dataSource": "Q", "detail": {"height": 4, "elements": [
                {"type": "dbtext", "name": "nome", "column": "NOME", "left": 0, "top": 0},
                {"type": "dbtext", "name": "falta", "column": "FALTA", "left": 30, "top": 0}]},
              "summary": {"height": 4, "elements": [{"type": "dbcalc", "name": "s", "column": "saldo", "left": 0, "top": 0}]})"));
            r->setDataSource("Q", source);
            // The sum is 10.5 + null + (-2) = 8.5, which prints with no picture in the Brazilian
            // locale as "8,5".
            EXPECT_EQ(allTexts(r->generate()),
                      (QStringList{"Titulo", "CAIXA", "BANCO", "OUTROS", "8,5", "1"}))
                << "forward only: " << forwardOnly;
            EXPECT_EQ(source->value("NOME"), QVariant("OUTROS")); // stands on the last row after the walk
            if (forwardOnly) // a forward-only result cannot be walked a second time
                EXPECT_THROW(r->generate(), ctb::Error);
            else
                EXPECT_EQ(allTexts(r->generate()).size(), 6);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("report_ds_test");
}

TEST(ReportEngine, ScreenShowsTheFirstPageBeforeTheLastIsGenerated) {
    auto r = makeReport(def(
        R"("dataSource": "Q", "detail": {"height": 4, "elements": [{"type": "dbtext", "name": "n", "column": "N", "left": 0, "top": 0}]})"));
    // 100 lines at 18 per page need 6 pages, so several pages reach the screen.
    r->setDataSource("Q", rows({"N"}, numbered(100)));
    r->DeviceType = TppReport::dtScreen;
    std::vector<std::pair<int, bool>> added;
    QStringList statuses;
    // Records each page count the screen reports, together with whether generation was still
    // running at that moment.
    QObject::connect(r->screenDevice(), &report::ScreenDevice::pageAdded,
                     [&](int count) { added.emplace_back(count, r->isGenerating()); });
    QObject::connect(r.get(), &TppReport::statusChanged, [&](const QString& s) { statuses << s; });
    r->PrintToDevices();
    ASSERT_GE(added.size(), 2u);
    // The first page reaches the screen while generation is still running.
    EXPECT_EQ(added.front(), std::make_pair(1, true));
    EXPECT_EQ(added.back().first, r->screenDevice()->pageCount());
    EXPECT_TRUE(r->screenDevice()->isComplete());
    EXPECT_FALSE(r->isGenerating());
    EXPECT_TRUE(statuses.contains("Gerando página 1"));
    // The report's Status() reports the screen device's status.
    EXPECT_EQ(r->Status(), r->screenDevice()->status());

    // Stopping after the second page keeps the two pages and ends quietly.
    const int full = r->screenDevice()->pageCount();
    // This handler is connected after the first run, so it acts only on the second; calling Cancel
    // once page 2 is ready stops generation there.
    QObject::connect(r.get(), &TppReport::pageReady, [&](int page) {
        if (page == 2)
            r->Cancel();
    });
    // PrintToDevices returns without throwing after the cancel.
    r->PrintToDevices();
    EXPECT_EQ(r->screenDevice()->pageCount(), 2);
    // The full run had more than two pages, so the cancel really cut pages off.
    EXPECT_LT(2, full);
    EXPECT_FALSE(r->isGenerating());
}

} // namespace
