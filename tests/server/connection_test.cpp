// The server objects on one connection: the routines' statements prepared once and kept until the
// connection closes, the connection settings for large databases, and the indexes the routines read.
#include "session.h"
#include "sqlfixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using vorta::test::Connection;

// Statements the connection holds whose text contains `part`.
std::vector<sqlite3_stmt*> statementsWith(sqlite3* db, const std::string& part) {
    std::vector<sqlite3_stmt*> found;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (std::string(sqlite3_sql(st)).find(part) != std::string::npos)
            found.push_back(st);
    return found;
}

// How often the connection's statements whose text contains `part` ran: how often the routines read those
// tables.
int runsOfStatementsWith(sqlite3* db, const std::string& part) {
    int runs = 0;
    for (sqlite3_stmt* st : statementsWith(db, part))
        runs += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0);
    return runs;
}

int statementCount(sqlite3* db) {
    int n = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        ++n;
    return n;
}

// Receivable 1: 1000.00 issued 10/01/2026, receipt of 300.00 on 05/02, rebate of 100.00 on 15/03.
constexpr const char* kTitle = R"(
    INSERT INTO "vorta_fin.titulo_receber" (sequencial_titulo_receber, codigo_empresa, origem, data_emissao, valor)
        VALUES (1, 1, 'F', julianday('2026-01-10'), 1000.00);
    INSERT INTO "vorta_fin.recebimento_titulo" (sequencial_titulo_receber, data, valor_bruto, valor_liquido)
        VALUES (1, julianday('2026-02-05'), 300.00, 300.00);
    INSERT INTO "vorta_fin.baixa_titulo_receber" (sequencial_titulo_receber, data, valor)
        VALUES (1, julianday('2026-03-15'), 100.00);
)";

std::string openValue(const char* isoDate) {
    return std::string("SELECT \"vorta_fin.pkg_titulo_receber.valor_aberto\"(1, julianday('") + isoDate +
           "'))";
}

// One statement per routine query, run again for every call; SQLite would refuse to close the
// connection while any of them is left, so closing finalizes them.
TEST(ConnectionTest, RoutinesRunOnePreparedStatementPerCallAndTheConnectionStillCloses) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("vorta.db")).toStdString();
    {
        Connection setup(path);
        setup.exec(kTitle);
    }
    for (const bool loadable : {false, true}) {
        SCOPED_TRACE(loadable ? "loadable extension" : "linked");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        if (loadable) {
            sqlite3_enable_load_extension(db, 1);
            ASSERT_EQ(sqlite3_load_extension(db, VORTA_SQLITE_MODULE_PATH, nullptr, &err), SQLITE_OK)
                << (err ? err : "");
        } else {
            ASSERT_EQ(vorta_sqlite_install(db, &err), SQLITE_OK) << (err ? err : "");
        }
        sqlite3_free(err);

        const auto value = [db](const std::string& sql) {
            sqlite3_stmt* st = nullptr;
            double v = -1;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                v = sqlite3_column_double(st, 0);
            sqlite3_finalize(st);
            return v;
        };
        // 1000 before any settlement; 1000 - 300 after the receipt; 1000 - 300 - 100 after the rebate.
        EXPECT_EQ(value(openValue("2026-01-31")), 1000.0);
        EXPECT_EQ(value(openValue("2026-02-05")), 700.0);
        EXPECT_EQ(value(openValue("2026-12-31")), 600.0);
        const auto kept = statementsWith(db, "recebimento_titulo");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(sqlite3_stmt_status(kept[0], SQLITE_STMTSTATUS_RUN, 0), 3);
        EXPECT_FALSE(sqlite3_stmt_busy(kept[0])) << "a kept statement is reset between calls";

        // Three queries of one routine over a whole table: still one statement.
        EXPECT_EQ(value("SELECT sum(\"vorta_fin.pkg_titulo_receber.valor_aberto\"(sequencial_titulo_receber,"
                        " julianday('2026-12-31'))) FROM \"vorta_fin.titulo_receber\""),
                  600.0);
        EXPECT_EQ(statementsWith(db, "recebimento_titulo").size(), 1u);

        EXPECT_EQ(sqlite3_close(db), SQLITE_OK) << sqlite3_errmsg(db);
    }
}

