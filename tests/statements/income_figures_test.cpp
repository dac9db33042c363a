// The income statement's figures: each statement on a small fixture whose expected values are worked
// out by hand in incomefixture.cpp (every source, with each row a source must leave out), and the
// chain of values from one statement into the next through the form's run.
#include "db/query.h"
#include "forms/paramcontrols.h"
#include "incomefixture.h"
#include "scripteddialogs.h"
#include "statements/income/rdemonstrativoresultadoexercicio.h"

#include <QCheckBox>
#include <gtest/gtest.h>

using namespace ctb;
using namespace ctb::test;

namespace {

const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

struct Line {
    const char* familia;
    const char* grupo;
    const char* nome;
    // stock start qty, kg, value; purchases qty, kg, value; sales qty, kg, value; stock end qty, kg, value
    const char* measures[12];
};

// Rows come back in the order ARROZ, FEIJAO, SUCOS, then the line with no family or group. The
// four whole-result totals are sums over these rows. Sales: 600 + 0 + 400 + 150 = 1150. Purchases:
// 810 + 90 = 900. Both stocks, 500 and 805, are ARROZ's alone.
TEST(IncomeFigures, StockPurchasesAndSalesByFamilyAndGroup) {
    IncomeDatabase db;
    db.insertSalesStockPurchases();
    auto q = openStatement(QStringLiteral("qr_relatorio.sql"),
                           {{"data_inicial", kFrom}, {"data_final", kTo}, {"codigo_empresa", 1}});
    // The line with null family and group codes carries sales titles without a product: it has a
    // sales value of 150 but null quantity and weight.
    const Line expected[] = {
        {"1", "1", "ARROZ", {"10", "100", "500", "20", "1000", "810", "8", "80", "600", "14", "140", "805"}},
        {"1", "2", "FEIJAO", {"0", "0", "0", "4", "4", "90", "0", "0", "0", "0", "0", "0"}},
        {"2", "1", "SUCOS", {"0", "0", "0", "0", "0", "0", "4", "20", "400", "0", "0", "0"}},
        {"null",
         "null",
         "TITULOS AVULSOS",
         {"0", "0", "0", "0", "0", "0", "null", "null", "150", "0", "0", "0"}},
    };
    // Indexed in step with Line::measures, so columns[c] names the column that measures[c] is
    // compared with.
    const char* const columns[12] = {
        "QUANTIDADE_ESTOQUE_INICIAL", "PESO_ESTOQUE_INICIAL", "VALOR_ESTOQUE_INICIAL",
        "COMPRA_QUANTIDADE",          "COMPRA_PESO",          "COMPRA_VALOR",
        "VENDA_QUANTIDADE",           "VENDA_PESO",           "VENDA_VALOR",
        "QUANTIDADE_ESTOQUE_FINAL",   "PESO_ESTOQUE_FINAL",   "VALOR_ESTOQUE_FINAL"};
    // A fatal assert here keeps the walk below from moving the cursor past the last record when
    // the count differs.
    ASSERT_EQ(q->recordCount(), 4);
    int row = 0;
    for (const Line& line : expected) {
        // Records are numbered from 1; the pre-increment makes the first expected line record 1.
        q->setRecNo(++row);
        SCOPED_TRACE(line.nome);
        EXPECT_EQ(q->fieldByName(QStringLiteral("NOME_GRUPO")).asString().toStdString(), line.nome);
        EXPECT_EQ(decimal(*q, "CODIGO_FAMILIA"), line.familia);
        EXPECT_EQ(decimal(*q, "CODIGO_GRUPO"), line.grupo);
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(decimal(*q, columns[c]), line.measures[c]) << columns[c];
        // the four totals of the whole result stand on every line
        EXPECT_EQ(decimal(*q, "RECEITAS_VENDAS"), "1150");
        EXPECT_EQ(decimal(*q, "COMPRAS"), "900");
        EXPECT_EQ(decimal(*q, "ESTOQUE_INICIAL"), "500");
        EXPECT_EQ(decimal(*q, "ESTOQUE_FINAL"), "805");
    }
}

// The same statement, opened for company 2, separates the totals that follow codigo_empresa (sales
// and initial stock) from COMPRAS, which stays at company 1's 900.
TEST(IncomeFigures, PurchasesAreCompany1sWhateverCompanyIsChosen) {
    IncomeDatabase db;
    db.insertSalesStockPurchases();
    // company 2 has no stock in 4 or 8 and its only sales title (90.00) is of origin F in March
    auto q = openStatement(QStringLiteral("qr_relatorio.sql"),
                           {{"data_inicial", kFrom}, {"data_final", kTo}, {"codigo_empresa", 2}});
    EXPECT_EQ(decimal(*q, "COMPRAS"), "900");        // company 1's purchases: 810 + 90
    EXPECT_EQ(decimal(*q, "RECEITAS_VENDAS"), "90"); // company 2's own sales, a title without a note
    EXPECT_EQ(decimal(*q, "ESTOQUE_INICIAL"), "0");
}

// One expected row of qr_despesacontabil.sql. linha is the line's position inside its cost object,
// starting again at 1 for each object. percentualObjeto is the whole object's share of the total.
// Values are the strings decimal() gives, with "null" for a null column.
struct ExpenseLine {
    const char* conta;
    const char* objeto; // code, "null" for none
    const char* descricaoObjeto;
    const char* credito;
    const char* debito;
    const char* saldo;
    const char* percentual;
    int linha;
    const char* percentualObjeto;
};

// The record count is asserted before the walk so setRecNo never runs past the result. VALOR_TOTAL
// repeats the same grand total on every row, so it is passed once rather than per line.
void expectExpenses(TQuery& q, const std::vector<ExpenseLine>& expected, const char* total) {
    ASSERT_EQ(q.recordCount(), int(expected.size()));
    int row = 0;
    for (const ExpenseLine& e : expected) {
        q.setRecNo(++row);
        SCOPED_TRACE(std::string(e.conta) + " / " + e.objeto);
        EXPECT_EQ(decimal(q, "CODIGO_EMPENHO"), e.conta);
        EXPECT_EQ(decimal(q, "CODIGO_OBJETO_CUSTO"), e.objeto);
        EXPECT_EQ(q.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).asString().toStdString(),
                  e.descricaoObjeto);
        EXPECT_EQ(decimal(q, "CREDITO"), e.credito);
        EXPECT_EQ(decimal(q, "DEBITO"), e.debito);
        EXPECT_EQ(decimal(q, "SALDO"), e.saldo);
        EXPECT_EQ(decimal(q, "VALOR_TOTAL"), total);
        EXPECT_EQ(decimal(q, "PERCENTUAL"), e.percentual);
        EXPECT_EQ(q.fieldByName(QStringLiteral("LINHA_OBJETO_CUSTO")).asInteger(), e.linha);
        EXPECT_EQ(decimal(q, "PERCENTUAL_OBJETO_CUSTO"), e.percentualObjeto);
    }
}

