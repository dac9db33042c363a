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
