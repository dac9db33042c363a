// The printed income statement: every element of the layout found in the generated page model at its
// position (page coordinates, 0.1 mm), with its font, alignment and number format, for the cost-object
// breakdown off and on; the subtotal bands; the page header and footer on every page. Figures are those
// of incomefixture.cpp (all three sets of rows, March 2026, company 1), printed with Brazilian separators.
#include "db/query.h"
#include "incomefixture.h"
#include "report/report.h"
#include "scripteddialogs.h"
#include "statements/income/rdemonstrativoresultadoexercicio.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace ctb;
using namespace ctb::test;
using report::PrimitiveKind;

namespace {

// kMargin is the page margin added to every band-relative left. kTol is the tolerance allowed on
// every position and size compared below.
constexpr double kMargin = 6.35;
constexpr double kTol = 0.1;

// Band tops on the first page, from the design heights: page header 35.72 from the top margin, the
// group header rule 1.59, the income block 50.01; the family statement 1.06 into the group footer with
// its header 16.93 and lines of 3.97.
constexpr double kHeader = kMargin;
// 6.35 + 35.72 + 1.59 = 43.66 for the top of the income block.
constexpr double kBlock = kMargin + 35.72 + 1.59;
// 43.66 + 50.01 + 1.06 = 94.73 for the family statement's heading band.
constexpr double kFamily = kBlock + 50.01 + 1.06;
// 94.73 + 16.93 = 111.66, the top of the first family line; each further line adds kLine.
constexpr double kFamilyLines = kFamily + 16.93;
constexpr double kLine = 3.97;

// A text expected in the page model. bandTop is absolute, left is measured from the margin and top
// from the band. The defaults let an entry stop after the size. A right above 0 also checks the
// box's right edge and its alignment, centred when centred is set and right-aligned otherwise.
struct Expected {
    const char* text;
    double bandTop;
    double left; // from the band's left edge inside the margin
    double top;  // from the band's top
    double size;
    bool bold = false;
    bool italic = false;
    double right = 0; // right-aligned box's right edge; 0 for left-aligned texts
    bool centred = false;
};

// The form is built with the fixture and reused by every generate call in a test. model holds only
// the pages of the latest generate.
class IncomeLayout : public ::testing::Test {
protected:
    IncomeDatabase db;
    ScriptedDialogs dialogs;
    ScriptedDialogs::Scope dialogScope{dialogs};
    std::unique_ptr<TF_RDemonstrativoResultadoExercicio> form{
        CreateForm<TF_RDemonstrativoResultadoExercicio>()};
    report::PageModel model;
    // A default-constructed QLocale takes the default in force when the fixture is built, so
    // TearDown can put it back after the Brazilian one set in SetUp.
    QLocale saved;

    // The Brazilian locale must be the default before generating, or figures would not print as
    // "1.150,00". All three sets of rows are inserted so the printed figures are the chain's.
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        db.insertSalesStockPurchases();
        db.insertExpenses();
        db.insertAdjustments();
    }
    void TearDown() override { QLocale::setDefault(saved); }

    // The options match IncomeRun::run. A failed ASSERT inside this void helper returns only from
    // the helper, so the calling test carries on with the model it already had.
    void generate(bool breakdown) {
        statements::BatchOptions options;
        options.company = 1;
        options.values = {{"from", "01/03/2026"}, {"to", "31/03/2026"}};
        if (breakdown)
            options.values.insert(QStringLiteral("breakdown"), QString());
        form->batchSetParameters(options);
        ASSERT_TRUE(form->batchRun());
        // Each call replaces the model, so after a second generate only the pages of the second
        // run are examined.
        model = form->ppReport->generate();
        ASSERT_GT(model.pageCount(), 0);
    }

