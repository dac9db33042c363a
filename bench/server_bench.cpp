// Server-routine benchmark on a large demo database: the cost of one call of each routine the
// statements call, and the time of one full scan of each table, so routine costs can be weighed
// against what reading the data once costs. Writes the database first when it does not exist.
#include "demodata.h"
#include "vorta_sqlite.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock seconds since start, on the steady clock, so a change of the system time during a run
// cannot shift the result.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds of the process (user and system): steadier than wall time on a shared machine.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    // Whole seconds plus nanoseconds scaled to seconds, e.g. tv_sec 2 and tv_nsec 500000000 give
    // 2.5.
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Every failure in the benchmark ends here, so an error ends the run with exit status 1 instead of
// printing partial figures.
[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "server-bench: %s\n", what.c_str());
    std::exit(1);
}

void exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK)
        die(sql + ": " + (err ? err : "?"));
}

// Compiles only the first statement of the text, read up to its terminating NUL because the length
// is -1; the caller owns the handle and must finalize it.
sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        die(sql + ": " + sqlite3_errmsg(db));
    return st;
}

// Argument rows of a routine: each row's values bound to ?1, ?2, ... of the call.
class ArgumentRows {
public:
    // Runs the argument query to its end and duplicates each column value, because a value from
    // sqlite3_column_value is valid only until the next step or finalize; a query with no rows
    // leaves rows_ empty.
    ArgumentRows(sqlite3* db, const std::string& sql) {
        sqlite3_stmt* st = prepare(db, sql);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<sqlite3_value*> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row.push_back(sqlite3_value_dup(sqlite3_column_value(st, i)));
            rows_.push_back(std::move(row));
        }
        sqlite3_finalize(st);
    }
    // The duplicated values belong to this object, so each one is freed here exactly once.
    ~ArgumentRows() {
        for (auto& row : rows_)
            for (sqlite3_value* v : row)
                sqlite3_value_free(v);
    }
    // Copying is deleted because two copies would free the same values twice.
    ArgumentRows(const ArgumentRows&) = delete;
    ArgumentRows& operator=(const ArgumentRows&) = delete;

    // The pointers stay owned by this object and must not be used after it is destroyed.
    const std::vector<std::vector<sqlite3_value*>>& rows() const { return rows_; }

private:
    std::vector<std::vector<sqlite3_value*>> rows_;
};

// Column i of the arguments query is bound to ?(i+1) of call, so the query must return as many
// columns as call has parameters.
struct Routine {
    const char* name;
    const char* call; // one call, arguments ?1, ?2, ...
    const char* arguments;
};

// Reference date: the end of the demo year; its Julian day is computed by SQLite in the argument rows.
const Routine kRoutines[] = {
    {"valor_aberto receber", "SELECT \"vorta_fin.pkg_titulo_receber.valor_aberto\"(?1, ?2)",
     "SELECT sequencial_titulo_receber, julianday('2026-12-31') FROM \"vorta_fin.titulo_receber\""
     " WHERE sequencial_titulo_receber % 20 = 0"},
    {"valor_aberto pagar", "SELECT \"vorta_fin.pkg_titulo_pagar.valor_aberto\"(?1, ?2)",
     "SELECT sequencial_titulo_pagar, julianday('2026-12-31') FROM \"vorta_fin.titulo_pagar\""
     " WHERE sequencial_titulo_pagar % 5 = 0"},
    {"saldo_anterior", "SELECT \"vorta_fin.saldo_anterior\"(?1, ?2)",
     "SELECT sequencial_conta_corrente, julianday('2026-12-31') FROM \"vorta_fin.conta_corrente\""},
    {"valor_indice", "SELECT \"vorta_fin.valor_indice\"(?1, ?2)",
     "SELECT codigo_indice, julianday('2026-06-30') FROM \"vorta_fin.indice\""},
    {"custo_medio", "SELECT \"vorta_mat.custo_medio\"(?1, ?2, ?3)",
     "SELECT DISTINCT es.codigo_material, julianday('2026-12-31'), al.codigo_empresa"
     " FROM \"vorta_mat.estoque\" es JOIN \"vorta_mat.almoxarifado\" al"
     " ON al.codigo_almoxarifado = es.codigo_almoxarifado WHERE al.codigo_almoxarifado IN (4, 8)"},
    {"estoque_atual_almoxarifado", "SELECT \"vorta_mat.estoque_atual_almoxarifado\"(?1, ?2, ?3)",
     "SELECT codigo_material, codigo_almoxarifado, julianday('2026-12-31') FROM \"vorta_mat.estoque\""
     " WHERE codigo_almoxarifado IN (4, 8)"},
    {"ppl_saldo_estoque_atual",
     "SELECT quantidade FROM \"vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual\"(?1, ?2, ?3, ?4)",
     "SELECT al.codigo_empresa, es.codigo_almoxarifado, es.codigo_material, julianday('2026-12-31')"
     " FROM \"vorta_mat.estoque\" es JOIN \"vorta_mat.almoxarifado\" al"
     " ON al.codigo_almoxarifado = es.codigo_almoxarifado WHERE al.codigo_almoxarifado IN (4, 8)"},
    {"quantidade_convertida",
     "SELECT \"vorta_mat.pkg_conta_corrente_estoque.quantidade_convertida\"(?1, ?2, ?3)",
     "SELECT codigo_material, quantidade, unidade_entrada FROM \"vorta_mat.item_entrada\" WHERE "
     "sequencial_item_entrada % 10 = 0"},
    {"valorcompensacaoadiantamento",
     "SELECT \"vorta_fin.pkg_titulo_pagar.valorcompensacaoadiantamento\"(?1, ?2)",
     "SELECT sequencial_titulo_pagar, julianday('2026-12-31') FROM \"vorta_fin.titulo_pagar\""
     " WHERE origem = 'A'"},
    {"valor_ressarcimento", "SELECT \"vorta_fin.pkg_adiantamento_fornecedor.valor_ressarcimento\"(?1, ?2)",
     "SELECT id_adiantamento_fornecedor, julianday('2026-12-31') FROM \"vorta_fin.adiantamento_fornecedor\""},
    {"permissao_empresa", "SELECT \"vorta.permissao_empresa\"(?1)",
     "SELECT codigo_empresa FROM \"vorta_fis.empresa\""},
};

