#include "vorta_sqlite.h"

#include "session.h"

#include <new>
#include <string>

namespace vorta::server {
extern const char* const kSchemaSql;
int registerBuiltins(sqlite3* db, Session* session);
int registerRoutines(sqlite3* db, Session* session);
int registerSessionOwner(sqlite3* db, Session* session);
int registerStockTable(sqlite3* db, const Session* session);
} // namespace vorta::server

namespace {

using namespace vorta::server;

int fail(sqlite3* db, int rc, char** errmsg, const char* what) {
    if (errmsg)
        *errmsg = sqlite3_mprintf("%s: %s", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return rc;
}

bool installed(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db, "SELECT \"vorta.pkg_vorta.get_empresa\"()", -1, &st, nullptr);
    sqlite3_finalize(st);
    return rc == SQLITE_OK;
}

// The routines keep their prepared statements for the connection's life; SQLite refuses to close a
// connection while a statement of it is left, and tells a trace callback first.
int onTrace(unsigned type, void* session, void*, void*) {
    if (type == SQLITE_TRACE_CLOSE)
        static_cast<Session*>(session)->statements.finalizeAll();
    return 0;
}

// Connection settings for a database of a company's years: a page cache of at least 64 MiB (SQLite's
// default is 2 MB) and the file read through memory mapping, up to 1 GiB, instead of one system call
// per page. A cache already as large, or a mapping already set, is the host's choice and stays.
void applyConnectionSettings(sqlite3* db) {
    const auto pragmaValue = [db](const char* sql) -> sqlite3_int64 {
        sqlite3_stmt* st = nullptr;
        sqlite3_int64 value = 0;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return value;
    };
    constexpr sqlite3_int64 kCacheKiB = 64 * 1024;
    const sqlite3_int64 cache = pragmaValue("PRAGMA cache_size"); // pages, or KiB when negative
    const sqlite3_int64 cacheKiB = cache < 0 ? -cache : cache * pragmaValue("PRAGMA page_size") / 1024;
    if (cacheKiB < kCacheKiB)
        sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    if (pragmaValue("PRAGMA mmap_size") == 0)
        sqlite3_exec(db, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
}

// Every connection has its own session table; rows written by one session are invisible to others.
constexpr const char* kSessionTable =
    "CREATE TEMP TABLE IF NOT EXISTS \"vorta.vorta_session\" (name TEXT, c_value TEXT, n_value REAL)";

} // namespace

extern "C" int vorta_sqlite_install(sqlite3* db, char** errmsg) {
    if (errmsg)
        *errmsg = nullptr;
    if (!db)
        return SQLITE_MISUSE;
    if (!installed(db)) {
        auto* session = new (std::nothrow) Session();
        if (!session)
            return SQLITE_NOMEM;
        int rc = registerBuiltins(db, session);
        if (rc == SQLITE_OK)
            rc = registerRoutines(db, session);
        if (rc == SQLITE_OK)
            rc = registerStockTable(db, session);
        if (rc != SQLITE_OK) {
            delete session;
            return fail(db, rc, errmsg, "installing the server objects");
        }
        rc = registerSessionOwner(db, session); // owns the session from here on, also on failure
        if (rc != SQLITE_OK)
            return fail(db, rc, errmsg, "installing the server objects");
        rc = sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, onTrace, session);
        if (rc != SQLITE_OK)
            return fail(db, rc, errmsg, "installing the server objects");
        applyConnectionSettings(db);
    }
    char* err = nullptr;
    const int rc = sqlite3_exec(db, kSessionTable, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        if (errmsg)
            *errmsg = sqlite3_mprintf("creating the session table: %s", err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        return rc;
    }
    return SQLITE_OK;
}

extern "C" int vorta_sqlite_apply_schema(sqlite3* db, char** errmsg) {
    if (errmsg)
        *errmsg = nullptr;
    if (!db)
        return SQLITE_MISUSE;
    char* err = nullptr;
    int rc = sqlite3_exec(db, "SAVEPOINT vorta_schema", nullptr, nullptr, &err);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, kSchemaSql, nullptr, nullptr, &err);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, "RELEASE vorta_schema", nullptr, nullptr, &err);
    } else {
        sqlite3_exec(db, "ROLLBACK TO vorta_schema; RELEASE vorta_schema", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        if (errmsg)
            *errmsg = sqlite3_mprintf("applying the schema: %s", err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
    }
    return rc;
}

extern "C" const char* vorta_sqlite_schema_sql(void) {
    return kSchemaSql;
}