TEST(ConnectionTest, ACloseRefusedForTheClientsOwnStatementLeavesTheRoutinesWorking) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    char* err = nullptr;
    ASSERT_EQ(vorta_sqlite_apply_schema(db, &err), SQLITE_OK);
    ASSERT_EQ(vorta_sqlite_install(db, &err), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kTitle, nullptr, nullptr, &err), SQLITE_OK);

    sqlite3_stmt* clients = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, openValue("2026-02-05").c_str(), -1, &clients, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(clients), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_double(clients, 0), 700.0);
    sqlite3_reset(clients);
    EXPECT_EQ(sqlite3_close(db), SQLITE_BUSY) << "the client's statement is still there";

    ASSERT_EQ(sqlite3_step(clients), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_double(clients, 0), 700.0);
    sqlite3_finalize(clients);
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK) << sqlite3_errmsg(db);
}

// A routine whose query, while it runs, needs the same query again (a trigger, another routine)
// gets a statement of its own; only one is kept afterwards.
TEST(ConnectionTest, ANestedUseOfAKeptStatementPreparesItsOwn) {
    Connection c;
    c.exec(kTitle);
    vorta::server::StatementCache cache;
    const char* sql = "SELECT valor FROM \"vorta_fin.titulo_receber\" WHERE sequencial_titulo_receber = ?1";
    const int before = statementCount(c.handle());
    {
        vorta::server::Statement outer(c.handle(), sql, &cache);
        ASSERT_TRUE(outer.ok());
        sqlite3_bind_int(outer.get(), 1, 1);
        ASSERT_EQ(outer.step(), SQLITE_ROW);
        {
            vorta::server::Statement inner(c.handle(), sql, &cache);
            ASSERT_TRUE(inner.ok());
            EXPECT_NE(inner.get(), outer.get());
            sqlite3_bind_int(inner.get(), 1, 1);
            ASSERT_EQ(inner.step(), SQLITE_ROW);
            EXPECT_EQ(sqlite3_column_double(inner.get(), 0), 1000.0);
        }
        EXPECT_EQ(sqlite3_column_double(outer.get(), 0), 1000.0) << "the outer statement is untouched";
    }
    EXPECT_EQ(statementCount(c.handle()), before + 1);
    vorta::server::Statement again(c.handle(), sql, &cache);
    EXPECT_EQ(statementCount(c.handle()), before + 1) << "the kept statement is used, none prepared";
    EXPECT_EQ(sqlite3_step(again.get()), SQLITE_DONE) << "bindings were cleared: ?1 is NULL, no row";
}

// A kept statement follows the tables it reads: a message table dropped and created again.
TEST(ConnectionTest, KeptStatementsFollowChangesOfTheSchema) {
    Connection c;
    c.exec(
        R"(INSERT INTO "vorta.mensagem_erro" (padrao, mensagem, prioridade) VALUES ('ORA-00001', 'Registro duplicado.', 1))");
    const char* call = "SELECT \"vorta.pkg_erro.mensagem_erro\"('ORA-00001: unique constraint violated')";
    EXPECT_EQ(c.text(call), "Registro duplicado.");
    c.exec(R"(DROP TABLE "vorta.mensagem_erro")");
    EXPECT_EQ(c.text(call), "ORA-00001: unique constraint violated") << "no message table: the raw text";
    c.exec(R"(CREATE TABLE "vorta.mensagem_erro" (id_mensagem_erro INTEGER PRIMARY KEY, padrao TEXT,
                  mensagem TEXT, prioridade INTEGER);
              INSERT INTO "vorta.mensagem_erro" (padrao, mensagem, prioridade) VALUES ('unique', 'Já existe.', 1))");
    EXPECT_EQ(c.text(call), "Já existe.");
}

