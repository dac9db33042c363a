// Entry point of the loadable extension: ".load libvorta_sqlite" in the sqlite3 shell, or
// sqlite3_load_extension from any client. Installs the server objects on the loading connection.
#include "sqlite_api.h"
SQLITE_EXTENSION_INIT1

#include "vorta_sqlite.h"

extern "C" __attribute__((visibility("default"))) int
sqlite3_vortasqlite_init(sqlite3* db, char** errmsg, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    return vorta_sqlite_install(db, errmsg);
}
