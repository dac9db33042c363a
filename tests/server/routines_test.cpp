// The ERP routines on tiny hand-built fixtures; expected values are worked out in the comments.
#include "sqlfixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using vorta::test::Connection;

// Wraps an ISO date in julianday('...') SQL text with no escaping, so only the test's own literals
// are passed in.
std::string d(const char* iso) {
    return std::string("julianday('") + iso + "')";
}

// Receivable 1: 1000.00 issued 10/01; receipt 300.10 on 05/02 (15:00), invoice receipt 200.20 on 01/03,
// rebate 99.99 on 15/03. Payable 5: 750.00 issued 02/01; payment 250.25 on 20/01, invoice payment
// 100.00 on 25/02, cancellation 0.75 on 28/02.
TEST(RoutinesTest, OpenValueOfTitlesAtADate) {
    // Payments use the gross amount: the 300.10 receipt lowers the title by 300.10, not by the net
    // 290.00.
    Connection c;
    c.exec(R"(
        INSERT INTO "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, data_emissao, valor)
            VALUES (1, 1, 'F', julianday('2026-01-10'), 1000.00);
        INSERT INTO "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, data, valor_bruto, valor_liquido)
            VALUES (1, julianday('2026-02-05 15:00'), 300.10, 290.00);
        INSERT INTO "vorta_fin.recebimento_fatura" (sequencial_titulo_receber, data, valor_bruto)
            VALUES (1, julianday('2026-03-01'), 200.20);
        INSERT INTO "vorta_fin.baixa_titulo_receber" (sequencial_titulo_receber, data, valor)
            VALUES (1, julianday('2026-03-15'), 99.99);
        INSERT INTO "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor)
            VALUES (5, 1, 'M', julianday('2026-01-02'), 750.00);
        INSERT INTO "vorta_fin.pagamento_titulo" (sequencial_titulo_pagar, data, valor_bruto)
            VALUES (5, julianday('2026-01-20'), 250.25);
        INSERT INTO "vorta_fin.pagamento_fatura" (sequencial_titulo_pagar, data, valor_bruto)
            VALUES (5, julianday('2026-02-25'), 100.00);
        INSERT INTO "vorta_fin.baixa_titulo_pagar" (sequencial_titulo_pagar, data, valor)
            VALUES (5, julianday('2026-02-28'), 0.75);
    )");

    // Receivable 1: 1000.00 - 300.10 = 699.90 from 02-05, - 200.20 = 499.70 from 03-01, - 99.99 =
    // 399.71 from 03-15. Payable 5: 750.00 - 250.25 = 499.75, - 100.00 = 399.75, - 0.75 = 399.00.
    // A title with no row gives NULL.
    const struct {
        const char* function;
        int title;
        const char* date;
        std::optional<double> open;
    } cases[] = {
        {"vorta_fin.pkg_titulo_receber.valor_aberto", 1, "2026-01-31", 1000.00},
        {"vorta_fin.pkg_titulo_receber.valor_aberto", 1, "2026-02-04", 1000.00},
        {"vorta_fin.pkg_titulo_receber.valor_aberto", 1, "2026-02-05", 699.90}, // the whole day counts
        {"vorta_fin.pkg_titulo_receber.valor_aberto", 1, "2026-03-01", 499.70},
        {"vorta_fin.pkg_titulo_receber.valor_aberto", 1, "2026-03-15", 399.71},
        {"vorta_fin.pkg_titulo_receber.valor_aberto", 2, "2026-03-15", std::nullopt},
        {"vorta_fin.pkg_titulo_pagar.valor_aberto", 5, "2026-01-19", 750.00},
        {"vorta_fin.pkg_titulo_pagar.valor_aberto", 5, "2026-01-20", 499.75},
        {"vorta_fin.pkg_titulo_pagar.valor_aberto", 5, "2026-02-25", 399.75},
        {"vorta_fin.pkg_titulo_pagar.valor_aberto", 5, "2026-12-31", 399.00},
    };
    for (const auto& k : cases) {
        // This builds SELECT "function"(title, julianday('date')), with the function name quoted
        // as one identifier.
        const std::string sql =
            std::string("SELECT \"") + k.function + "\"(" + std::to_string(k.title) + ", " + d(k.date) + ")";
        // number() returns nullopt for a NULL result, which the missing title 2 expects; the
        // comparison is exact.
        EXPECT_EQ(c.number(sql), k.open) << sql;
    }
    // The function name resolves in upper case too, and a NULL date gives NULL rather than an
    // error.
    EXPECT_EQ(c.text("SELECT \"VORTA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO\"(1, NULL)"), "NULL");
    // Dates given as text are read as dates, never as the number their first digits make.
    EXPECT_EQ(c.number("SELECT \"vorta_fin.pkg_titulo_receber.valor_aberto\"(1, '2026-02-05')"), 699.90);
    // The DD/MM/YYYY text is read as 20 January, the payment day, giving 750.00 - 250.25.
    EXPECT_EQ(c.number("SELECT \"vorta_fin.pkg_titulo_pagar.valor_aberto\"(5, '20/01/2026')"), 499.75);
    const std::string bad = c.text("SELECT \"vorta_fin.pkg_titulo_receber.valor_aberto\"(1, 'ontem')");
    // Unreadable date text comes back as an error whose text starts with 'ERROR: ORA-'.
    EXPECT_EQ(bad.rfind("ERROR: ORA-", 0), 0u) << bad;
}