// Argument rows are read and the call is prepared before the clocks start, so only the bind, step
// and reset loop is timed. checksum adds the first column of each result, so every result is read
// and a change in the results shows in the output.
void benchRoutine(sqlite3* db, const Routine& r) {
    const ArgumentRows arguments(db, r.arguments);
    const auto& args = arguments.rows();
    sqlite3_stmt* call = prepare(db, r.call);
    double checksum = 0;
    // One read transaction for all calls, as when a statement calls the routine row after row (each
    // statement of its own would take and release the file lock).
    exec(db, "BEGIN");
    // BEGIN is deferred, so the read lock is taken at the first step and counts toward the first
    // call.
    const double cpuStart = cpuSeconds();
    const auto start = Clock::now();
    for (const auto& row : args) {
        // SQLite parameters are numbered from 1, hence i + 1.
        for (std::size_t i = 0; i < row.size(); ++i)
            sqlite3_bind_value(call, static_cast<int>(i + 1), row[i]);
        const int rc = sqlite3_step(call);
        // A call that returns no row ends with SQLITE_DONE and adds nothing; a NULL result reads
        // as 0.0.
        if (rc == SQLITE_ROW)
            checksum += sqlite3_column_double(call, 0);
        else if (rc != SQLITE_DONE)
            die(std::string(r.name) + ": " + sqlite3_errmsg(db));
        // The reset lets the same statement run again; the bindings stay, and the next row rebinds
        // every parameter.
        sqlite3_reset(call);
    }
    const double seconds = secondsSince(start);
    const double cpu = cpuSeconds() - cpuStart;
    sqlite3_finalize(call);
    exec(db, "COMMIT");
    // The divisor is at least 1, so an argument query with no rows prints the whole time as the
    // per-call time instead of dividing by zero; 400 calls in 0.200 s give us_per_call=500.0.
    const double calls = args.empty() ? 1.0 : static_cast<double>(args.size());
    std::printf(
        "routine: name=%s calls=%zu seconds=%.3f cpu_seconds=%.3f us_per_call=%.1f cpu_us_per_call=%.1f"
        " checksum=%.2f\n",
        r.name, args.size(), seconds, cpu, seconds * 1e6 / calls, cpu * 1e6 / calls, checksum);
}