// With listar_objeto_custo 0, all four accounts fall in one group. linha runs 1 to 4 and each
// group share is 100. PERCENTUAL is the balance over the total times 100: for example -300 / -1650
// * 100 = 18.18182 to five places. The credit of 250 on 401 gives a negative share, -15.15152. The
// total is -300 - 1200 - 400 + 250 = -1650.
TEST(IncomeFigures, ExpensesByAccountWithoutTheCostObjectBreakdown) {
    IncomeDatabase db;
    db.insertExpenses();
    auto q = openStatement(
        QStringLiteral("qr_despesacontabil.sql"),
        {{"data_inicial", kFrom}, {"data_final", kTo}, {"codigo_empresa", 1}, {"listar_objeto_custo", 0}});
    expectExpenses(*q,
                   {
                       {"301", "null", "SEM OBJETO DE CUSTO", "null", "300", "-300", "18.18182", 1, "100"},
                       {"302", "null", "SEM OBJETO DE CUSTO", "null", "1200", "-1200", "72.72727", 2, "100"},
                       {"305", "null", "SEM OBJETO DE CUSTO", "null", "400", "-400", "24.24242", 3, "100"},
                       {"401", "null", "SEM OBJETO DE CUSTO", "250", "null", "250", "-15.15152", 4, "100"},
                   },
                   "-1650");
    // The cursor is still on record 4 after expectExpenses, so this reads account 401's
    // description.
    EXPECT_EQ(q->fieldByName(QStringLiteral("CONTA_CONTABIL")).asString(),
              QStringLiteral("RECEITAS FINANCEIRAS"));
}

