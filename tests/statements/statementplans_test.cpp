// How SQLite runs the sources of the statements that read the largest tables: each source's outer
// loop, so that a later change to a statement or to the schema cannot bring back a walk of all bank
// movements or all receivable titles where a small table can lead (or one plain pass is cheaper).
#include "db/sqldialect.h"
#include "db/sqlresource.h"
#include "vorta_sqlite.h"

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace {

struct PlanRow {
    int id;
    int parent;
    std::string detail;
};

class PlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        char* err = nullptr;
        ASSERT_EQ(vorta_sqlite_apply_schema(db_, &err), SQLITE_OK) << (err ? err : "");
        ASSERT_EQ(vorta_sqlite_install(db_, &err), SQLITE_OK) << (err ? err : "");
        // The session layer adds its divisor check to the connections it runs statements on; a plan
        // needs only that the function exists.
        ASSERT_EQ(
            sqlite3_create_function_v2(
                db_, "ctb_divisor", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                [](sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, argv[0]); },
                nullptr, nullptr, nullptr),
            SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(db_); }

    // The query plan of a statement file as the module runs it.
    std::vector<PlanRow> plan(const char* resource) {
        const ctb::SqliteDialect dialect;
        const auto translation = dialect.translate(ctb::sqlResource(QString::fromLatin1(resource)));
        const std::string text = "EXPLAIN QUERY PLAN " + translation.statements.value(0).text.toStdString();
        sqlite3_stmt* st = nullptr;
        std::vector<PlanRow> rows;
        if (sqlite3_prepare_v2(db_, text.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << resource << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                            reinterpret_cast<const char*>(sqlite3_column_text(st, 3))});
        sqlite3_finalize(st);
        return rows;
    }

    // The outer loop of each branch of the statement's UNION ALL, in the order of the sources: the
    // first table the branch reads (rows come in the plan's depth-first order).
    static std::vector<std::string> outerLoops(const std::vector<PlanRow>& rows) {
        int compound = -1;
        for (const PlanRow& r : rows)
            if (r.detail == "COMPOUND QUERY") {
                compound = r.id;
                break;
            }
        std::map<int, int> branchOf; // plan row id -> index of its branch
        std::vector<std::string> loops;
        for (const PlanRow& r : rows) {
            if (r.parent == compound && compound >= 0) {
                branchOf[r.id] = static_cast<int>(loops.size());
                loops.emplace_back();
                continue;
            }
            const auto parent = branchOf.find(r.parent);
            if (parent == branchOf.end())
                continue;
            branchOf[r.id] = parent->second;
            std::string& loop = loops[static_cast<size_t>(parent->second)];
            if (loop.empty() && (r.detail.rfind("SEARCH ", 0) == 0 || r.detail.rfind("SCAN ", 0) == 0))
                loop = r.detail;
        }
        return loops;
    }

    static std::string dump(const std::vector<PlanRow>& rows) {
        std::string out;
        for (const PlanRow& r : rows)
            out += std::to_string(r.id) + " " + std::to_string(r.parent) + " " + r.detail + "\n";
        return out;
    }

    sqlite3* db_ = nullptr;
};

