// The income statement's edge cases, run through the form: the breakdown on and off, a title without
// an exit note, no sales, no expenses, expense lines that balance to zero, a period that starts after
// it ends, warehouses that do not count; and the run's own checks and messages.
#include "db/query.h"
#include "forms/paramcontrols.h"
#include "incomefixture.h"
#include "report/report.h"
#include "scripteddialogs.h"
#include "statements/income/rdemonstrativoresultadoexercicio.h"

#include <QCheckBox>
#include <functional>
#include <gtest/gtest.h>

using namespace ctb;
using namespace ctb::test;

namespace {

// Members are built in declaration order: the database, then the scripted dialogs and the Scope
// over them, then the form. The form is therefore destroyed first, while the dialogs are still in
// place.
class IncomeEdge : public ::testing::Test {
protected:
    IncomeDatabase db;
    ScriptedDialogs dialogs;
    ScriptedDialogs::Scope dialogScope{dialogs};
    std::unique_ptr<TF_RDemonstrativoResultadoExercicio> form{
        CreateForm<TF_RDemonstrativoResultadoExercicio>()};

    // Passes the parameters as text values, the way the batch command does, and returns batchRun's
    // result. breakdown is turned on by the key's presence with an empty value.
    bool run(const QString& from, const QString& to, bool breakdown = false, int company = 1) {
        statements::BatchOptions options;
        options.company = company;
        options.values = {{"from", from}, {"to", to}};
        if (breakdown)
            options.values.insert(QStringLiteral("breakdown"), QString());
        form->batchSetParameters(options);
        return form->batchRun();
    }
};

// Moves the cursor through every record, counting from 1, and collects each value's decimal text.
// It leaves the cursor on the last record, and an empty query gives an empty list.
QList<std::string> column(TQuery& q, const char* name) {
    QList<std::string> values;
    for (int row = 1; row <= q.recordCount(); ++row) {
        q.setRecNo(row);
        values << decimal(q, name);
    }
    return values;
}

// rows fills the case's fresh database before the run. check inspects the form's queries after a
// run that must succeed without any dialog.
struct EdgeCase {
    const char* name;
    std::function<void(IncomeDatabase&)> rows;
    const char* from;
    const char* to;
    bool breakdown;
    std::function<void(TF_RDemonstrativoResultadoExercicio&)> check;
};

TEST(IncomeEdgeCases, TableOfCases) {
    // The statement for a period with the stock rows only (no sales, no purchases, no expenses):
    // ARROZ 500.00 at the start, 805.00 at the end (see incomefixture.cpp).
    const auto stockOnly = [](IncomeDatabase& d) {
        d.insertSalesStockPurchases();
        // Deleting the receivable titles and entry notes removes the sales and purchases. Expenses
        // were never inserted.
        d.exec(QStringLiteral("delete from \"vorta_fin.titulo_receber\""));
        d.exec(QStringLiteral("delete from \"vorta_mat.nota_entrada\""));
    };
    const EdgeCase cases[] = {
        {"breakdown off: one cost object, lines numbered 1, 2, 3 in order",
         [](IncomeDatabase& d) {
             d.insertSalesStockPurchases();
             d.insertExpenses();
         },
         "01/03/2026", "31/03/2026", false,
         [](TF_RDemonstrativoResultadoExercicio& f) {
             TQuery& q = *f.Qr_DespesaContabil;
             // Without the breakdown, all four expense lines share the null cost object, so their
             // numbering runs unbroken across codes 301, 302, 305 and 401.
             EXPECT_EQ(column(q, "LINHA_OBJETO_CUSTO"), (QList<std::string>{"1", "2", "3", "4"}));
             EXPECT_EQ(column(q, "CODIGO_OBJETO_CUSTO"),
                       (QList<std::string>{"null", "null", "null", "null"}));
             EXPECT_EQ(column(q, "CODIGO_EMPENHO"), (QList<std::string>{"301", "302", "305", "401"}));
         }},
        {"breakdown on: an unknown cost object falls under SEM OBJETO DE CUSTO, last",
         [](IncomeDatabase& d) {
             d.insertSalesStockPurchases();
             d.insertExpenses();
         },
         "01/03/2026", "31/03/2026", true,
         [](TF_RDemonstrativoResultadoExercicio& f) {
             TQuery& q = *f.Qr_DespesaContabil;
             // With the breakdown, numbering restarts at 1 in each cost object: 1 and 2 under
             // object 1, 1 under object 2, and 1 and 2 under the null object.
             EXPECT_EQ(column(q, "CODIGO_OBJETO_CUSTO"), (QList<std::string>{"1", "1", "2", "null", "null"}));
             EXPECT_EQ(column(q, "LINHA_OBJETO_CUSTO"), (QList<std::string>{"1", "2", "1", "1", "2"}));
             // Record 4 is the first line of the null cost object.
             q.setRecNo(4);
             EXPECT_EQ(q.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).asString(),
                       QStringLiteral("SEM OBJETO DE CUSTO"));
         }},
        {"a title without an exit note: TITULOS AVULSOS without codes, last",
         [](IncomeDatabase& d) { d.insertSalesStockPurchases(); }, "01/03/2026", "31/03/2026", false,
         [](TF_RDemonstrativoResultadoExercicio& f) {
             TQuery& q = *f.Qr_Relatorio;
             // last() reaches the final row, where the titles without an exit note are gathered.
             q.last();
             EXPECT_EQ(q.fieldByName(QStringLiteral("NOME_GRUPO")).asString(),
                       QStringLiteral("TITULOS AVULSOS"));
             EXPECT_EQ(decimal(q, "CODIGO_FAMILIA"), "null");
             EXPECT_EQ(decimal(q, "VENDA_VALOR"), "150");
         }},
        {"no sales: RECEITAS_VENDAS 0 and PERC_SOBRE_FATURAMENTO 0", stockOnly, "01/03/2026", "31/03/2026",
         false,
         [](TF_RDemonstrativoResultadoExercicio& f) {
             EXPECT_EQ(decimal(*f.Qr_LucroBrutoAtualizado, "RECEITAS_VENDAS"), "0");
             // no returns either: DEVOLUCAO_VENDAS empty, RECEITA_LIQUIDA = RECEITAS_VENDAS
             EXPECT_EQ(decimal(*f.Qr_LucroBrutoAtualizado, "DEVOLUCAO_VENDAS"), "null");
             EXPECT_EQ(decimal(*f.Qr_LucroBrutoAtualizado, "RECEITA_LIQUIDA"), "0");
             EXPECT_EQ(decimal(*f.Qr_LucroLiquido, "PERC_SOBRE_FATURAMENTO"), "0");
         }},
        {"no expenses: TOTAL_DESPESAS 0, so the net profit is the updated gross profit", stockOnly,
         "01/03/2026", "31/03/2026", false,
         [](TF_RDemonstrativoResultadoExercicio& f) {
             EXPECT_EQ(f.Qr_DespesaContabil->recordCount(), 0);
             // CMV 500 - 805 = -305; LUCRO_BRUTO 0 - (-305) = 305
             EXPECT_EQ(decimal(*f.Qr_LucroBrutoAtualizado, "LUCRO_BRUTO_ATUALIZADO"), "305");
             EXPECT_EQ(decimal(*f.Qr_LucroLiquido, "LUCRO_LIQUIDO"), "305");
         }},
        {"expense lines that balance (VALOR_TOTAL 0): the proportions are empty and the statement runs",
         [](IncomeDatabase& d) {
             d.insertSalesStockPurchases();
             // a debit of 250 on 302 against the credit of 250 on 401
             d.script(QStringLiteral(
                 "insert into \"vorta_fin.movimento_bancario\" (sequencial_movimento_bancario, "
                 "sequencial_conta_corrente, codigo_especie_movimento, codigo_historico_bancario, data, "
                 "valor, "
                 "codigo_empenho, origem) values (1, 10, 2, 1, julianday('2026-03-05'), 250, 302, 'M'), "
                 "(2, 10, 1, 2, julianday('2026-03-06'), 250, null, 'M');"));
         },
         "01/03/2026", "31/03/2026", true,
         [](TF_RDemonstrativoResultadoExercicio& f) {
             TQuery& q = *f.Qr_DespesaContabil;
             // The debit and credit of 250 cancel in each line's total, and the percentages of a
             // zero total come out empty while the run still succeeds.
             EXPECT_EQ(column(q, "VALOR_TOTAL"), (QList<std::string>{"0", "0"}));
             EXPECT_EQ(column(q, "PERCENTUAL"), (QList<std::string>{"null", "null"}));
             EXPECT_EQ(column(q, "PERCENTUAL_OBJETO_CUSTO"), (QList<std::string>{"null", "null"}));
             // With a net expense of zero, the net profit equals the updated gross profit exactly.
             EXPECT_EQ(decimal(*f.Qr_LucroLiquido, "LUCRO_LIQUIDO"),
                       decimal(*f.Qr_LucroBrutoAtualizado, "LUCRO_BRUTO_ATUALIZADO"));
             // Also lays out the report, checking that empty percentages do not stop it from
             // producing pages.
             EXPECT_GT(f.ppReport->generate().pageCount(), 0);
         }},
        {"start after end: no movement, stock still taken on the day before the start and on the end",
         [](IncomeDatabase& d) {
             d.insertSalesStockPurchases();
             d.insertExpenses();
         },
         "31/03/2026", "01/03/2026", false,
         [](TF_RDemonstrativoResultadoExercicio& f) {
             TQuery& q = *f.Qr_Relatorio;
             ASSERT_EQ(q.recordCount(), 1); // ARROZ, from stock only
             // 30/03: warehouse 4 qty 8, 80 kg; warehouse 8 qty 6, 60 kg at 5.75 -> 805.00
             // 01/03: warehouse 4 qty 10, 100 kg at 5.00 -> 500.00
             EXPECT_EQ(decimal(q, "QUANTIDADE_ESTOQUE_INICIAL"), "14");
             EXPECT_EQ(decimal(q, "VALOR_ESTOQUE_INICIAL"), "805");
             EXPECT_EQ(decimal(q, "QUANTIDADE_ESTOQUE_FINAL"), "10");
             EXPECT_EQ(decimal(q, "VALOR_ESTOQUE_FINAL"), "500");
             // Purchases and sales are taken within the period, which holds no days when the start
             // is after the end, so both read 0.
             EXPECT_EQ(decimal(q, "COMPRA_VALOR"), "0");
             EXPECT_EQ(decimal(q, "VENDA_VALOR"), "0");
             EXPECT_EQ(f.Qr_DespesaContabil->recordCount(), 0);
         }},
        {"warehouses other than 4 and 8 do not count",
         [](IncomeDatabase& d) { d.insertSalesStockPurchases(); }, "01/03/2026", "31/03/2026", false,
         [](TF_RDemonstrativoResultadoExercicio& f) {
             TQuery& q = *f.Qr_Relatorio;
             q.setRecNo(2); // FEIJAO: 50 units in warehouse 1 are not stock here
             EXPECT_EQ(q.fieldByName(QStringLiteral("NOME_GRUPO")).asString(), QStringLiteral("FEIJAO"));
             EXPECT_EQ(decimal(q, "QUANTIDADE_ESTOQUE_INICIAL"), "0");
             EXPECT_EQ(decimal(q, "VALOR_ESTOQUE_FINAL"), "0");
         }},
    };
    // ASSERT_TRUE inside this loop returns from the whole test, so a case whose run fails skips
    // every case after it. SCOPED_TRACE labels each failure with the case name.
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // each case on its own database (the module's one session object) and form
        IncomeDatabase db;
        c.rows(db);
        ScriptedDialogs dialogs;
        ScriptedDialogs::Scope scope(dialogs);
        std::unique_ptr<TF_RDemonstrativoResultadoExercicio> form(
            CreateForm<TF_RDemonstrativoResultadoExercicio>());
        statements::BatchOptions options;
        options.company = 1;
        options.values = {{"from", QLatin1String(c.from)}, {"to", QLatin1String(c.to)}};
        if (c.breakdown)
            options.values.insert(QStringLiteral("breakdown"), QString());
        form->batchSetParameters(options);
        ASSERT_TRUE(form->batchRun());
        // Any dialog, even an informational one, fails these cases.
        EXPECT_TRUE(dialogs.messages.isEmpty());
        c.check(*form);
    }
}