// Account 10 opens with 500.00; on 05/01 a credit of 100.10 and a debit of 30.05 (15:00); on 06/01 a
// credit of 10.00. The daily totals follow the movements, also when one changes or goes away.
TEST(RoutinesTest, BankBalanceBeforeADate) {
    Connection c;
    c.exec(R"(
        INSERT INTO "vorta_fin.especie_movimento" VALUES (1, 'Credito', 'C'), (2, 'Debito', 'D');
        INSERT INTO "vorta_fin.conta_corrente" (sequencial_conta_corrente, codigo_empresa, saldo_inicial)
            VALUES (10, 1, 500), (11, 1, 0);
        INSERT INTO "vorta_fin.movimento_bancario"
            (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie_movimento, data, valor)
            VALUES (1, 10, 1, julianday('2026-01-05'), 100.10),
                   (2, 10, 2, julianday('2026-01-05 15:00'), 30.05),
                   (3, 10, 1, julianday('2026-01-06'), 10.00),
                   (4, 11, 1, julianday('2026-01-01'), 999);
    )");
    // saldo_anterior gives the balance before the given date, so that day's own movements are left
    // out.
    auto balance = [&](const char* date) {
        return c.number("SELECT \"vorta_fin.saldo_anterior\"(10, " + d(date) + ")");
    };
    // On 01-05 nothing earlier has moved: the opening 500.00. By 01-06 it is 500 + 100.10 - 30.05
    // = 570.05, and by 01-07 08:00 the 10.00 credit gives 580.05. Account 11's 999 is kept apart.
    EXPECT_EQ(balance("2026-01-05"), 500.00);
    EXPECT_EQ(balance("2026-01-06"), 570.05);
    EXPECT_EQ(balance("2026-01-07 08:00"), 580.05);
    // The balance of the day itself comes from the daily totals, as the balance sheet adds them.
    EXPECT_EQ(c.number("SELECT valor_credito - valor_debito FROM \"vorta_fin.saldo_conta\""
                       " WHERE sequencial_conta_corrente = 10 AND data = " +
                       d("2026-01-05")),
              70.05);
    // Raising the debit to 40.05 gives 500 + 100.10 - 40.05 + 10 = 570.05, so the daily totals
    // must follow an updated amount.
    c.exec(
        "UPDATE \"vorta_fin.movimento_bancario\" SET valor = 40.05 WHERE sequencial_movimento_bancario = 2");
    EXPECT_EQ(balance("2026-01-07"), 570.05);
    // Moving the 10.00 credit to 01-08 takes it out of the balance before 01-07, which becomes
    // 560.05.
    c.exec("UPDATE \"vorta_fin.movimento_bancario\" SET data = " + d("2026-01-08") +
           " WHERE sequencial_movimento_bancario = 3");
    EXPECT_EQ(balance("2026-01-07"), 560.05);
    c.exec("DELETE FROM \"vorta_fin.movimento_bancario\" WHERE sequencial_movimento_bancario = 1");
    // Without the 100.10 credit: 500 - 40.05 + 10 = 469.95.
    EXPECT_EQ(balance("2026-01-31"), 469.95);
    // An unknown account gives NULL, not zero.
    EXPECT_EQ(c.number("SELECT \"vorta_fin.saldo_anterior\"(99, " + d("2026-01-31") + ")"), std::nullopt);
}