TEST_F(PlanTest, LargeTablesAreReachedFromTheSmallSideOrReadInOnePass) {
    const struct {
        const char* resource;
        size_t source; // position in the statement's UNION ALL
        const char* title;
        const char* outerLoop; // how the source's outer loop starts
    } cases[] = {
        // Stock, purchases and sales: the supplier account's costs lead the purchases, each finding
        // its title and note by key (with the account test inside another loop, every cost of the
        // account would be read again for each item); the period's sales titles of the company come
        // from the index on origin, company and issue date.
        {":/statements/income/qr_relatorio.sql", 1, "COMPRAS",
         "SEARCH ctp USING INDEX ix_vorta_fin.custo_titulo_pagar_emp (codigo_empenho=?)"},
        {":/statements/income/qr_relatorio.sql", 2, "VENDAS",
         "SEARCH t USING INDEX ix_vorta_fin.titulo_receber_origem_emissao (origem=? AND "
         "codigo_empresa=? AND "
         "data_emissao>? AND data_emissao<?)"},
        // Gross profit: the period's settlements and instructions lead, each finds its title by key;
        // identified and unidentified credits (a few thousand) lead, not all receipts or movements.
        {":/statements/income/qr_lucrobrutoatualizado.sql", 3, "BAIXA TIPO CANCELAMENTO",
         "SEARCH r USING INDEX ix_vorta_fin.recebimento_fatura_data"},
        {":/statements/income/qr_lucrobrutoatualizado.sql", 4, "ABATIMENTOS",
         "SEARCH i USING INDEX ix_vorta_fin.instrucao_titulo_data"},
        {":/statements/income/qr_lucrobrutoatualizado.sql", 5, "ABATIMENTOS - ACORDO COMERCIAL",
         "SEARCH ic USING INTEGER PRIMARY KEY"}, // the one instruction type, then its instructions
        // The company's titles lead their receipts of the period, read in the order they were written.
        {":/statements/income/qr_lucrobrutoatualizado.sql", 6, "LIQUIDACOES - RECEBER",
         "SEARCH t USING INDEX ix_vorta_fin.titulo_receber_origem_emissao (origem=? AND "
         "codigo_empresa=?)"},
        {":/statements/income/qr_lucrobrutoatualizado.sql", 7, "OUTRAS RECEITAS",
         "SEARCH t USING INDEX ix_vorta_fin.titulo_receber_origem_emissao (origem=? AND "
         "codigo_empresa=? AND "
         "data_emissao>? AND data_emissao<?)"},
        {":/statements/income/qr_lucrobrutoatualizado.sql", 9,
         "LIQUIDACOES - ADTO CLIENTES E CREDITOS INDEFINIDOS", "SCAN cid"},
        {":/statements/income/qr_lucrobrutoatualizado.sql", 12, "CREDITOS INDEFINIDOS - DIFERENCA",
         "SCAN ci"},
        // Expenses: the movements posted straight to an account in one plain pass (the whole period
        // is most of the table), the payments leading to their movements.
        {":/statements/income/qr_despesacontabil.sql", 0, "CONTRA PARTIDA DRE - MOVIMENTO BANCARIO",
         "SCAN m"},
        {":/statements/income/qr_despesacontabil.sql", 1, "PAGAMENTOS DESPESAS - CONTRA PARTIDA EM DRE",
         "SCAN pg"},
        // Balance sheet: the clients' and renegotiations' titles from the index on origin, company
        // and issue date; the receipts of the reference date's month lead to their titles.
        {":/statements/balance/Qr_Relatorio.sql", 1, "CLIENTES",
         "SEARCH t USING INDEX ix_vorta_fin.titulo_receber_origem_emissao (origem=?)"},
        {":/statements/balance/Qr_Relatorio.sql", 5, "RECEBIMENTOS A REGULARIZAR",
         "SEARCH r USING INDEX ix_vorta_fin.recebimento_titulo_data"},
        {":/statements/balance/Qr_Relatorio.sql", 7, "RENEGOCIACOES (TITULOS CONVERTIDOS)",
         "SEARCH t USING INDEX ix_vorta_fin.titulo_receber_origem_emissao (origem=? AND "
         "codigo_empresa=?"},
    };
    std::map<std::string, std::vector<PlanRow>> plans;
    for (const auto& k : cases) {
        auto& rows = plans[k.resource];
        if (rows.empty())
            rows = plan(k.resource);
        const auto loops = outerLoops(rows);
        ASSERT_LT(k.source, loops.size()) << k.resource << "\n" << dump(rows);
        EXPECT_EQ(loops[k.source].rfind(k.outerLoop, 0), 0u) << k.title << ": " << loops[k.source] << "\n"
                                                             << dump(rows);
    }
    // No source of the income statement walks the bank movements through their date index (a random
    // row fetch for every movement of the period).
    for (const auto& [resource, rows] : plans) {
        if (resource.find("/income/") == std::string::npos)
            continue;
        for (const PlanRow& r : rows)
            EXPECT_EQ(r.detail.find("movimento_bancario_data"), std::string::npos)
                << resource << ": " << r.detail;
    }
}