    // The text primitive of `e` on `page`, or a failure naming where texts of that content are.
    void expectText(const Expected& e, int page = 0) {
        // The expected position is absolute. For example, "Empresa:" is expected at 6.35 + 28.31 =
        // 34.66 across and 6.35 + 21.96 = 28.31 down.
        const double left = kMargin + e.left;
        const double top = e.bandTop + e.top;
        QStringList seen;
        // Every text with this content is noted in seen, matched or not, so a failure lists where
        // it did print. The first one within tolerance on both coordinates is checked and ends the
        // search; duplicates elsewhere are ignored.
        for (const report::Primitive& p : model.pages[page].items) {
            if (p.kind != PrimitiveKind::Text || p.text != QString::fromUtf8(e.text))
                continue;
            seen << QStringLiteral("(%1, %2)").arg(p.box.left(), 0, 'f', 2).arg(p.box.top(), 0, 'f', 2);
            if (std::abs(p.box.left() - left) > kTol || std::abs(p.box.top() - top) > kTol)
                continue;
            EXPECT_DOUBLE_EQ(p.font.pointSize, e.size) << e.text;
            EXPECT_EQ(p.font.bold, e.bold) << e.text;
            EXPECT_EQ(p.font.italic, e.italic) << e.text;
            // The alignment is tested as a flag within p.alignment, so other flags such as the
            // vertical one may be set too.
            if (e.right > 0) {
                EXPECT_NEAR(p.box.right(), kMargin + e.right, kTol) << e.text;
                EXPECT_TRUE(p.alignment & (e.centred ? Qt::AlignHCenter : Qt::AlignRight)) << e.text;
            }
            return;
        }
        // This is reached only when no text with this content lies within tolerance of the
        // expected point.
        ADD_FAILURE() << "\"" << e.text << "\" not at (" << left << ", " << top << "); found at "
                      << seen.join(QLatin1Char(' ')).toStdString();
    }
    void expectAll(std::initializer_list<Expected> list, int page = 0) {
        for (const Expected& e : list)
            expectText(e, page);
    }
    // Unlike expectText, this takes absolute coordinates and checks nothing but presence; the
    // tests use it mostly to prove a text is absent.
    bool textAt(const QString& text, double left, double top, int page = 0) const {
        for (const report::Primitive& p : model.pages[page].items)
            if (p.kind == PrimitiveKind::Text && p.text == text && std::abs(p.box.left() - left) < kTol &&
                std::abs(p.box.top() - top) < kTol)
                return true;
        return false;
    }
    // Any text whose box starts at that point (a blank-when-zero field prints nothing).
    bool anyTextAt(double left, double top, int page = 0) const {
        for (const report::Primitive& p : model.pages[page].items)
            if (p.kind == PrimitiveKind::Text && std::abs(p.box.left() - left) < kTol &&
                std::abs(p.box.top() - top) < kTol)
                return true;
        return false;
    }
    // This returns the first check box on the first page only, which is where the header prints
    // it.
    const report::Primitive* checkBox() const {
        for (const report::Primitive& p : model.pages[0].items)
            if (p.kind == PrimitiveKind::CheckBox)
                return &p;
        return nullptr;
    }
};

// The footer band starts at the page height 215.9 minus the margin and its own 4.50, which is
// 205.05.
TEST_F(IncomeLayout, PageHeaderAndFooter) {
    generate(false);
    const double footer = 215.9 - kMargin - 4.50;
    expectAll({
        {"Demonstrativo do Resultado do Exercício", kHeader, 164.57, 14.55, 14, true, false, 266.17},
        {"Empresa:", kHeader, 28.31, 21.96, 8, false, true, 40.75},
        {"(01) Alfa Distribuidora Ltda", kHeader, 41.27, 21.96, 8, false, true},
        {"Data Base:", kHeader, 26.46, 26.19, 8, false, true, 40.75},
        {"01/03/2026 a 31/03/2026", kHeader, 41.27, 26.19, 8, false, true},
        {"Quebrar por Objeto de Custo", kHeader, 44.72, 30.96, 8, false, true},
        {"CTB003", kHeader, 252.68, 31.48, 10, true},
        {"VELTRANO Software", footer, 2.65, 0.53, 8},
        {"TESTE", footer, 77.79, 0.53, 8},
        {"Emissão:", footer, 169.60, 0.53, 8},
        {"Página:", footer, 252.68, 0.53, 8},
        {"1", footer, 262.73, 0.53, 8},
    });
    // The box sits just right of the label's right edge at 40.75, and it is unchecked because
    // generate(false) ran without the breakdown.
    const report::Primitive* box = checkBox();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->box.left(), kMargin + 40.75, kTol);
    EXPECT_NEAR(box->box.top(), kHeader + 30.96, kTol);
    EXPECT_NEAR(box->box.width(), 2.91, kTol);
    EXPECT_NEAR(box->box.height(), 3.97, kTol);
    EXPECT_FALSE(box->checked);
    // the grey rectangle behind the report code, without an outline
    bool shape = false;
    // Every matching rectangle overwrites shape, so the last one at this position decides the size
    // check.
    for (const report::Primitive& p : model.pages[0].items)
        if (p.kind == PrimitiveKind::Rect && p.fill == QColor(201, 201, 201) && !p.outline &&
            std::abs(p.box.left() - (kMargin + 251.62)) < kTol &&
            std::abs(p.box.top() - (kHeader + 30.69)) < kTol)
            shape = std::abs(p.box.width() - 14.55) < kTol && std::abs(p.box.height() - 5.03) < kTol;
    EXPECT_TRUE(shape);
}