// Material 7 (stock unit KG) of company 1 in warehouses 4 and 8, and of company 2 in warehouse 5:
//   02/01 entry wh4: 10 units, 100 kg, 1000.00  -> average 10.00/kg
//   10/01 entry wh8: 10 units, 100 kg, 1600.00  -> (1000 + 1600) / 200 = 13.00
//   15/01 exit  wh4:  5 units,  50 kg           -> 150 kg worth 1950.00, average stays 13.00
//   20/01 entry wh4:  5 units,  50 kg,  850.00  -> (1950 + 850) / 200 = 14.00
//   03/01 entry wh5 (company 2): 2 units, 10 kg, 500.00 -> 50.00, apart from company 1
class StockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Conversion rows: material 7 has its own SC factor of 50, and the NULL-material rows give
        // general factors for T (1000) and SC (60).
        c.exec(R"(
            INSERT INTO "vorta_fis.empresa" (codigo_empresa, razao_social) VALUES (1, 'A'), (2, 'B');
            INSERT INTO "vorta_mat.material" (codigo_material, unidade_estoque) VALUES (7, 'KG'), (9, 'UN');
            INSERT INTO "vorta_mat.almoxarifado" (codigo_almoxarifado, codigo_empresa, nome)
                VALUES (4, 1, 'CD'), (5, 2, 'FILIAL'), (8, 1, 'LOJA');
            INSERT INTO "vorta_mat.movimento_estoque"
                (codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor)
                VALUES (1, 4, 7, julianday('2026-01-02'), 'E', 10, 100, 1000),
                       (1, 8, 7, julianday('2026-01-10'), 'E', 10, 100, 1600),
                       (1, 4, 7, julianday('2026-01-15 11:00'), 'S', 5, 50, 0),
                       (1, 4, 7, julianday('2026-01-20'), 'E', 5, 50, 850),
                       (2, 5, 7, julianday('2026-01-03'), 'E', 2, 10, 500);
            INSERT INTO "vorta_mat.conversao_unidade" (codigo_material, unidade, fator)
                VALUES (7, 'SC', 50), (NULL, 'T', 1000), (NULL, 'SC', 60);
        )");
    }
    // Each test gets its own fixture object, so its own connection and rows.
    Connection c;
};

TEST_F(StockTest, AverageCostWeightAndQuantity) {
    const struct {
        const char* date;
        int company;
        std::optional<double> cost;
    } costs[] = {
        {"2026-01-01", 1, std::nullopt}, {"2026-01-02", 1, 10.0}, {"2026-01-12", 1, 13.0},
        {"2026-01-16", 1, 13.0},         {"2026-01-31", 1, 14.0}, {"2026-01-31", 2, 50.0},
    };
    for (const auto& k : costs)
        EXPECT_EQ(c.number("SELECT \"vorta_mat.custo_medio\"(7, " + d(k.date) + ", " +
                           std::to_string(k.company) + ")"),
                  k.cost)
            << k.date << " company " << k.company;

    const struct {
        int warehouse;
        const char* date;
        double weight;
        double quantity;
    } stock[] = {
        {4, "2026-01-01", 0, 0},    {4, "2026-01-14", 100, 10}, {4, "2026-01-15", 50, 5},
        {4, "2026-01-20", 100, 10}, {8, "2026-01-31", 100, 10}, {5, "2026-01-31", 10, 2},
    };
    for (const auto& k : stock) {
        const std::string w = std::to_string(k.warehouse);
        EXPECT_EQ(
            c.number("SELECT \"vorta_mat.estoque_atual_almoxarifado\"(7, " + w + ", " + d(k.date) + ")"),
            k.weight)
            << "weight wh" << w << " " << k.date;
        // The table function takes its company from the warehouse row joined beside it.
        EXPECT_EQ(c.number("SELECT quantidade FROM \"vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual\""
                           "(al.codigo_empresa, " +
                           w + ", 7, " + d(k.date) +
                           "), \"vorta_mat.almoxarifado\" al"
                           " WHERE al.codigo_almoxarifado = " +
                           w),
                  k.quantity)
            << "quantity wh" << w << " " << k.date;
    }
    // Stock value at the end of January, company 1: 14.00 x (100 + 100) kg.
    EXPECT_EQ(c.number("SELECT sum(round(\"vorta_mat.custo_medio\"(7, " + d("2026-01-31") +
                       ", al.codigo_empresa) *"
                       " \"vorta_mat.estoque_atual_almoxarifado\"(7, al.codigo_almoxarifado, " +
                       d("2026-01-31") +
                       "), 6))"
                       " FROM \"vorta_mat.almoxarifado\" al WHERE al.codigo_empresa = 1"),
              2800.0);
    // Another company's warehouse holds none of company 1's stock.
    EXPECT_EQ(
        c.number("SELECT quantidade FROM \"vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual\"(2, 4, 7, " +
                 d("2026-01-31") + ")"),
        0.0);
    // A date given as text works as the day number does.
    EXPECT_EQ(
        c.number("SELECT quantidade FROM \"vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual\"(1, 4, 7, "
                 "'2026-01-15')"),
        5.0);
    EXPECT_EQ(c.number("SELECT \"vorta_mat.custo_medio\"(7, '2026-01-12', 1)"), 13.0);
    EXPECT_EQ(
        c.text(
            "SELECT quantidade FROM \"vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual\"(1, 4, 7, NULL)"),
        "NULL");
}