// Account 302 is split across objects: 1000 falls on object 1 and 200 has no object. Objects are
// ordered by code with the null object after them, and the line numbers start again at 1 inside
// each object.
TEST(IncomeFigures, ExpensesByCostObjectWithUnknownCostObjectsLast) {
    IncomeDatabase db;
    db.insertExpenses();
    auto q = openStatement(
        QStringLiteral("qr_despesacontabil.sql"),
        {{"data_inicial", kFrom}, {"data_final", kTo}, {"codigo_empresa", 1}, {"listar_objeto_custo", 1}});
    // object 1: -1400/-1650*100 = 84.8484.. -> 84.848; object 2: -300/-1650 -> 18.182;
    // none: (-200+250)/-1650*100 = -3.0303.. -> -3.03
    // lines: -1000/-1650 -> 60.60606; -200/-1650 -> 12.12121
    expectExpenses(*q,
                   {
                       {"302", "1", "ADMINISTRATIVO", "null", "1000", "-1000", "60.60606", 1, "84.848"},
                       {"305", "1", "ADMINISTRATIVO", "null", "400", "-400", "24.24242", 2, "84.848"},
                       {"301", "2", "COMERCIAL", "null", "300", "-300", "18.18182", 1, "18.182"},
                       {"302", "null", "SEM OBJETO DE CUSTO", "null", "200", "-200", "12.12121", 1, "-3.03"},
                       {"401", "null", "SEM OBJETO DE CUSTO", "250", "null", "250", "-15.15152", 2, "-3.03"},
                   },
                   "-1650");
}

// Only record 2 is checked. In account order that is still 302, as in the company-1 run without
// the breakdown.
TEST(IncomeFigures, ExpensesOfEveryCompanyWithCompanyZero) {
    IncomeDatabase db;
    db.insertExpenses();
    // company 2's debit of 800 on 302 joins: 302 = 1000 + 200 + 800 = 2000; total 250 - 2700 = -2450
    auto q = openStatement(
        QStringLiteral("qr_despesacontabil.sql"),
        {{"data_inicial", kFrom}, {"data_final", kTo}, {"codigo_empresa", 0}, {"listar_objeto_custo", 0}});
    q->setRecNo(2);
    EXPECT_EQ(decimal(*q, "CODIGO_EMPENHO"), "302");
    EXPECT_EQ(decimal(*q, "DEBITO"), "2000");
    EXPECT_EQ(decimal(*q, "VALOR_TOTAL"), "-2450");
}