// "-87,22" is the -87.2173913043478 of the net-profit chain, rounded to two places by the format.
// The trailing space in "Abatimentos Concedidos " must match exactly, since expectText compares
// whole strings.
TEST_F(IncomeLayout, IncomeStatementBlock) {
    generate(false);
    // values right-aligned in 20.64 mm boxes, "##,#0.00"; figures of the chain (see income_figures_test)
    expectAll({
        {"Receitas de Vendas", kBlock, 4.23, 1.32, 7},
        {"1.150,00", kBlock, 37.84, 1.32, 7, false, false, 58.48},
        {"(+)", kBlock, 59.27, 1.32, 7},
        {"Devoluções", kBlock, 4.23, 4.23, 7},
        {"120,00", kBlock, 37.84, 4.23, 7, false, false, 58.48},
        {"(-)", kBlock, 59.53, 4.23, 7},
        {"RECEITA LIQUIDA", kBlock, 4.23, 41.54, 7, true},
        {"1.030,00", kBlock, 37.84, 41.54, 7, true, false, 58.48},
        {"(+) Estoque Inicial", kBlock, 68.00, 1.32, 7},
        {"500,00", kBlock, 103.45, 1.32, 7, false, false, 124.09},
        {"(+)", kBlock, 124.88, 1.32, 7},
        {"(+) Compras", kBlock, 68.00, 4.23, 7},
        {"900,00", kBlock, 103.45, 4.23, 7, false, false, 124.09},
        {"(+)", kBlock, 124.88, 4.76, 7},
        {"(-) Devoluções Compras", kBlock, 68.00, 7.67, 7},
        {"70,00", kBlock, 103.45, 7.67, 7, false, false, 124.09},
        {"(-)", kBlock, 125.15, 7.67, 7},
        {"(-) Estoque Final", kBlock, 68.00, 11.11, 7},
        {"805,00", kBlock, 103.45, 11.11, 7, false, false, 124.09},
        {"(-)", kBlock, 125.15, 11.11, 7},
        {"CMV", kBlock, 68.00, 15.35, 7, true},
        {"525,00", kBlock, 103.45, 15.35, 7, true, false, 124.09},
        {"(=)", kBlock, 124.88, 15.35, 7},
        {"LUCRO BRUTO", kBlock, 68.00, 41.54, 7, true},
        {"505,00", kBlock, 103.45, 41.54, 7, true, false, 124.09},
        {"Descontos Concedidos a Clientes", kBlock, 134.67, 1.32, 7},
        {"3,00", kBlock, 176.48, 1.32, 7, false, false, 197.12},
        {"(-)", kBlock, 198.17, 1.32, 7},
        {"Juros Cobrados de Clientes", kBlock, 134.67, 4.76, 7},
        {"14,50", kBlock, 176.48, 4.76, 7, false, false, 197.12},
        {"(+)", kBlock, 197.91, 4.76, 7},
        {"Abatimentos Concedidos ", kBlock, 134.67, 8.47, 7},
        {"15,50", kBlock, 176.48, 8.47, 7, false, false, 197.12},
        {"Abatimentos Acordo Comercial", kBlock, 134.67, 12.44, 7},
        {"7,00", kBlock, 176.48, 12.44, 7, false, false, 197.12},
        {"Descontos Obtidos de Fornecedores", kBlock, 134.67, 15.61, 7},
        {"32,00", kBlock, 176.48, 15.61, 7, false, false, 197.12},
        {"(+)", kBlock, 197.91, 15.61, 7},
        {"Juros Pagos a Fornecedores", kBlock, 134.67, 19.32, 7},
        {"4,00", kBlock, 176.48, 19.32, 7, false, false, 197.12},
        {"Baixas de Títulos (Receber)", kBlock, 134.67, 23.28, 7},
        {"45,00", kBlock, 176.48, 23.28, 7, false, false, 197.12},
        {"Baixas de Títulos (Pagar)", kBlock, 134.67, 26.72, 7},
        {"40,00", kBlock, 176.48, 26.72, 7, false, false, 197.12},
        {"Receitas Diversas", kBlock, 134.67, 30.43, 7},
        {"120,00", kBlock, 176.48, 30.43, 7, false, false, 197.12},
        {"Ajustes C/C", kBlock, 134.67, 34.40, 7},
        {"10,00", kBlock, 176.48, 34.40, 7, false, false, 197.12},
        {"(+)", kBlock, 197.91, 34.40, 7},
        {"LUCRO BRUTO ATUALIZADO", kBlock, 134.67, 41.54, 7, true},
        {"647,00", kBlock, 176.48, 41.54, 7, true, false, 197.12},
        {"TOTAL DESPESAS", kBlock, 208.49, 1.32, 7, true},
        {"-1.650,00", kBlock, 243.95, 1.32, 7, true, false, 264.59},
        {"(Conforme demonstrativo de despesas)", kBlock, 208.49, 6.35, 7, false, true},
        {"LUCRO LIQUIDO", kBlock, 209.02, 41.54, 7, true},
        {"-1.003,00", kBlock, 243.95, 41.54, 7, true, false, 264.59},
        {"% sobre Faturamento", kBlock, 209.02, 44.45, 7, true},
        {"-87,22", kBlock, 243.95, 44.45, 7, true, false, 264.59},
    });
    // the dotted rules between the columns, 37.57 mm from the block's top
    int rules = 0;
    // A dotted line counts only if it starts at the block's top with the 37.57 height. Each one
    // adds 1 for the single column position it matches, so exactly three are wanted.
    for (const report::Primitive& p : model.pages[0].items)
        if (p.kind == PrimitiveKind::Line && p.penStyle == Qt::DotLine &&
            std::abs(p.box.top() - kBlock) < kTol && std::abs(p.box.height() - 37.57) < kTol)
            for (double x : {63.50, 128.85, 203.20})
                rules += std::abs(p.box.left() - (kMargin + x)) < kTol ? 1 : 0;
    EXPECT_EQ(rules, 3);
}