// A database built without the reference schema's constraints may hold a movement without a type:
// it counts as an exit in both the weight and the average cost, and nothing crashes.
//   02/01 entry 10 kg 100.00 -> 10.00;  05/01 untyped 4 kg -> 6 kg worth 60.00;  06/01 entry 6 kg 120.00
//   -> (60 + 120) / 12 = 15.00.  Weight on 31/01: 10 - 4 + 6 = 12.
TEST(RoutinesTest, MovementsWithoutTypeOrFiguresOnAnUnconstrainedTable) {
    // The test builds the table itself with untyped columns and no checks.
    Connection c(":memory:", false);
    c.exec("CREATE TABLE \"vorta_mat.movimento_estoque\"(id_movimento_estoque INTEGER PRIMARY KEY,"
           " codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor)");
    c.exec("INSERT INTO \"vorta_mat.movimento_estoque\" VALUES"
           " (1, 1, 4, 7, julianday('2026-01-02'), 'E', 1, 10, 100),"
           " (2, 1, 4, 7, julianday('2026-01-05'), NULL, 1, 4, NULL),"
           " (3, 1, 4, 7, julianday('2026-01-06'), 'E', 1, 6, 120),"
           " (4, 1, 4, 8, julianday('2026-01-02'), NULL, NULL, NULL, NULL),"
           " (5, 1, 4, 8, julianday('2026-01-03'), X'00', 1, 3, 30)");
    EXPECT_EQ(c.number("SELECT \"vorta_mat.custo_medio\"(7, " + d("2026-01-31") + ", 1)"), 15.0);
    EXPECT_EQ(c.number("SELECT \"vorta_mat.estoque_atual_almoxarifado\"(7, 4, " + d("2026-01-31") + ")"),
              12.0);
    // Only movements without a known type: no entry, so no average.
    EXPECT_EQ(c.text("SELECT \"vorta_mat.custo_medio\"(8, " + d("2026-01-31") + ", 1)"), "NULL");
}

// Warehouse 5 belongs to company 2 and shows its own 2 units. Warehouses 4 and 8 show company 1's
// 10 each.
TEST_F(StockTest, QuantityTableFunctionWorksInsideCorrelatedSubqueries) {
    // As the stock line source writes it: one value per warehouse row.
    EXPECT_EQ(
        c.text("SELECT group_concat(q, ' ') FROM (SELECT al.codigo_almoxarifado || ':' ||"
               " (SELECT quantidade FROM \"vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual\""
               "   (al.codigo_empresa, al.codigo_almoxarifado, m.codigo_material, " +
               d("2026-01-31") +
               ")) q"
               " FROM \"vorta_mat.almoxarifado\" al, \"vorta_mat.material\" m WHERE m.codigo_material = 7"
               " ORDER BY al.codigo_almoxarifado)"),
        "4:10.0 5:2.0 8:10.0");
    // With the table function first in the FROM list and its arguments given as constraints on its
    // hidden columns, SQLite must still read the warehouses first.
    EXPECT_EQ(
        c.text("SELECT sum(s.quantidade) FROM \"vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual\" s,"
               " \"vorta_mat.almoxarifado\" al WHERE s.p_empresa = al.codigo_empresa"
               " AND s.p_almoxarifado = al.codigo_almoxarifado AND s.p_material = 7 AND s.p_data = " +
               d("2026-01-31")),
        "22.0");
    // Leaving out the date argument gives an error text.
    const std::string missing =
        c.text("SELECT quantidade FROM \"vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual\"(1, 4, 7)");
    EXPECT_EQ(missing.rfind("ERROR:", 0), 0u) << missing;
}