// The four totals are passed as the values qr_relatorio produces for the same rows.
// RECEITA_LIQUIDA is 1150 - 120 = 1030. CMV is 500 + 900 - 70 - 805 = 525. LUCRO_BRUTO is 1030 -
// 525 = 505. The adjustment columns then take it to 607, a net change of 102.
TEST(IncomeFigures, GrossProfitAndItsAdjustments) {
    IncomeDatabase db;
    db.insertAdjustments();
    auto q = openStatement(QStringLiteral("qr_lucrobrutoatualizado.sql"), {{"data_inicial", kFrom},
                                                                           {"data_final", kTo},
                                                                           {"codigo_empresa", 1},
                                                                           {"receitas_vendas", 1150},
                                                                           {"estoque_inicial", 500},
                                                                           {"compras", 900},
                                                                           {"estoque_final", 805}});
    ASSERT_EQ(q->recordCount(), 1);
    const std::pair<const char*, const char*> expected[] = {
        {"RECEITAS_VENDAS", "1150"},
        {"DEVOLUCAO_VENDAS", "120"},
        {"RECEITA_LIQUIDA", "1030"},
        {"ESTOQUE_INICIAL", "500"},
        {"COMPRAS", "900"},
        {"DEVOLUCAO_COMPRAS", "70"},
        {"ESTOQUE_FINAL", "805"},
        {"CMV", "525"},
        {"LUCRO_BRUTO", "505"},
        {"DESCONTOS_CONCEDIDOS", "3"},
        {"JUROS_COBRADOS", "14.5"},
        {"ABATIMENTO_CONCEDIDO", "15.5"},
        {"ABATIMENTO_ACORDO", "7"},
        {"BAIXA_CANCELAMENTO", "45"},
        {"BAIXA_CANCELAMENTO_PAGAR", "40"},
        {"DESCONTOS_OBTIDOS", "32"},
        {"JUROS_PAGOS", "4"},
        {"RECEITAS_DIVERSAS", "80"},
        {"AJUSTES_CC", "10"},
        {"LUCRO_BRUTO_ATUALIZADO", "607"},
    };
    // Comparing the field count with the list catches an extra or missing column. Walking the
    // columns by index also checks their order, not just their presence.
    ASSERT_EQ(q->fieldCount(), int(std::size(expected)));
    for (int i = 0; i < q->fieldCount(); ++i) {
        // columns in the statement's order, with the server's names
        EXPECT_EQ(q->field(i).fieldName().toUpper().toStdString(), expected[i].first);
        // This overload of decimal takes the field value directly, since the column is reached by
        // index rather than by name.
        EXPECT_EQ(decimal(q->field(i).value()), expected[i].second) << expected[i].first;
    }
}

// No fixture rows are inserted: the statement is computed from its three parameters alone.
// LUCRO_LIQUIDO is lucro_bruto plus total_despesas. The percentage is the net over valor_Venda
// times 100, and 0 when the sales value is zero. For example -75 / 300 * 100 = -25, and 500 / 800
// * 100 = 62.5.
TEST(IncomeFigures, NetProfitRules) {
    IncomeDatabase db;
    struct Case {
        double lucroBruto, totalDespesas, valorVenda;
        const char* liquido;
        const char* perc;
    };
    const Case cases[] = {
        {1000, -300, 2000, "700", "35"}, // 1000 + (-300); 700/2000*100
        {-50, -25, 300, "-75", "-25"},   // a loss
        {400, 0, 0, "400", "0"},         // no sales: the percentage is 0, no division
        {400, 100, 800, "500", "62.5"},  // a net credit of the expense lines adds
    };
    for (const Case& c : cases) {
        auto q = openStatement(QStringLiteral("qr_lucroliquido.sql"), {{"lucro_bruto", c.lucroBruto},
                                                                       {"total_despesas", c.totalDespesas},
                                                                       {"valor_Venda", c.valorVenda}});
        SCOPED_TRACE(c.liquido);
        // The double parameter goes through the same decimal formatting as the column, so the
        // comparison does not depend on how 1000 or -50 would be spelled by hand.
        EXPECT_EQ(decimal(*q, "LUCRO_BRUTO"), decimal(c.lucroBruto));
        EXPECT_EQ(decimal(*q, "LUCRO_LIQUIDO"), c.liquido);
        // In every case the transfer to profit and loss equals the net figure, and
        // SALDO_APURADO_PERIODO stays 0.
        EXPECT_EQ(decimal(*q, "TRANSF_LUCROS_PREJUIZOS"), c.liquido);
        EXPECT_EQ(decimal(*q, "SALDO_APURADO_PERIODO"), "0");
        EXPECT_EQ(decimal(*q, "PERC_SOBRE_FATURAMENTO"), c.perc);
    }
}