TEST_F(IncomeLayout, FamilyAndGroupStatement) {
    generate(false);
    // row1 = 111.66, row2 = 115.63 and row4 = 123.57. Row 3 is SUCOS, and total = 111.66 + 4 *
    // 3.97 = 127.54.
    const double row1 = kFamilyLines, row2 = row1 + kLine, row4 = row1 + 3 * kLine;
    const double total = kFamilyLines + 4 * kLine;
    expectAll({
        {"DEMONSTRATIVO POR FAMILIA E GRUPO", kFamily, 0, 1.32, 7, true},
        {"Grupos", kFamily, 21.17, 6.62, 8, true, false, 32.02, true},
        {"Estoque Inicial", kFamily, 69.06, 6.62, 8, true, false, 89.96, true},
        {"Compras", kFamily, 126.74, 6.62, 8, true, false, 140.23, true},
        {"Vendas", kFamily, 160.60, 6.62, 8, true, false, 212.46, true},
        {"Estoque Final", kFamily, 230.45, 6.62, 8, true, false, 249.77, true},
        {"Fam", kFamily, 3.44, 13.23, 7, true},
        {"Grupo", kFamily, 10.58, 13.23, 7, true},
        {"Qtd", kFamily, 64.14, 13.23, 7, true},
        {"Peso", kFamily, 78.83, 13.23, 7, true},
        {"Valor", kFamily, 99.47, 13.23, 7, true, false, 105.82},
        {"Valor", kFamily, 257.70, 13.23, 7, true, false, 264.05},
        // ARROZ: formats "##,#0", "##,#0.000", "##,#0.00"; the final quantity plain
        {"1", row1, 0.79, 0.27, 7, false, false, 5.02},
        {"1", row1, 7.41, 0.27, 7, false, false, 13.23},
        {"ARROZ", row1, 14.29, 0.27, 7},
        {"10", row1, 54.50, 0.27, 7, false, false, 68.37},
        {"100,000", row1, 69.06, 0.27, 7, false, false, 84.66},
        {"500,00", row1, 88.37, 0.27, 7, false, false, 105.82},
        {"20", row1, 109.80, 0.27, 7, false, false, 123.56},
        {"1.000,000", row1, 124.88, 0.27, 7, false, false, 140.48},
        {"810,00", row1, 142.08, 0.27, 7, false, false, 159.53},
        {"8", row1, 162.45, 0.27, 7, false, false, 176.21},
        {"80,000", row1, 177.27, 0.27, 7, false, false, 192.87},
        {"600,00", row1, 195.00, 0.27, 7, false, false, 212.45},
        {"14", row1, 215.11, 0.27, 7, false, false, 229.32},
        {"140,000", row1, 230.45, 0.27, 7, false, false, 246.05},
        {"805,00", row1, 248.71, 0.27, 7, false, false, 266.16},
        {"FEIJAO", row2, 14.29, 0.27, 7},
        {"90,00", row2, 142.08, 0.27, 7, false, false, 159.53},
        {"TITULOS AVULSOS", row4, 14.29, 0.27, 7},
        {"150,00", row4, 195.00, 0.27, 7, false, false, 212.45},
        // totals: quantities "#,0;-#,0", zeros printed
        {"TOTAL", total, 0.79, 0.79, 7, true},
        {"10", total, 54.24, 0.79, 7, true, false, 68.27},
        {"24", total, 109.54, 0.79, 7, true, false, 123.56},
        {"12", total, 162.45, 0.79, 7, true, false, 176.47},
        {"14", total, 214.84, 0.79, 7, true, false, 229.32},
        {"1.004,000", total, 124.88, 0.79, 7, true, false, 140.48},
        {"500,00", total, 87.58, 0.79, 7, true, false, 105.68},
        {"900,00", total, 141.29, 0.79, 7, true, false, 159.39},
        {"1.150,00", total, 194.21, 0.79, 7, true, false, 212.31},
        {"805,00", total, 247.91, 0.79, 7, true, false, 266.01},
    });
    // FEIJAO's stock measures are zero: blank on its line
    EXPECT_FALSE(anyTextAt(kMargin + 69.06, row2 + 0.27)) << "zero weight printed";
    EXPECT_FALSE(anyTextAt(kMargin + 88.37, row2 + 0.27)) << "zero value printed";
    // even lines on silver, odd lines without a background
    const auto silverAt = [&](double top) {
        for (const report::Primitive& p : model.pages[0].items)
            if (p.kind == PrimitiveKind::Rect && p.fill.isValid() &&
                p.fill == QColor(QStringLiteral("silver")) && std::abs(p.box.top() - top) < kTol &&
                std::abs(p.box.height() - kLine) < kTol)
                return true;
        return false;
    };
    EXPECT_FALSE(silverAt(row1));
    EXPECT_TRUE(silverAt(row2));
    EXPECT_FALSE(silverAt(row1 + 2 * kLine));
    EXPECT_TRUE(silverAt(row4));
}