// Only expenses exist, so Qr_Relatorio opens and finds no rows. The run stops there, which shows
// in the other three queries being left closed.
TEST_F(IncomeEdge, WithoutSalesStockOrPurchasesTheRunEndsWithTheMessageAndNothingElseRuns) {
    db.insertExpenses();
    EXPECT_FALSE(run(QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026")));
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral(
                  "Atenção! Não há dados para a Impressão do Relatório para os parâmetros informados!.")});
    // An Information icon for missing data, against the Warning icon used for refused parameters
    // in the next test.
    EXPECT_EQ(dialogs.messages.first().icon, MsgIcon::Information);
    EXPECT_TRUE(form->Qr_Relatorio->isActive());
    EXPECT_FALSE(form->Qr_DespesaContabil->isActive());
    EXPECT_FALSE(form->Qr_LucroBrutoAtualizado->isActive());
    EXPECT_FALSE(form->Qr_LucroLiquido->isActive());
}

TEST_F(IncomeEdge, ParametersMissingOrImpossibleAreRefusedNamingTheFieldBeforeAnyStatement) {
    db.insertSalesStockPurchases();
    struct Case {
        int company;
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {0, "01/03/2026", "31/03/2026", nullptr}, // no company given: the current one (1) stays chosen
        {1, "", "31/03/2026", "Informe a data inicial do período."},
        {1, "01/03/2026", "", "Informe a data final do período."},
        {1, "31/02/2026", "31/03/2026", "Data inicial do período: \"31/02/2026\" não é uma data válida."},
        {1, "01/03/2026", "00/01/2026", "Data final do período: \"00/01/2026\" não é uma data válida."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "current company");
        // The messages are cleared and Qr_Relatorio is closed before each case, so the size and
        // isActive checks see this run alone.
        dialogs.messages.clear();
        form->Qr_Relatorio->close();
        const bool ran = run(QLatin1String(c.from), QLatin1String(c.to), false, c.company);
        // Only the case without a message runs. Each refused case must leave Qr_Relatorio closed
        // and show exactly one warning with its field's text.
        EXPECT_EQ(ran, c.message == nullptr);
        EXPECT_EQ(form->Qr_Relatorio->isActive(), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages.first().text.toStdString(), c.message);
            EXPECT_EQ(dialogs.messages.first().icon, MsgIcon::Warning);
        }
    }
    // a company the user may not see is not chosen, and the run asks for one
    db.exec(QStringLiteral("delete from \"vorta.usuario_empresa\" where codigo_empresa = 1"));
    dialogs.messages.clear();
    form->Qr_Relatorio->close();
    // This is the same company 0 as the first case, which ran. The only change is the deleted row,
    // so that row is what let company 1 be chosen there.
    EXPECT_FALSE(run(QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"), false, 0));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Informe a empresa.")});
    EXPECT_FALSE(form->Qr_Relatorio->isActive());
}