// The form's run: the values flow from one statement into the next.
class IncomeRun : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the form goes before the dialog scope and the
    // database it reads.
    IncomeDatabase db;
    ScriptedDialogs dialogs;
    // The scope holds the scripted dialogs for as long as the fixture lives; the run test relies
    // on dialogs.messages to see whether anything was shown.
    ScriptedDialogs::Scope dialogScope{dialogs};
    std::unique_ptr<TF_RDemonstrativoResultadoExercicio> form;

    // Dates go in as dd/MM/yyyy strings, unlike the QDate parameters of the direct statements. The
    // breakdown entry is inserted only when asked for, with an empty value. The result is
    // batchRun's.
    bool run(int company, const QString& from, const QString& to, bool breakdown = false) {
        // The form is built on the first run and reused by later ones, so a test can insert its
        // rows before the form exists.
        if (!form)
            form.reset(CreateForm<TF_RDemonstrativoResultadoExercicio>());
        statements::BatchOptions options;
        options.company = company;
        options.values = {{"from", from}, {"to", to}};
        if (breakdown)
            options.values.insert(QStringLiteral("breakdown"), QString());
        form->batchSetParameters(options);
        return form->batchRun();
    }
};

// This walks the whole chain: qr_relatorio's totals become the gross-profit parameters, and then
// the updated gross profit and the expense total give the net profit.
TEST_F(IncomeRun, TheTotalsFlowIntoGrossProfitAndTheNetProfit) {
    db.insertSalesStockPurchases();
    db.insertExpenses();
    db.insertAdjustments();
    ASSERT_TRUE(run(1, QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026")));
    // The intermediate statements are read through the form's own query members once batchRun has
    // returned.
    TQuery& lba = *form->Qr_LucroBrutoAtualizado;
    // Qr_Relatorio's totals arrive as the four parameters
    EXPECT_EQ(decimal(lba, "RECEITAS_VENDAS"), "1150");
    EXPECT_EQ(decimal(lba, "ESTOQUE_INICIAL"), "500");
    EXPECT_EQ(decimal(lba, "COMPRAS"), "900");
    EXPECT_EQ(decimal(lba, "ESTOQUE_FINAL"), "805");
    // with every set of rows present the sundry title of the sales rows (40.00, origin D) is a sundry
    // revenue too: 80 + 40 = 120, and the updated gross profit 607 + 40 = 647
    EXPECT_EQ(decimal(lba, "RECEITAS_DIVERSAS"), "120");
    EXPECT_EQ(decimal(lba, "LUCRO_BRUTO_ATUALIZADO"), "647");
    // This is the same -1650 that the company-1 expense statement gives with the breakdown off.
    EXPECT_EQ(decimal(*form->Qr_DespesaContabil, "VALOR_TOTAL"), "-1650");
    // net: 647 + (-1650) = -1003; -1003 / 1150 * 100 = -87.2173913043478 (15 digits)
    TQuery& net = *form->Qr_LucroLiquido;
    EXPECT_EQ(decimal(net, "LUCRO_BRUTO"), "647");
    EXPECT_EQ(decimal(net, "LUCRO_LIQUIDO"), "-1003");
    EXPECT_EQ(decimal(net, "TRANSF_LUCROS_PREJUIZOS"), "-1003");
    EXPECT_EQ(decimal(net, "SALDO_APURADO_PERIODO"), "0");
    EXPECT_EQ(decimal(net, "PERC_SOBRE_FATURAMENTO"), "-87.2173913043478");
    // A run that succeeds is expected to show no message through the scripted dialogs.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace
