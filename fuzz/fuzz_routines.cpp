// Every SQL function the server objects register (routines and Oracle built-ins) and the stock table
// function, called with fuzzed arguments of every SQLite type on a small database. Each call either
// gives a value or an SQL error; a crash, an undefined operation or an exception through SQLite is a
// finding. Each input runs inside a savepoint that is rolled back, so inputs do not pile up state.
#include "fuzzsupport.h"
#include "vorta_sqlite.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Call {
    std::string name;
    int args; // -1: any number
};

sqlite3* g_db = nullptr;
std::vector<Call> g_calls;

void exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(g_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        std::abort();
    }
}

// A few rows for the routines to find: a user (one hash iteration), titles, stock, an index value.
const char* const kRows = R"(
    INSERT INTO "vorta.usuario" (usuario, salt, hash, iteracoes) VALUES ('DEMO', '00', 'ab', 1);
    INSERT INTO "vorta.usuario_empresa" (usuario, codigo_empresa) VALUES ('DEMO', 1);
    INSERT INTO "vorta_fis.empresa" (codigo_empresa, razao_social) VALUES (1, 'A');
    INSERT INTO "vorta_mat.material" (codigo_material, unidade_estoque) VALUES (7, 'KG');
    INSERT INTO "vorta_mat.almoxarifado" (codigo_almoxarifado, codigo_empresa, nome) VALUES (4, 1, 'CD');
    INSERT INTO "vorta_mat.movimento_estoque"
        (codigo_empresa, codigo_almoxarifado, codigo_material, data, tipo, quantidade, peso, valor)
        VALUES (1, 4, 7, 2460000.5, 'E', 10, 100, 1000), (1, 4, 7, 2460001.5, 'S', 5, 50, 0);
    INSERT INTO "vorta_mat.conversao_unidade" (codigo_material, unidade, fator) VALUES (7, 'SC', 50);
)";

// One argument: its type from one byte, then its value.
void bindArgument(sqlite3_stmt* st, int index, ctb::fuzz::Input& in) {
    switch (in.byte() % 6) {
    case 0:
        sqlite3_bind_null(st, index);
        break;
    case 1:
        sqlite3_bind_int64(st, index, in.raw<int64_t>());
        break;
    case 2:
        sqlite3_bind_double(st, index, in.raw<double>());
        break;
    case 3: {
        const QByteArray text = in.bytes(in.byte());
        sqlite3_bind_text(st, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case 4: {
        const QByteArray blob = in.bytes(in.byte());
        sqlite3_bind_blob(st, index, blob.constData(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        break;
    }
    default: // a Julian day near today's, the usual date argument
        sqlite3_bind_double(st, index, 2460000.5 + in.raw<int16_t>());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (sqlite3_open(":memory:", &g_db) != SQLITE_OK)
        std::abort();
    char* error = nullptr;
    if (vorta_sqlite_apply_schema(g_db, &error) != SQLITE_OK ||
        vorta_sqlite_install(g_db, &error) != SQLITE_OK)
        std::abort();
    exec(kRows);
    // Every function that is not SQLite's own. Storing a password hashes it 100,000 times by design:
    // those two are left out, or each input would take a tenth of a second.
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(
            g_db, "SELECT name, narg FROM pragma_function_list WHERE builtin = 0 ORDER BY name, narg", -1,
            &list, nullptr) != SQLITE_OK)
        std::abort();
    while (sqlite3_step(list) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
        if (name.find("define_senha") == std::string::npos)
            g_calls.push_back({name, sqlite3_column_int(list, 1)});
    }
    sqlite3_finalize(list);
    g_calls.push_back({"vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual", 4}); // the table function
    if (g_calls.size() < 30) // the registration changed: the target would test too little
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ctb::fuzz::Input in{data, size};
    exec("SAVEPOINT fuzz");
    for (int calls = 0; calls < 4 && in.size > 0; ++calls) {
        const Call& call = g_calls[in.byte() % g_calls.size()];
        const int args = call.args >= 0 ? call.args : in.byte() % 9;
        std::string sql = call.name.find("ppl_saldo") != std::string::npos
                              ? "SELECT quantidade FROM \"" + call.name + "\"("
                              : "SELECT \"" + call.name + "\"(";
        for (int i = 0; i < args; ++i)
            sql += i ? ", ?" : "?";
        sql += ")";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(g_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            continue; // an argument count the function does not take
        for (int i = 1; i <= args; ++i)
            bindArgument(st, i, in);
        while (sqlite3_step(st) == SQLITE_ROW)
            sqlite3_column_text(st, 0);
        sqlite3_finalize(st);
    }
    exec("ROLLBACK TO fuzz");
    exec("RELEASE fuzz");
    exec("SELECT \"vorta_fis.pkg_inconsistencia_contabil.zera_inconsistencia\"()");
    return 0;
}