TEST_F(StockTest, ConvertsQuantitiesToTheStockUnit) {
    const struct {
        const char* args;
        const char* result;
    } cases[] = {
        {"7, 3, 'SC'", "150.0"}, // the material's own factor wins over the general one
        {"9, 3, 'SC'", "180.0"}, // the general factor
        {"7, 2, 'KG'", "2"},       {"7, 2, 'kg '", "2"},   {"7, 2, NULL", "2"},
        {"7, 1.5, 'T'", "1500.0"}, {"7, 1, 'CX'", "NULL"}, {"7, NULL, 'SC'", "NULL"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(
            c.text(std::string("SELECT \"vorta_mat.pkg_conta_corrente_estoque.quantidade_convertida\"(") +
                   k.args + ")"),
            k.result)
            << k.args;
}

// Index 2 worth 5.10 from 01/01 and 5.25 from 01/02.
// Advance title 50 compensated 120.50 on 10/02 and 79.50 on 10/03.
// Advance 1 reimbursed by receivable 2 (300.00, issued 01/02) received 100.00 on 15/02 and 50.00 on 01/03.
TEST(RoutinesTest, IndexValuesAndAdvances) {
    Connection c;
    c.exec(R"(
        INSERT INTO "vorta_fin.valor_indice" VALUES (2, julianday('2026-01-01'), 5.10), (2, julianday('2026-02-01'), 5.25);
        INSERT INTO "vorta_fin.titulo_pagar" (sequencial_titulo_pagar, codigo_empresa, origem, data_emissao, valor)
            VALUES (50, 1, 'A', julianday('2026-01-05'), 200.00);
        INSERT INTO "vorta_fin.compensacao_adiantamento" (sequencial_titulo_pagar, data, valor)
            VALUES (50, julianday('2026-02-10'), 120.50), (50, julianday('2026-03-10'), 79.50);
        INSERT INTO "vorta_fin.adiantamento_fornecedor" (id_adiantamento_fornecedor, sequencial_titulo_pagar, valor_adiantamento)
            VALUES (1, 50, 200.00);
        INSERT INTO "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, data_emissao, valor)
            VALUES (2, 1, 'D', julianday('2026-02-01'), 300.00);
        INSERT INTO "vorta_fin.adiantamento_resarcimento" (id_adiantamento_fornecedor, sequencial_titulo_receber)
            VALUES (1, 2);
        INSERT INTO "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, data, valor_bruto)
            VALUES (2, julianday('2026-02-15'), 100.00), (2, julianday('2026-03-01'), 50.00);
    )");

    // The index value is the latest on or before the date. Compensations and reimbursements add up
    // through the given day: 120.50 by 02-10, 200.00 by 03-31, then 100.00 by 02-15 and 150.00 by
    // 03-31. Names resolve whatever their case.
    const struct {
        const char* call;
        const char* date;
        std::optional<double> value;
    } cases[] = {
        {"vorta_fin.valor_indice\"(2", "2025-12-31", std::nullopt},
        {"vorta_fin.valor_indice\"(2", "2026-01-15", 5.10},
        {"vorta_fin.valor_indice\"(2", "2026-02-01", 5.25},
        {"vorta_fin.valor_indice\"(3", "2026-02-01", std::nullopt},
        {"vorta_fin.pkg_titulo_pagar.valorcompensacaoadiantamento\"(50", "2026-02-09", 0.0},
        {"vorta_fin.pkg_titulo_pagar.valorcompensacaoadiantamento\"(50", "2026-02-10", 120.50},
        {"VORTA_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento\"(50", "2026-03-31", 200.00},
        {"vorta_fin.pkg_adiantamento_fornecedor.valor_ressarcimento\"(1", "2026-01-31", 0.0},
        {"vorta_fin.pkg_adiantamento_fornecedor.valor_ressarcimento\"(1", "2026-02-14", 0.0},
        {"vorta_fin.pkg_adiantamento_fornecedor.valor_ressarcimento\"(1", "2026-02-15", 100.00},
        {"VORTA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO\"(1", "2026-03-31", 150.00},
    };
    for (const auto& k : cases) {
        // Each call string carries the closing quote and the first argument, so the SQL reads
        // SELECT "name"(arg, julianday('date')).
        const std::string sql = std::string("SELECT \"") + k.call + ", " + d(k.date) + ")";
        EXPECT_EQ(c.number(sql), k.value) << sql;
    }
}

TEST(RoutinesTest, ErrorMessagesComeFromTheMessageTable) {
    Connection c;
    // Patterns match anywhere in the text, ignoring case. When two patterns match, the priority 10
    // row's message is chosen over the priority 20 row's.
    c.exec("INSERT INTO \"vorta.mensagem_erro\" (padrao, mensagem, prioridade) VALUES"
           " ('UNIQUE constraint failed', 'Registro já cadastrado.', 10),"
           " ('constraint failed', 'Operação viola uma regra do banco de dados.', 20),"
           " ('ORA-00001', 'Registro já cadastrado.', 10)");
    const std::pair<const char*, const char*> cases[] = {
        {"UNIQUE constraint failed: vorta_fis.empresa.codigo_empresa", "Registro já cadastrado."},
        {"unique CONSTRAINT FAILED", "Registro já cadastrado."},
        {"NOT NULL constraint failed: x.y", "Operação viola uma regra do banco de dados."},
        {"ORA-00001: unique constraint (VORTA.PK) violated", "Registro já cadastrado."},
        {"disk I/O error", "disk I/O error"},
        {"linha 1\nlinha 2", "linha 1\nlinha 2"},
    };
    sqlite3_stmt* st = nullptr;
    // 'from dual' must resolve on this connection, and :1 is bound as parameter 1.
    ASSERT_EQ(sqlite3_prepare_v2(c.handle(), "select \"vorta.pkg_erro.mensagem_erro\"(:1) mensagem from dual",
                                 -1, &st, nullptr),
              SQLITE_OK);
    for (const auto& [raw, message] : cases) {
        // Resetting lets the one prepared statement run again; the new binding replaces the old
        // one.
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, raw, -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        // The column text is read before the next reset, which is as long as SQLite keeps that
        // pointer valid.
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), message) << raw;
    }
    sqlite3_finalize(st);
    EXPECT_EQ(c.text("SELECT \"vorta.pkg_erro.mensagem_erro\"(NULL)"), "NULL");
}