TEST_F(IncomeEdge, TheFormStartsWithTheCurrentCompanyAndEmptyDates) {
    // Sets the session's current company before showing, so FormShow must take company 2 from the
    // session.
    db.exec(QStringLiteral("select \"vorta.pkg_vorta.set_empresa\"(2)"));
    form->FormShow(form.get());
    EXPECT_EQ(form->cbxEmpresa->keyValue().toInt(), 2);
    // The combo text is the code, padded to two digits, in brackets, followed by the name.
    EXPECT_EQ(form->cbxEmpresa->currentText(), QStringLiteral("(02) Beta Filial"));
    EXPECT_TRUE(form->Edt_DataInicial->isEmpty());
    EXPECT_TRUE(form->Edt_DataFinal->isEmpty());
    EXPECT_FALSE(form->ChkBxQuebrarObjetoCusto->isChecked());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Demonstrativo do Resultado do Exercício"));
    // tab order: company, start, end, breakdown
    EXPECT_EQ(form->cbxEmpresa->nextInFocusChain(), form->Edt_DataInicial);
    EXPECT_EQ(form->Edt_DataInicial->nextInFocusChain(), form->Edt_DataFinal);
    EXPECT_EQ(form->Edt_DataFinal->nextInFocusChain(), form->ChkBxQuebrarObjetoCusto);
}

} // namespace