// The expense statement starts 1.58 mm below the family statement's summary (7.94 mm).
constexpr double kExpenses = kFamilyLines + 4 * kLine + 7.94 + 1.58;
// The expense heading band is 10.32 high. kExpenses = 127.54 + 7.94 + 1.58 = 137.06, so the lines
// start at 147.38.
constexpr double kExpenseLines = kExpenses + 10.32;
// Expense lines are 3.17 apart, shorter than the family lines' 3.97.
constexpr double kExpenseLine = 3.17;

// The summary top is 147.38 + 4 * 3.17 + 5.03 = 165.09. The share column adds up to 99.99999,
// which the three-decimal format prints as "100,000".
TEST_F(IncomeLayout, ExpenseStatementWithoutTheBreakdown) {
    generate(false);
    // account columns in the place of the hidden cost-object columns: 2.38 and 13.27
    const double l1 = kExpenseLines;
    const double summary = kExpenseLines + 4 * kExpenseLine + 5.03; // closing band: last line is number 4
    expectAll({
        {"DEMONSTRATIVO DE DESPESAS", kExpenses, 0, 1.06, 7, true},
        {"Código", kExpenses, 2.38, 6.08, 7, true, false, 2.38 + 8.73},
        {"Conta Contábil", kExpenses, 13.27, 6.08, 7, true},
        {"Créditos", kExpenses, 166.95, 6.08, 7, true, false, 190.76},
        {"Débitos", kExpenses, 192.35, 6.08, 7, true, false, 216.16},
        {"Sado", kExpenses, 218.02, 6.08, 7, true, false, 241.83},
        {"Proporção (%)", kExpenses, 243.95, 6.08, 7, true, false, 262.21},
        {"301", l1, 2.38, 0, 7, false, false, 2.38 + 8.73},
        {"SALARIOS", l1, 13.27, 0, 7},
        {"300,00", l1, 192.39, 0, 7, false, false, 216.32},
        {"-300,00", l1, 218.27, 0, 7, false, false, 242.20},
        {"18,182", l1, 244.16, 0, 7, false, false, 262.41},
        {"250,00", l1 + 3 * kExpenseLine, 166.68, 0, 7, false, false, 190.61},
        {"-15,152", l1 + 3 * kExpenseLine, 244.16, 0, 7, false, false, 262.41},
        // sums: 250 credit, 300+1200+400 debit, -1650, 18.18182+72.72727+24.24242-15.15152 = 99.99999
        {"TOTAL", summary, 1.80, 0.60, 7, true},
        {"250,00", summary, 166.64, 0.53, 7, true, false, 190.57},
        {"1.900,00", summary, 192.34, 0.53, 7, true, false, 216.27},
        {"-1.650,00", summary, 218.27, 0.60, 7, true, false, 242.20},
        {"100,000", summary, 244.16, 0.60, 7, true, false, 262.41},
    });
    // With the breakdown off, neither the cost-object heading nor an object name may print where
    // the breakdown layout puts them.
    EXPECT_FALSE(textAt(QStringLiteral("Objeto de Custo"), kMargin + 14.29, kExpenses + 6.08));
    EXPECT_FALSE(textAt(QStringLiteral("SEM OBJETO DE CUSTO"), kMargin + 14.42, l1));
    // no subtotal band: the second account follows the first directly
    EXPECT_TRUE(textAt(QStringLiteral("ALUGUEIS"), kMargin + 13.27, l1 + kExpenseLine));
}