// The unit conversion keeps what it found per material and unit for the statements that read the
// database; whatever changes the tables it read — a write of this connection, a commit of another
// one, a transaction taken back, a table of the session's own — gives the answer of the tables as they
// are now. Material 7 is kept in KG; a bag (SC) of it weighs 50, of any material 60.
TEST(ConnectionTest, KeptUnitConversionsFollowTheTables) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("vorta.db")).toStdString();
    Connection c(path);
    Connection other(path, false);
    c.exec(R"(
        INSERT INTO "vorta_mat.material" (codigo_material, unidade_estoque) VALUES (7, 'KG');
        INSERT INTO "vorta_mat.conversao_unidade" (codigo_material, unidade, fator)
            VALUES (7, 'SC', 50), (NULL, 'SC', 60);
    )");
    // Three bags of material 7, once per material row read (one row).
    const std::string bags =
        "SELECT \"vorta_mat.pkg_conta_corrente_estoque.quantidade_convertida\"("
        "m.codigo_material, 3, 'SC') FROM \"vorta_mat.material\" m WHERE m.codigo_material = 7";
    // How often the routine looked the material and unit up in the tables.
    const auto lookups = [&c] { return runsOfStatementsWith(c.handle(), "conversao_unidade"); };
    const struct {
        const char* step;
        const Connection* by;
        const char* sql;
        const char* result; // 3 bags of material 7 after the step
        bool lookedUp;      // the tables were read again
    } steps[] = {
        {"first call", nullptr, "", "150.0", true},
        {"kept answer", nullptr, "", "150.0", false},
        {"own write", &c, R"(UPDATE "vorta_mat.conversao_unidade" SET fator = 40 WHERE codigo_material = 7)",
         "120.0", true},
        {"other connection's commit", &other,
         R"(DELETE FROM "vorta_mat.conversao_unidade" WHERE codigo_material = 7)", "180.0", true},
        {"stock unit changed", &other,
         R"(UPDATE "vorta_mat.material" SET unidade_estoque = 'sc' WHERE codigo_material = 7)", "3", true},
        {"kept again", nullptr, "", "3", false},
        {"inside a transaction", &c,
         R"(BEGIN; UPDATE "vorta_mat.material" SET unidade_estoque = 'KG' WHERE codigo_material = 7)",
         "180.0", true},
        {"taken back", &c, "ROLLBACK", "3", true},
        {"a table of this session only", &c,
         R"(CREATE TEMP TABLE "vorta_mat.material" (codigo_material INTEGER PRIMARY KEY, unidade_estoque TEXT);
            INSERT INTO temp."vorta_mat.material" VALUES (7, 'T'))",
         "180.0", true},
    };
    for (const auto& k : steps) {
        if (k.by)
            k.by->exec(k.sql);
        const int before = lookups();
        EXPECT_EQ(c.text(bags), k.result) << k.step;
        EXPECT_EQ(lookups() > before, k.lookedUp) << k.step;
    }
    // A statement over many rows looks a material and unit up once.
    c.exec(R"(DROP TABLE temp."vorta_mat.material";
              UPDATE "vorta_mat.material" SET unidade_estoque = 'KG' WHERE codigo_material = 7;
              INSERT INTO "vorta_mat.material" (codigo_material, unidade_estoque)
                  VALUES (1, 'UN'), (2, 'UN'), (3, 'UN'), (4, 'UN'))");
    const int before = lookups();
    EXPECT_EQ(c.text("SELECT sum(\"vorta_mat.pkg_conta_corrente_estoque.quantidade_convertida\"(7, 2, 'SC'))"
                     " FROM \"vorta_mat.material\""),
              "600.0"); // five rows of 2 bags of 60 kg (the general factor)
    EXPECT_EQ(lookups() - before, 1);
}

// The kept lookup multiplies as SQLite does: whole numbers stay whole unless the product overflows.
TEST(ConnectionTest, KeptUnitConversionsMultiplyAsTheQueryDoes) {
    Connection c(":memory:", false);
    c.exec(R"(
        CREATE TABLE "vorta_mat.material" (codigo_material INTEGER PRIMARY KEY, unidade_estoque TEXT);
        CREATE TABLE "vorta_mat.conversao_unidade" (codigo_material INTEGER, unidade TEXT, fator);
        INSERT INTO "vorta_mat.material" VALUES (7, 'UN');
        INSERT INTO "vorta_mat.conversao_unidade" VALUES (7, 'CX', 12), (7, 'PL', 2.5), (7, 'DZ', '12');
    )");
    const struct {
        const char* args;
        const char* sqlite; // the same product in SQLite's own arithmetic
    } cases[] = {
        {"7, 3, 'CX'", "SELECT 3 * 12"},
        {"7, 4611686018427387904, 'CX'", "SELECT 4611686018427387904 * 12"},
        {"7, 3, 'PL'", "SELECT 3 * 2.5"},
        {"7, 0.1, 'CX'", "SELECT 0.1 * 12"},
        {"7, 3, 'DZ'", "SELECT 3 * '12'"}, // a factor kept as text
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& k : cases)
            EXPECT_EQ(
                c.text(std::string("SELECT \"vorta_mat.pkg_conta_corrente_estoque.quantidade_convertida\"(") +
                       k.args + ")"),
                c.text(k.sqlite))
                << k.args << " round " << round;
}

// The stock routines keep their answers for the statements that read the database, as the unit
// conversion does: a statement that asks twice for a warehouse's weight (its weight and its value)
// and once per warehouse for the company's average cost walks the movements once per question, and
// again only when the movements may have changed. Material 7 of company 1: warehouse 4 took 100 kg
// (10 units) for 1000.00 and gave 20 kg (2 units) out; warehouse 8 took 50 kg (5 units) for 600.00.
TEST(ConnectionTest, KeptStockAnswersFollowTheMovements) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("vorta.db")).toStdString();
    Connection c(path);
    Connection other(path, false);
    c.exec(R"(
        INSERT INTO "vorta_mat.material" (codigo_material, unidade_estoque) VALUES (7, 'KG');
        INSERT INTO "vorta_mat.almoxarifado" (codigo_almoxarifado, codigo_empresa, nome) VALUES (4, 1, 'CD'), (8, 1, 'LOJA');
        INSERT INTO "vorta_mat.movimento_estoque"
            (codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor)
            VALUES (1, 4, 7, julianday('2026-01-02'), 'E', 10, 100, 1000),
                   (1, 8, 7, julianday('2026-01-05'), 'E', 5, 50, 600),
                   (1, 4, 7, julianday('2026-01-10'), 'S', 2, 20, 0);
    )");
    // Per warehouse: weight, weight times average cost, units.
    const auto statement = [](const char* isoDate) {
        const std::string day = std::string("julianday('") + isoDate + "')";
        return "SELECT group_concat(line, ' ') FROM (SELECT al.codigo_almoxarifado || ':' || "
               "\"vorta_mat.estoque_atual_almoxarifado\"(7, al.codigo_almoxarifado, " +
               day +
               ") || '/' || "
               "round(\"vorta_mat.estoque_atual_almoxarifado\"(7, al.codigo_almoxarifado, " +
               day +
               ") * "
               "\"vorta_mat.custo_medio\"(7, " +
               day +
               ", al.codigo_empresa), 2) || '/' || "
               "(SELECT s.quantidade FROM \"vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual\"("
               "al.codigo_empresa, al.codigo_almoxarifado, 7, " +
               day +
               ") s) line "
               "FROM \"vorta_mat.almoxarifado\" al ORDER BY al.codigo_almoxarifado)";
    };
    // How often the routines walked the movements.
    const auto walks = [&c] { return runsOfStatementsWith(c.handle(), "movimento_estoque"); };
    // The average cost is 1600 / 150 kg after both entries (the exit leaves it as it is).
    const char* const asBefore = "4:80.0/853.33/8.0 8:50.0/533.33/5.0";
    const struct {
        const char* step;
        const Connection* by;
        const char* sql;
        const char* day;
        const char* result;
        int walks; // 2 weights, 1 average cost, 2 unit counts when nothing is kept; 8 questions in all
    } steps[] = {
        {"first statement", nullptr, "", "2026-12-31", asBefore, 5},
        {"kept answers", nullptr, "", "2026-12-31", asBefore, 0},
        {"another day", nullptr, "", "2026-01-03", "4:100.0/1000.0/10.0 8:0.0/0.0/0.0", 5},
        {"own write", &c,
         R"(INSERT INTO "vorta_mat.movimento_estoque" (codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor)
                VALUES (1, 8, 7, julianday('2026-02-01'), 'E', 5, 50, 900))",
         "2026-12-31", "4:80.0/1016.3/8.0 8:100.0/1270.37/10.0", 5},
        {"other connection's commit", &other,
         R"(DELETE FROM "vorta_mat.movimento_estoque" WHERE data = julianday('2026-02-01'))", "2026-12-31",
         asBefore, 5},
        {"inside a transaction", &c,
         R"(BEGIN; UPDATE "vorta_mat.movimento_estoque" SET peso = 40 WHERE tipo = 'S')", "2026-12-31",
         "4:60.0/640.0/8.0 8:50.0/533.33/5.0", 8},
        {"taken back", &c, "ROLLBACK", "2026-12-31", asBefore, 5},
    };
    for (const auto& k : steps) {
        if (k.by)
            k.by->exec(k.sql);
        const int before = walks();
        EXPECT_EQ(c.text(statement(k.day)), k.result) << k.step;
        EXPECT_EQ(walks() - before, k.walks) << k.step;
    }
}