// Embedded quotes are doubled, so a"b becomes "a""b".
std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// One pass over every row of each table, reading its last column (so every record is decoded).
void benchScans(sqlite3* db) {
    std::vector<std::pair<std::string, std::string>> tables;
    {
        sqlite3_stmt* list =
            prepare(db, "SELECT s.name, (SELECT p.name FROM pragma_table_info(s.name) p"
                        " ORDER BY p.cid DESC LIMIT 1) FROM sqlite_schema s"
                        " WHERE s.type = 'table' AND s.name NOT LIKE 'sqlite%' ORDER BY s.name");
        while (sqlite3_step(list) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)),
                                reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
        sqlite3_finalize(list);
    }
    double total = 0, totalCpu = 0;
    for (const auto& [table, column] : tables) {
        // count(column) has to read that column of every row, and NOT INDEXED forbids any index,
        // so the count walks the table itself.
        sqlite3_stmt* st = prepare(db, "SELECT count(*), count(" + quoted(column) + ") FROM " +
                                           quoted(table) + " NOT INDEXED");
        const auto start = Clock::now();
        const double cpuStart = cpuSeconds();
        // The whole scan runs inside this single step, which returns the one aggregate row.
        if (sqlite3_step(st) != SQLITE_ROW)
            die(table + ": " + sqlite3_errmsg(db));
        const double seconds = secondsSince(start);
        const double cpu = cpuSeconds() - cpuStart;
        const auto count = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        total += seconds;
        totalCpu += cpu;
        // Tables of fewer than 1000 rows still add to the totals but get no line of their own.
        if (count >= 1000)
            std::printf("scan: table=%s rows=%lld seconds=%.3f cpu_seconds=%.3f\n", table.c_str(),
                        static_cast<long long>(count), seconds, cpu);
    }
    std::printf("scan: all tables seconds=%.3f cpu_seconds=%.3f\n", total, totalCpu);
}

void usage() {
    std::puts("server_bench --db FILE [--scale N] [--apply-schema] [--no-settings] [--scans] [--routines]\n"
              "  Writes a demo database of the given scale (default 200) at FILE when it does not exist,\n"
              "  then times each server routine per call and one full scan of each table.\n"
              "  --apply-schema  applies the current schema to FILE first (adds new indexes)\n"
              "  --no-settings   connection without the server objects' cache and memory-map settings");
}

} // namespace

// Order: parse options, write the database if missing, open it, optionally apply the schema,
// install, optionally override the settings, then run scans before routines.
int main(int argc, char** argv) {
    std::string path;
    int scale = 200;
    bool applySchema = false, settings = true, scans = false, routines = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that takes a value matches only when a value follows, so a trailing --db or
        // --scale falls through to the usage text with status 2.
        if (a == "--db" && i + 1 < argc)
            path = argv[++i];
        else if (a == "--scale" && i + 1 < argc)
            scale = std::atoi(argv[++i]);
        else if (a == "--apply-schema")
            applySchema = true;
        else if (a == "--no-settings")
            settings = false;
        else if (a == "--scans")
            scans = true;
        else if (a == "--routines")
            routines = true;
        else {
            usage();
            // --help exits 0; any other unknown argument exits 2.
            return a == "--help" ? 0 : 2;
        }
    }
    if (path.empty()) {
        usage();
        return 2;
    }
    // Choosing neither --scans nor --routines runs both.
    if (!scans && !routines)
        scans = routines = true;

    // A file that opens for reading is used as it is, whatever its scale; only when it cannot be
    // opened is the demo database written at --scale.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
    } else {
        std::string error;
        ctb::demo::DemoOptions options;
        options.scale = scale;
        const auto start = Clock::now();
        if (!ctb::demo::writeDemoDatabase(path, options, &error))
            die(error);
        std::printf("demo-db: scale=%d seconds=%.1f\n", scale, secondsSince(start));
    }

    sqlite3* db = nullptr;
    // The open does not create the file, so it relies on the file existing after the step above.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        die(path + ": " + sqlite3_errmsg(db));
    char* err = nullptr;
    if (applySchema) {
        const auto start = Clock::now();
        if (vorta_sqlite_apply_schema(db, &err) != SQLITE_OK)
            die(err ? err : "schema");
        std::printf("schema: seconds=%.1f\n", secondsSince(start));
    }
    // Install runs on every open, before any timing, so the routines named by the calls are
    // available on this connection.
    if (vorta_sqlite_install(db, &err) != SQLITE_OK)
        die(err ? err : "install");
    // Run after install, so these values replace the settings install applied: no memory map and a
    // page cache of 2000 KiB, since a negative cache_size counts kibibytes.
    if (!settings)
        exec(db, "PRAGMA mmap_size = 0; PRAGMA cache_size = -2000");

    if (scans)
        benchScans(db);
    if (routines)
        for (const Routine& r : kRoutines)
            benchRoutine(db, r);
    // Every statement prepared above is finalized before this point, which close needs to succeed.
    if (sqlite3_close(db) != SQLITE_OK)
        die(std::string("close: ") + sqlite3_errmsg(db));
    return 0;
}