TEST_F(IncomeLayout, ExpenseStatementWithTheBreakdownAndItsSubtotals) {
    generate(true);
    const double l1 = kExpenseLines;
    const double sub1 = l1 + 2 * kExpenseLine; // object 1: two lines, then its subtotal band
    const double l3 = sub1 + 4.23;             // object 2: one line
    const double sub2 = l3 + kExpenseLine;     // its subtotal band prints nothing
    const double l4 = sub2 + 4.23;             // no object: two lines
    const double sub3 = l4 + 2 * kExpenseLine;
    const double summary = sub3 + 4.23 + 5.03; // last line is number 2: closing band 5.03
    expectAll({
        {"Código", kExpenses, 3.44, 6.08, 7, true, false, 12.17},
        {"Objeto de Custo", kExpenses, 14.29, 6.08, 7, true},
        {"Código", kExpenses, 89.30, 6.08, 7, true, false, 89.30 + 8.73},
        {"Conta Contábil", kExpenses, 100.19, 6.08, 7, true},
        {"1", l1, 3.57, 0, 7, false, false, 12.30},
        {"ADMINISTRATIVO", l1, 14.42, 0, 7},
        {"302", l1, 89.30, 0, 7, false, false, 98.03},
        {"ALUGUEIS", l1, 100.19, 0, 7},
        {"COMBUSTIVEIS", l1 + kExpenseLine, 100.19, 0, 7},
        // object 1: 1000 + 400; -1400; 60.60606 + 24.24242 = 84.84848
        {"1.400,00", sub1, 192.35, 0.27, 7, true, false, 216.16},
        {"-1.400,00", sub1, 218.28, 0.27, 7, true, false, 242.09},
        {"84,848", sub1, 244.21, 0.27, 7, true, false, 262.47},
        {"COMERCIAL", l3, 14.42, 0, 7},
        {"SEM OBJETO DE CUSTO", l4, 14.42, 0, 7},
        // no object: credit 250, debit 200, 50, 12.12121 - 15.15152 = -3.03031
        {"250,00", sub3, 166.69, 0.27, 7, true, false, 190.50},
        {"200,00", sub3, 192.35, 0.27, 7, true, false, 216.16},
        {"50,00", sub3, 218.28, 0.27, 7, true, false, 242.09},
        {"-3,030", sub3, 244.21, 0.27, 7, true, false, 262.47},
        {"-1.650,00", summary, 218.27, 0.60, 7, true, false, 242.20},
    });
    // the cost object's code and name print on its first line only
    EXPECT_FALSE(textAt(QStringLiteral("ADMINISTRATIVO"), kMargin + 14.42, l1 + kExpenseLine));
    // Nothing at all may print in the object-code column on the second line of object 1.
    EXPECT_FALSE(anyTextAt(kMargin + 3.57, l1 + kExpenseLine)) << "code repeated";
    // a cost object of one line has no subtotal: its band is empty
    EXPECT_FALSE(anyTextAt(kMargin + 192.35, sub2 + 0.27));
    // the subtotal rules: 13.23 mm ending at 190.50, 216.17, 241.57, 263.00
    int rules = 0;
    // Only rules on the top edge of object 1's subtotal band with the 13.23 width count, one for
    // each expected right edge.
    for (const report::Primitive& p : model.pages[0].items)
        if (p.kind == PrimitiveKind::Line && std::abs(p.box.top() - sub1) < kTol &&
            std::abs(p.box.width() - 13.23) < kTol)
            for (double right : {190.50, 216.17, 241.57, 263.00})
                rules += std::abs(p.box.right() - (kMargin + right)) < kTol ? 1 : 0;
    EXPECT_EQ(rules, 4);
    ASSERT_NE(checkBox(), nullptr);
    EXPECT_TRUE(checkBox()->checked);
}