// The sales lines, one per title and item of its exit note (most of a year's rows), are summed per
// material inside their own subquery, on the material code alone; only the few material sums meet the
// material and group tables and the sort by group.
TEST_F(PlanTest, SalesLinesAreSummedPerMaterialBeforeTheGroups) {
    const auto rows = plan(":/statements/income/qr_relatorio.sql");
    std::map<int, const PlanRow*> byId;
    for (const PlanRow& r : rows)
        byId[r.id] = &r;
    const auto under = [&](const PlanRow& r, int ancestor) {
        for (int p = r.parent; p != 0;) {
            if (p == ancestor)
                return true;
            const auto it = byId.find(p);
            if (it == byId.end())
                return false;
            p = it->second->parent;
        }
        return false;
    };
    // The subquery that reads the sales titles.
    const PlanRow* titles = nullptr;
    for (const PlanRow& r : rows)
        if (r.detail.rfind("SEARCH t USING INDEX ix_vorta_fin.titulo_receber_origem_emissao", 0) == 0)
            titles = &r;
    ASSERT_NE(titles, nullptr) << dump(rows);
    const PlanRow* subquery = byId.count(titles->parent) ? byId[titles->parent] : nullptr;
    ASSERT_NE(subquery, nullptr) << dump(rows);
    EXPECT_TRUE(subquery->detail.rfind("CO-ROUTINE", 0) == 0 || subquery->detail.rfind("MATERIALIZE", 0) == 0)
        << subquery->detail << "\n"
        << dump(rows);
    std::vector<std::string> inside, beside; // loops and sorts in the subquery / of the query reading it
    for (const PlanRow& r : rows) {
        if (under(r, subquery->id))
            inside.push_back(r.detail);
        else if (r.parent == subquery->parent && r.id != subquery->id)
            beside.push_back(r.detail);
    }
    const auto has = [](const std::vector<std::string>& list, const std::string& start) {
        for (const std::string& d : list)
            if (d.rfind(start, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(has(inside, "SEARCH inf USING COVERING INDEX")) << dump(rows);
    EXPECT_TRUE(has(inside, "USE TEMP B-TREE FOR GROUP BY")) << dump(rows);
    EXPECT_FALSE(has(inside, "SEARCH m ")) << "materials joined after the sums\n" << dump(rows);
    EXPECT_FALSE(has(inside, "SEARCH g ")) << "groups joined after the sums\n" << dump(rows);
    EXPECT_TRUE(has(beside, "SEARCH m ")) << dump(rows);
    EXPECT_TRUE(has(beside, "SEARCH g ")) << dump(rows);
}

// The open value of a receivable is the balance sheet's costliest routine: the clients and
// renegotiations lines work it out only for the titles their plain filters keep (origin, company,
// issued by the date, not settled by it, not on a cancelled exit note), never while walking an index.
// A stand-in for the routine counts its calls and answers from the fixture.
TEST_F(PlanTest, OpenValuesOnlyForTheTitlesTheFiltersKeep) {
    // Titles at 31/12/2026, company 1 (open value the stand-in answers):
    //   1 F kind 1, open                         100.00
    //   2 F kind 1, settled 10/01/2027            50.00
    //   3 F kind 1, settled 01/06/2026          (left out)
    //   4 F kind 1, company 2                   (left out)
    //   5 F kind 1, issued 05/01/2027           (left out)
    //   6 F kind 2, open, nothing open            0.00 -> kind 2 totals zero: no line
    //   7 O kind 1, open                          30.00
    //   8 O kind 1, settled 01/02/2026          (left out)
    //   9 O kind 1, company 2                   (left out)
    //  10 F kind 1, open, on a cancelled exit note (left out)
    // CLIENTES, kind 1: 100 + 50 = 150; RENEGOCIACOES: 30.
    const char* fixture = R"(
        INSERT INTO "vorta_fin.especie_cobranca" (id_especie_cobranca, descricao) VALUES (1, 'CARTEIRA'), (2, 'BOLETO');
        INSERT INTO "vorta_fin.titulo_receber"
            (sequencial_titulo_receber, codigo_empresa, origem, id_especie_cobranca, data_emissao, data_baixa, valor)
        VALUES (1, 1, 'F', 1, julianday('2026-03-01'), NULL, 100),
               (2, 1, 'F', 1, julianday('2026-05-01'), julianday('2027-01-10'), 50),
               (3, 1, 'F', 1, julianday('2026-05-01'), julianday('2026-06-01'), 70),
               (4, 2, 'F', 1, julianday('2026-05-01'), NULL, 80),
               (5, 1, 'F', 1, julianday('2027-01-05'), NULL, 90),
               (6, 1, 'F', 2, julianday('2026-07-01'), NULL, 60),
               (7, 1, 'O', 1, julianday('2026-08-01'), NULL, 30),
               (8, 1, 'O', 1, julianday('2026-01-10'), julianday('2026-02-01'), 40),
               (9, 2, 'O', 1, julianday('2026-08-01'), NULL, 20),
               (10, 1, 'F', 1, julianday('2026-09-01'), NULL, 10);
        INSERT INTO "vorta_mat.nota_saida" (sequencial_nota_saida, nota_saida, situacao, valor_total)
            VALUES (1, 501, 'C', 10);
        INSERT INTO "vorta_fin.relacionamento_titulo_receber" (sequencial_titulo_receber, sequencial_nota_saida)
            VALUES (10, 1);
    )";
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, fixture, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    struct Calls {
        std::map<long long, int> perTitle;
    } calls;
    ASSERT_EQ(
        sqlite3_create_function_v2(
            db_, "vorta_fin.pkg_titulo_receber.valor_aberto", 2, SQLITE_UTF8, &calls,
            [](sqlite3_context* ctx, int, sqlite3_value** argv) {
                const long long title = sqlite3_value_int64(argv[0]);
                ++static_cast<Calls*>(sqlite3_user_data(ctx))->perTitle[title];
                static const std::map<long long, double> open = {{1, 100.0}, {2, 50.0}, {6, 0.0}, {7, 30.0}};
                const auto it = open.find(title);
                sqlite3_result_double(ctx, it == open.end() ? 999.0 : it->second);
            },
            nullptr, nullptr, nullptr),
        SQLITE_OK);

    const ctb::SqliteDialect dialect;
    const auto translation =
        dialect.translate(ctb::sqlResource(QStringLiteral(":/statements/balance/Qr_Relatorio.sql")));
    const auto& statement = translation.statements.value(0);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, statement.text.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
    for (int i = 0; i < statement.binds.size(); ++i) {
        const QString name = statement.binds[i].param.toLower();
        if (name == QLatin1String("data_base"))
            sqlite3_bind_double(st, i + 1, 2461405.5); // 31/12/2026
        else if (name == QLatin1String("codigo_empresa"))
            sqlite3_bind_int(st, i + 1, 1);
        else
            ADD_FAILURE() << "unexpected parameter " << name.toStdString();
    }
    std::map<std::pair<int, long long>, double> lines; // (group, subgroup) -> amount
    int rc = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const int group = sqlite3_column_int(st, 2);
        if ((group == 102 || group == 199) && sqlite3_column_type(st, 9) != SQLITE_NULL)
            lines[{group, sqlite3_column_int64(st, 5)}] = sqlite3_column_double(st, 9);
        else if (group == 102 || group == 199)
            lines[{group, sqlite3_column_int64(st, 5)}] = -1; // an empty amount
    }
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db_);
    sqlite3_finalize(st);

    const std::map<std::pair<int, long long>, double> expected = {
        {{102, 1}, 150.0},   // CLIENTES, CARTEIRA
        {{199, 9997}, 30.0}, // RENEGOCIACOES (TITULOS CONVERTIDOS)
    };
    EXPECT_EQ(lines, expected);
    const std::map<long long, int> once = {{1, 1}, {2, 1}, {6, 1}, {7, 1}};
    EXPECT_EQ(calls.perTitle, once) << "the open value is asked once for each title the filters keep";
}

} // namespace
