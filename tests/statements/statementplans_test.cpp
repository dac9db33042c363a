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
        // Stock, purchases and sales: the period's sales titles of the company, from the index on
        // origin, company and issue date.
        {":/statements/income/qr_relatorio.sql", 2, "VENDAS",
         "SEARCH t USING INDEX ix_vorta_fin.titulo_receber_origem_emissao (origem=? AND codigo_empresa=? AND "
         "data_emissao>? AND data_emissao<?)"},
        // Gross profit: the period's settlements and instructions lead, each finds its title by key;
        // identified and unidentified credits (a few thousand) lead, not all receipts or movements.
        {":/statements/income/qr_lucrobrutoatualizado.sql", 3, "BAIXA TIPO CANCELAMENTO",
         "SEARCH r USING INDEX ix_vorta_fin.recebimento_fatura_data"},
        {":/statements/income/qr_lucrobrutoatualizado.sql", 4, "ABATIMENTOS",
         "SEARCH i USING INDEX ix_vorta_fin.instrucao_titulo_data"},
        {":/statements/income/qr_lucrobrutoatualizado.sql", 5, "ABATIMENTOS - ACORDO COMERCIAL",
         "SEARCH ic USING INTEGER PRIMARY KEY"}, // the one instruction type, then its instructions
        {":/statements/income/qr_lucrobrutoatualizado.sql", 7, "OUTRAS RECEITAS",
         "SEARCH t USING INDEX ix_vorta_fin.titulo_receber_origem_emissao (origem=? AND codigo_empresa=? AND "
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
    for (const auto& [resource, rows] : plans)
        for (const PlanRow& r : rows)
            EXPECT_EQ(r.detail.find("movimento_bancario_data"), std::string::npos)
                << resource << ": " << r.detail;
}

} // namespace