// Two runs on the same form check that the breakdown's column moves and the checked box do not
// carry over into a later run without it.
TEST_F(IncomeLayout, TheSwitchesGoBackWhenTheBreakdownIsTurnedOff) {
    generate(true);
    generate(false);
    expectText({"Código", kExpenses, 2.38, 6.08, 7, true, false, 2.38 + 8.73});
    expectText({"301", kExpenseLines, 2.38, 0, 7, false, false, 2.38 + 8.73});
    EXPECT_FALSE(checkBox()->checked);
}

TEST_F(IncomeLayout, EveryPageHasTheHeaderAndTheFooter) {
    // sixty more expense accounts push the statement onto further pages
    for (int i = 0; i < 60; ++i) {
        // Accounts 700 to 759 each get one movement of 10 on 5 March for company 1's rows, which
        // adds sixty lines to the expense statement.
        db.exec(QStringLiteral("insert into \"vorta_fis.conta_contabil\" (conta, descricao) values (?, ?)"),
                {700 + i, QStringLiteral("DESPESA %1").arg(i)});
        db.exec(QStringLiteral(
                    "insert into \"vorta_fin.movimento_bancario\" (sequencial_conta_corrente, "
                    "codigo_especie_movimento, codigo_historico_bancario, data, valor, codigo_empenho, "
                    "origem) values (10, 2, 1, julianday('2026-03-05'), 10, ?, 'M')"),
                {700 + i});
    }
    generate(false);
    // With fewer than two pages the per-page loop would test nothing beyond the first page.
    ASSERT_GE(model.pageCount(), 2);
    const double footer = 215.9 - kMargin - 4.50;
    // Each page must repeat the title, the company and its own page number. No primitive may reach
    // below the bottom margin at 215.9 - 6.35 = 209.55.
    for (int page = 0; page < model.pageCount(); ++page) {
        SCOPED_TRACE(page + 1);
        expectText(
            {"Demonstrativo do Resultado do Exercício", kHeader, 164.57, 14.55, 14, true, false, 266.17},
            page);
        expectText({"(01) Alfa Distribuidora Ltda", kHeader, 41.27, 21.96, 8, false, true}, page);
        expectText({"Página:", footer, 252.68, 0.53, 8}, page);
        // Expected holds a const char*, so the number's bytes are kept in this local until
        // expectText has used them.
        const QByteArray number = QByteArray::number(page + 1);
        expectText({number.constData(), footer, 262.73, 0.53, 8}, page);
        for (const report::Primitive& p : model.pages[page].items)
            EXPECT_LE(p.box.bottom(), 215.9 - kMargin + kTol) << p.text.toStdString();
    }
}

} // namespace
