// Server objects of the reference database on SQLite.
//
// vorta_sqlite_apply_schema creates the ERP tables in a database (idempotent: CREATE ... IF NOT EXISTS).
// vorta_sqlite_install registers, on one connection, every server routine and Oracle built-in as SQLite
// functions and sets up that connection's session: current company (none), session user (none until
// "vorta.logon"), and the connection's own TEMP table "vorta.vorta_session"(name, c_value, n_value).
// It may be called again on the same connection; the session state is kept.
//
// Both return SQLITE_OK or an SQLite error code; on error *errmsg (when errmsg is not null) receives a
// message allocated with sqlite3_malloc, to be released with sqlite3_free.
//
// Session and security functions (SQL names, arguments in this order):
//   "vorta.logon"(user, password)         -> 1; checks the salted hash in "vorta.usuario", raises
//                                            "ORA-01017: invalid username/password; logon denied"
//   "vorta.set_role"(role, password)      -> NULL; checks the salted hash in "vorta.papel", raises
//                                            "ORA-01979: missing or invalid password for role" on mismatch.
//                                            Translation of SET ROLE <role> IDENTIFIED BY <pw>: bind both
//                                            as parameters, SELECT "vorta.set_role"(:role, :password).
//   "vorta.define_senha"(user, password)  -> NULL; creates or changes a user with a fresh salted hash
//   "vorta.define_senha_papel"(role, pw)  -> NULL; the same for a role
// Passwords never appear in any stored row, error text or log.
#pragma once

#include <sqlite3.h>

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) int vorta_sqlite_install(sqlite3* db, char** errmsg);
__attribute__((visibility("default"))) int vorta_sqlite_apply_schema(sqlite3* db, char** errmsg);

// The schema text applied by vorta_sqlite_apply_schema.
__attribute__((visibility("default"))) const char* vorta_sqlite_schema_sql(void);

#ifdef __cplusplus
}
#endif
