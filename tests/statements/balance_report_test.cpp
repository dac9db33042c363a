// The balance sheet's report: its layout against the designed positions, fonts and formats, and the
// pages it produces: the group total only on each group's last line (also when lines tie on
// subgroup and detail), negative amounts in parentheses, the result of both sides in the summary and
// groups kept together across a page break.

#include "balancefixture.h"
#include "report/pagemodel.h"
#include "report/report.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>

namespace ctb::test {
namespace {

using report::Element;
using report::Page;
using report::Primitive;
using report::PrimitiveKind;

constexpr double kTol = 0.1;
constexpr double kMargin = 6.35;

std::unique_ptr<TppReport> loadReport() {
    auto r = std::make_unique<TppReport>();
    r->loadFromFile(QString::fromLatin1(ctb::balance::kReportResource));
    return r;
}

TEST(BalanceLayout, PageAndBands) {
    const auto r = loadReport();
    const auto& def = r->definition();
    EXPECT_NEAR(def.page.paperWidth, 215.9, kTol);
    EXPECT_NEAR(def.page.paperHeight, 279.4, kTol);
    EXPECT_FALSE(def.page.landscape);
    EXPECT_NEAR(def.page.printableWidth(), 203.20, kTol);
    for (double m : {def.page.margins.left(), def.page.margins.top(), def.page.margins.right(),
                     def.page.margins.bottom()})
        EXPECT_NEAR(m, kMargin, kTol);
    EXPECT_EQ(def.dataSource, QStringLiteral("Qr_Relatorio"));
    EXPECT_EQ(def.beforePrint, QStringLiteral("ppReportBeforePrint"));

    const struct {
        const char* band;
        double height;
    } bands[] = {{"ppHeaderBand1", 31.75}, {"ppGroupHeaderBand2", 6.08}, {"ppGroupHeaderBand1", 0.0},
                 {"ppDetailBand1", 3.70},  {"ppGroupFooterBand1", 1.85}, {"ppGroupFooterBand2", 5.56},
                 {"ppSummaryBand1", 7.14}, {"ppFooterBand1", 4.50}};
    for (const auto& b : bands) {
        SCOPED_TRACE(b.band);
        EXPECT_NEAR(r->bandNamed(QString::fromLatin1(b.band)).height, b.height, kTol);
    }
    EXPECT_EQ(def.detail->beforePrint, QStringLiteral("DetailBeforePrint"));

    ASSERT_EQ(def.groups.size(), 2u);
    EXPECT_EQ(def.groups[0]->name, QStringLiteral("ppGroup2"));
    EXPECT_EQ(def.groups[0]->breakColumn, QStringLiteral("CODIGO_GRANDE_GRUPO"));
    EXPECT_TRUE(def.groups[0]->keepTogether);
    EXPECT_EQ(def.groups[1]->name, QStringLiteral("ppGroup1"));
    EXPECT_EQ(def.groups[1]->breakColumn, QStringLiteral("CODIGO_GRUPO"));
    EXPECT_TRUE(def.groups[1]->keepTogether);
}

TEST(BalanceLayout, ElementsAtTheirDesignedPlaces) {
    const auto r = loadReport();
    const QString money = QStringLiteral("#,0.00;(#,0.00)");
    struct Row {
        const char* name;
        double left, top, right; // right < 0: not checked
        double size;
        bool bold, italic;
        Qt::Alignment align;
        QString format;
        QString column;
    };
    const Row rows[] = {
        {"ppImage1", 1.06, 0, 1.06 + 51.86, 0, false, false, Qt::AlignLeft, {}, {}},
        {"ppLabel3", 153.45, 14.55, 202.66, 14, true, false, Qt::AlignRight, {}, {}},
        {"ppLabel7", 10.85, 23.02, 20.90, 7, false, true, Qt::AlignRight, {}, {}},
        {"ppEmpresa", 21.43, 23.02, -1, 7, false, true, Qt::AlignLeft, {}, {}},
        {"ppLabel4", 8.73, 26.99, 20.90, 7, false, true, Qt::AlignRight, {}, {}},
        {"ppDataBase", 21.43, 26.99, -1, 7, false, true, Qt::AlignLeft, {}, {}},
        {"ppShape1", 188.12, 26.46, 188.12 + 14.55, 0, false, false, Qt::AlignLeft, {}, {}},
        {"ppLabel11", 189.44, 26.99, -1, 10, true, false, Qt::AlignLeft, {}, {}},
        {"ppDBText2", 0, 1.32, 70.91, 8, true, false, Qt::AlignLeft, {}, "DESCRICAO_GRANDE_GRUPO"},
        {"DBText1", 2.65, 0, 2.65 + 30.69, 7, true, false, Qt::AlignLeft, {}, "DESCRICAO_GRUPO"},
        {"DBText20", 35.19, 0, 44.45, 7, false, false, Qt::AlignRight, {}, "CODIGO_SUBGRUPO"},
        {"DBText21", 46.30, 0, 46.30 + 65.88, 7, false, false, Qt::AlignLeft, {}, "DESCRICAO_SUBGRUPO"},
        {"DBText3", 113.24, 0, 113.24 + 23.81, 7, false, false, Qt::AlignLeft, {}, "DETALHES_1"},
        {"DBText22", 138.64, 0, 168.01, 7, false, false, Qt::AlignRight, money, "SALDO"},
        {"DBCalc1", 171.19, 0, 201.88, 7, true, false, Qt::AlignRight, money, "SALDO"},
        {"Line2", 135.20, 3.17, 203.20, 0, false, false, Qt::AlignLeft, {}, {}},
        {"DBCalc2", 159.28, 1.06, 201.88, 8, true, false, Qt::AlignRight, money, "SALDO"},
        {"ppShape2", 0, 0.79, 203.20, 0, false, false, Qt::AlignLeft, {}, {}},
        {"ppLabel1", 1.06, 2.38, -1, 8, true, false, Qt::AlignLeft, {}, {}},
        {"DBCalc3", 150.55, 2.38, 201.88, 8, true, false, Qt::AlignRight, money, "SALDO_COMPUTADO"},
        {"ppLabel5", 2.65, 0.53, -1, 8, false, false, Qt::AlignLeft, {}, {}},
        {"ppNomeUsuario", 77.79, 0.53, -1, 8, false, false, Qt::AlignLeft, {}, {}},
        {"ppLabel6", 129.05, 0.53, -1, 8, false, false, Qt::AlignLeft, {}, {}},
        {"ppSystemVariable1", 141.75, 0.53, -1, 8, false, false, Qt::AlignLeft, "dd/mm/yyyy hh:nn", {}},
        {"ppLabel8", 189.20, 0.53, -1, 8, false, false, Qt::AlignLeft, {}, {}},
        {"ppSystemVariable2", 199.25, 0.53, -1, 8, false, false, Qt::AlignLeft, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Element& e = r->elementNamed(QString::fromLatin1(row.name));
        EXPECT_NEAR(e.left, row.left, kTol);
        EXPECT_NEAR(e.top, row.top, kTol);
        if (row.right >= 0) {
            EXPECT_NEAR(e.left + e.width, row.right, kTol);
        }
        if (row.size > 0) {
            EXPECT_EQ(e.font.family, QStringLiteral("Arial"));
            EXPECT_DOUBLE_EQ(e.font.pointSize, row.size);
            EXPECT_EQ(e.font.bold, row.bold);
            EXPECT_EQ(e.font.italic, row.italic);
            EXPECT_EQ(e.alignment & Qt::AlignHorizontal_Mask, row.align);
        }
        EXPECT_EQ(e.displayFormat, row.format);
        EXPECT_EQ(e.column, QString::fromLatin1(row.column.toLatin1()));
    }
    // Texts, colours, rules and sums.
    EXPECT_EQ(r->elementNamed(QStringLiteral("ppLabel3")).text, QStringLiteral("Balanço Patrimonial"));
    EXPECT_EQ(r->elementNamed(QStringLiteral("ppLabel11")).text, QStringLiteral("CTB004"));
    EXPECT_EQ(r->elementNamed(QStringLiteral("ppLabel1")).text, QStringLiteral("RESULTADO DO BALANÇO"));
    EXPECT_EQ(r->elementNamed(QStringLiteral("ppLabel5")).text, QStringLiteral("VELTRANO Software"));
    EXPECT_EQ(r->elementNamed(QStringLiteral("ppShape1")).fill, QColor(201, 201, 201));
    EXPECT_FALSE(r->elementNamed(QStringLiteral("ppShape1")).outline);
    EXPECT_EQ(r->elementNamed(QStringLiteral("ppShape2")).fill, QColor(128, 128, 128));
    EXPECT_TRUE(r->elementNamed(QStringLiteral("ppShape2")).outline);
    EXPECT_NEAR(r->elementNamed(QStringLiteral("ppShape2")).height, 6.08, kTol);
    EXPECT_EQ(r->elementNamed(QStringLiteral("ppLabel1")).color, QColor(Qt::white));
    EXPECT_EQ(r->elementNamed(QStringLiteral("DBCalc3")).color, QColor(Qt::white));
    EXPECT_EQ(r->elementNamed(QStringLiteral("Line2")).penStyle, Qt::DotLine);
    EXPECT_EQ(r->elementNamed(QStringLiteral("Line2")).color, QColor(192, 192, 192));
    EXPECT_TRUE(r->elementNamed(QStringLiteral("DBText1")).suppressRepeated);
    EXPECT_EQ(r->elementNamed(QStringLiteral("DBCalc1")).resetGroup, QStringLiteral("ppGroup1"));
    EXPECT_EQ(r->elementNamed(QStringLiteral("DBCalc2")).resetGroup, QStringLiteral("ppGroup2"));
    EXPECT_TRUE(r->elementNamed(QStringLiteral("DBCalc3")).resetGroup.isEmpty());
    for (const char* rule : {"ppLine4", "ppLine3"}) {
        EXPECT_TRUE(r->elementNamed(QString::fromLatin1(rule)).fullWidth) << rule;
    }
    EXPECT_NEAR(r->elementNamed(QStringLiteral("ppLine4")).top, 20.64, kTol);
    EXPECT_NEAR(r->elementNamed(QStringLiteral("ppLine3")).top, 31.48, kTol);
}

// Text primitives of a page, in painting order.
std::vector<Primitive> texts(const Page& page) {
    std::vector<Primitive> out;
    for (const Primitive& p : page.items)
        if (p.kind == PrimitiveKind::Text && !p.text.isEmpty())
            out.push_back(p);
    return out;
}

// The text painted in a column box (left..right in band coordinates) on the line whose top is `y`.
QString textAt(const Page& page, double left, double right, double y) {
    for (const Primitive& p : page.items)
        if (p.kind == PrimitiveKind::Text && std::abs(p.box.top() - y) < 0.5 &&
            p.box.left() >= kMargin + left - kTol && p.box.right() <= kMargin + right + kTol)
            return p.text;
    return {};
}

// The tops of the detail lines showing `description`.
std::vector<double> linesOf(const Page& page, const QString& description) {
    std::vector<double> tops;
    for (const Primitive& p : page.items)
        if (p.kind == PrimitiveKind::Text && p.text == description &&
            std::abs(p.box.left() - (kMargin + 46.30)) < kTol)
            tops.push_back(p.box.top());
    return tops;
}

QString money(const QString& digits) {
    // Amounts below a thousand: only the decimal character depends on the regional settings.
    QString text = digits;
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

class BalancePages : public ::testing::Test {
protected:
    BalanceDatabase data;

    report::PageModel generate(double company, const QDate& date) {
        query.close();
        ctb::balance::openStatement(query, company, date);
        report = std::make_unique<TppReport>();
        ctb::balance::prepareReport(*report, &query);
        return report->generate();
    }

    TQuery query;
    std::unique_ptr<TppReport> report;
};

// The sundry payables print three lines, two of them tied on subgroup and detail: the group's total
// prints once, on the line that prints last; the purchase-return line is negative and prints in
// parentheses, while the result counts it positive.
TEST_F(BalancePages, GroupTotalOnlyOnTheLastLineEvenWithTies) {
    data.run(QStringLiteral(R"SQL(
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (4, 1, 'D', julianday('2026-10-01'), 200);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (4, 501, 200);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (7, 1, 'O', julianday('2026-10-01'), 400);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (7, 501, 400);
insert into "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor) values (8, 1, 'O', julianday('2026-10-01'), 90);
insert into "vorta_fin.custo_titulo_pagar" (sequencial_titulo_pagar, codigo_empenho, valor) values (8, 700, 90);
insert into "vorta_mat.nota_saida" (sequencial_nota_saida, codigo_empresa, valor_total) values (1, 1, 300);
insert into "vorta_mat.nota_devolucao" (sequencial_nota_devolucao, sequencial_nota_saida) values (1, 1);
insert into "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, sequencial_especie_titulo, codigo_empenho, data_emissao, valor) values (1, 1, 'D', 1, 57, julianday('2026-12-01'), 300);
insert into "vorta_fin.relacionamento_titulo_receber" (sequencial_titulo_receber, sequencial_nota_saida) values (1, 1)
)SQL"));
    const report::PageModel model = generate(1, QDate(2026, 12, 31));
    ASSERT_EQ(model.pageCount(), 1);
    const Page& page = model.pages[0];

    // Group 299: 200.00 (account 501), then the two 9996 lines, 90.00 and 400.00; the total
    // 690.00 prints on the 400.00 line only.
    const std::vector<double> tops = linesOf(page, QStringLiteral("RENEGOCIACOES (TITULOS CONVERTIDOS)"));
    // Also the receivable renegotiation line of group 199 (empty amount) shows that text.
    ASSERT_EQ(tops.size(), 3u);
    const double first9996 = tops[1];
    const double last9996 = tops[2];
    EXPECT_EQ(textAt(page, 138.64, 168.01, first9996), money(QStringLiteral("90.00")));
    EXPECT_EQ(textAt(page, 138.64, 168.01, last9996), money(QStringLiteral("400.00")));
    EXPECT_EQ(textAt(page, 171.19, 201.88, first9996), QString());
    EXPECT_EQ(textAt(page, 171.19, 201.88, last9996), money(QStringLiteral("690.00")));
    const double impostos = linesOf(page, QStringLiteral("IMPOSTOS A RECOLHER")).at(0);
    EXPECT_EQ(textAt(page, 171.19, 201.88, impostos), QString());

    // Group 105: receipts to regularise (empty amount) and the purchase return, -300.00 printed as
    // (300.00); the group total (300.00) on that last line.
    const double devolucao = linesOf(page, QStringLiteral("DEVOLUÇÕES DE COMPRAS")).at(0);
    const double regularizar = linesOf(page, QStringLiteral("RECEBIMENTOS A REGULARIZAR")).at(0);
    EXPECT_LT(regularizar, devolucao);
    EXPECT_EQ(textAt(page, 138.64, 168.01, devolucao), money(QStringLiteral("(300.00)")));
    EXPECT_EQ(textAt(page, 171.19, 201.88, devolucao), money(QStringLiteral("(300.00)")));
    EXPECT_EQ(textAt(page, 171.19, 201.88, regularizar), QString());

    // Every group total printed sits on its group's last line: count them. Groups whose lines all
    // have empty amounts (104, 199, 202) print an empty total; 101 (1,000.00), 105 ((300.00)), 203
    // (0.00) and 299 (690.00) print theirs: four totals in bold in DBCalc1's box.
    int totals = 0;
    for (const Primitive& p : texts(page))
        if (p.font.bold && std::abs(p.box.right() - (kMargin + 201.88)) < 0.2 && p.font.pointSize == 7)
            ++totals;
    EXPECT_EQ(totals, 4);

    // Summary: ATIVO 1,000.00 bank - 300 purchase return = 700.00 of SALDO but + 300 into the
    // result; PASSIVO 200 + 90 + 400 + 0 (sales returns) = 690.00. Result: 1,000 + 300 - 690 =
    // 610.00.
    bool result = false;
    for (const Primitive& p : texts(page))
        if (p.text == money(QStringLiteral("610.00")) && p.color == QColor(Qt::white))
            result = true;
    EXPECT_TRUE(result);
}

// With nothing to print but the one-line sources (company 2 has no bank account), the report still
// prints its header, lines, summary and footer; an empty statement (a company that does not exist
// still gives the one-line sources) is covered by the same run.
TEST_F(BalancePages, HeaderSummaryAndFooterAlwaysPrint) {
    const report::PageModel model = generate(2, QDate(2026, 12, 31));
    ASSERT_EQ(model.pageCount(), 1);
    QStringList all;
    for (const Primitive& p : texts(model.pages[0]))
        all << p.text;
    for (const char* expected : {"Balanço Patrimonial", "CTB004", "ATIVO", "PASSIVO", "RESULTADO DO BALANÇO",
                                 "VELTRANO Software", "Página:"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    // Only the sales-return line has an amount (0.00): the result is 0.00 (nothing else counts).
    EXPECT_TRUE(all.contains(money(QStringLiteral("0.00"))));
}

// A group that would split at the page's end starts on the next page whole.
TEST_F(BalancePages, GroupsKeptTogetherAcrossAPageBreak) {
    // 55 bank accounts of 10.00 each fill most of the first page (a page holds about 60 lines of
    // 3.70 mm below the header); the client group's 10 lines do not fit after them.
    QString script;
    for (int i = 0; i < 55; ++i)
        script += QStringLiteral(
                      "insert into \"vorta_fin.conta_corrente\" (sequencial_conta_corrente, codigo_empresa, "
                      "sequencial_agencia, nome, numero_conta, saldo_inicial) values (%1, 1, 1, 'CONTA %1', "
                      "'%1', 10);\n")
                      .arg(100 + i);
    for (int i = 0; i < 10; ++i) {
        script += QStringLiteral("insert into \"vorta_fin.especie_cobranca\" (id_especie_cobranca, "
                                 "descricao) values (%1, 'ESPECIE %1');\n")
                      .arg(10 + i);
        script += QStringLiteral("insert into \"vorta_fin.titulo_receber\" (sequencial_titulo_receber, "
                                 "codigo_empresa, origem, "
                                 "id_especie_cobranca, data_emissao, valor) values (%1, 1, 'F', %1, "
                                 "julianday('2026-12-01'), 5);\n")
                      .arg(10 + i);
    }
    data.run(script);
    const report::PageModel model = generate(1, QDate(2026, 12, 31));
    ASSERT_GE(model.pageCount(), 2);
    int onFirst = 0, onSecond = 0;
    for (int i = 0; i < 10; ++i) {
        const QString text = QStringLiteral("ESPECIE %1").arg(10 + i);
        onFirst += int(linesOf(model.pages[0], text).size());
        onSecond += int(linesOf(model.pages[1], text).size());
    }
    EXPECT_EQ(onFirst, 0);
    EXPECT_EQ(onSecond, 10);
    // The bank group itself stays whole on the first page.
    EXPECT_EQ(linesOf(model.pages[0], QStringLiteral("CONTA 154")).size(), 1u);
}

} // namespace
} // namespace ctb::test
