// How the server objects reach SQLite: directly when linked into a program (vorta_server), through
// the API table handed to the entry point when built as the loadable extension (vorta_sqlite).
#pragma once

#ifdef VORTA_SQLITE_LOADABLE
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