TEST(ConnectionTest, LargeDatabaseSettingsUnlessTheHostChoseItsOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("vorta.db")).toStdString();
    {
        Connection c(path);
        EXPECT_EQ(c.text("PRAGMA cache_size"), "-65536");
        EXPECT_EQ(c.text("PRAGMA mmap_size"), "1073741824");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "PRAGMA cache_size = -200000; PRAGMA mmap_size = 65536", nullptr, nullptr, nullptr),
        SQLITE_OK);
    char* err = nullptr;
    ASSERT_EQ(vorta_sqlite_install(db, &err), SQLITE_OK);
    const auto pragma = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_int64 v = 0;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    };
    EXPECT_EQ(pragma("PRAGMA cache_size"), -200000);
    EXPECT_EQ(pragma("PRAGMA mmap_size"), 65536);
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

// Every routine query finds its rows through an index: no walk of a table that grows with the
// company's movements, and the stock ledger read from its indexes alone.
TEST(ConnectionTest, RoutineQueriesReadThroughIndexes) {
    Connection c;
    c.exec(kTitle);
    c.exec(R"(
        INSERT INTO "vorta_fin.conta_corrente" (sequencial_conta_corrente, codigo_empresa, saldo_inicial) VALUES (10, 1, 0);
        INSERT INTO "vorta_mat.material" (codigo_material, unidade_estoque) VALUES (7, 'KG');
        INSERT INTO "vorta_mat.almoxarifado" (codigo_almoxarifado, codigo_empresa, nome) VALUES (4, 1, 'CD');
        INSERT INTO "vorta_mat.movimento_estoque"
            (codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor)
            VALUES (1, 4, 7, julianday('2026-01-02'), 'E', 10, 100, 1000);
    )");
    const char* calls[] = {
        "SELECT \"vorta_fin.pkg_titulo_receber.valor_aberto\"(1, julianday('2026-12-31'))",
        "SELECT \"vorta_fin.pkg_titulo_pagar.valor_aberto\"(1, julianday('2026-12-31'))",
        "SELECT \"vorta_fin.saldo_anterior\"(10, julianday('2026-12-31'))",
        "SELECT \"vorta_fin.valor_indice\"(1, julianday('2026-12-31'))",
        "SELECT \"vorta_fin.pkg_titulo_pagar.valorcompensacaoadiantamento\"(1, julianday('2026-12-31'))",
        "SELECT \"vorta_fin.pkg_adiantamento_fornecedor.valor_ressarcimento\"(1, julianday('2026-12-31'))",
        "SELECT \"vorta_mat.estoque_atual_almoxarifado\"(7, 4, julianday('2026-12-31'))",
        "SELECT \"vorta_mat.custo_medio\"(7, julianday('2026-12-31'), 1)",
        ("SELECT quantidade FROM \"vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual\"(1, 4, 7, "
         "julianday('2026-12-31'))"),
        "SELECT \"vorta_mat.pkg_conta_corrente_estoque.quantidade_convertida\"(7, 2, 'SC')",
    };
    for (const char* call : calls)
        EXPECT_EQ(c.text(call).rfind("ERROR", 0), std::string::npos) << call;

    const auto kept = statementsWith(c.handle(), "\"vorta_");
    EXPECT_GE(kept.size(), std::size(calls));
    for (sqlite3_stmt* st : kept) {
        const std::string sql = sqlite3_sql(st);
        sqlite3_stmt* plan = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(c.handle(), ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr),
                  SQLITE_OK)
            << sql;
        std::string steps;
        bool walks = false;
        while (sqlite3_step(plan) == SQLITE_ROW) {
            const std::string step = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
            walks = walks || (step.rfind("SCAN ", 0) == 0 && step != "SCAN CONSTANT ROW");
            steps += step + "\n";
        }
        sqlite3_finalize(plan);
        EXPECT_FALSE(walks) << sql << "\n" << steps;
        if (sql.find("movimento_estoque") != std::string::npos) {
            EXPECT_NE(steps.find("USING COVERING INDEX"), std::string::npos) << sql << "\n" << steps;
        }
    }
}

} // namespace