TEST(RoutinesTest, PostingInconsistenciesAreStagedRecordedAndReset) {
    Connection c;
    const std::string stage = "SELECT \"vorta_fis.pkg_inconsistencia_contabil.registra_inconsistencia\"";
    const std::string record = "SELECT \"VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia\"()";
    const std::string reset = "SELECT \"VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia\"()";
    const std::string count = "SELECT count(*) FROM \"vorta_fis.inconsistencia_contabilizacao\"";

    // Staged rows survive the rollback of the failed posting's transaction.
    c.exec("BEGIN");
    // Staged rows are kept outside the table, so the rollback below does not discard them and the
    // count stays 0 until recording.
    c.exec(stage + "(1, " + d("2026-03-05") + ", 123, 'NF ENTRADA', '4711', 'Conta contabil nao informada')");
    c.exec(stage + "(1, " + d("2026-03-04") + ", 124, 'NF SAIDA', '815', 'Historico sem conta')");
    const std::string failure =
        c.text("SELECT \"vorta_fis.pkg_inconsistencia_contabil.falha_contabilizacao\"('lote 9')");
    // falha_contabilizacao returns a text containing CTB_ONLINE, naming the failed batch.
    EXPECT_NE(failure.find("CTB_ONLINE"), std::string::npos) << failure;
    c.exec("ROLLBACK");
    EXPECT_EQ(c.text(count), "0");

    c.exec(record);
    EXPECT_EQ(c.text(count), "2");
    // Rows come back in date order, so the 04/03 row comes first; to_char with a DD/MM/YYYY model
    // is callable from SQL here.
    EXPECT_EQ(c.text("SELECT group_concat(chave || '/' || especie || '/' || documento || '/' || "
                     "to_char(data, 'DD/MM/YYYY'), ';')"
                     " FROM (SELECT * FROM \"vorta_fis.inconsistencia_contabilizacao\" ORDER BY data)"),
              "124/NF SAIDA/815/04/03/2026;123/NF ENTRADA/4711/05/03/2026");
    c.exec(record); // the staging was emptied by recording
    EXPECT_EQ(c.text(count), "2");

    c.exec(stage + "(1, " + d("2026-03-06") + ", 125, 'X', 'Y', 'Z')");
    // Resetting empties the staging without writing, so the 125 row is never recorded.
    c.exec(reset);
    c.exec(record);
    EXPECT_EQ(c.text(count), "2");

    // Another connection's staging is its own.
    Connection other;
    // This row is staged on the other connection, so recording on c still finds nothing new.
    other.exec(stage + "(2, " + d("2026-03-06") + ", 1, 'X', 'Y', 'Z')");
    c.exec(record);
    EXPECT_EQ(c.text(count), "2");
}

} // namespace
