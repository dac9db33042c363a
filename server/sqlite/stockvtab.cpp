// vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual(company, warehouse, material, date): a table
// function returning one row whose column quantidade is the stock quantity (counting units) of the
// material in the warehouse at the end of the date. An eponymous virtual table, so it can stand in
// a correlated subquery: (select quantidade from "...ppl_saldo_estoque_atual"(al.codigo_empresa, ...)).
#include "session.h"

#include <array>
#include <cstring>
#include <new>
#include <optional>

namespace vorta::server {

namespace {

// Column 0 is quantidade and the four hidden argument columns follow as 1..4, so a column index
// minus one gives the argument's slot in xBestIndex and xColumn.
constexpr int kColQuantidade = 0;
constexpr int kArgCount = 4; // hidden columns 1..4: empresa, almoxarifado, material, data

// base must stay the first member: SQLite hands back the sqlite3_vtab pointer and the callbacks
// reinterpret_cast it to StockTable. session comes from the module's client data and is not owned
// here.
struct StockTable {
    sqlite3_vtab base;
    sqlite3* db;
    const Session* session;
};

// base first for the same cast. args keeps duplicates of the call's values so xColumn can still
// return the hidden columns after xFilter's argv is gone; eof stays true until a filter runs.
struct StockCursor {
    sqlite3_vtab_cursor base;
    std::array<sqlite3_value*, kArgCount> args{};
    std::optional<double> quantity; // unknown when an argument is NULL
    bool eof = true;

    // sqlite3_value_free does nothing on null, so slots that were never filled are fine here;
    // clearing also lets a cursor be filtered again without leaking the earlier duplicates.
    void clear() {
        for (auto*& a : args) {
            sqlite3_value_free(a);
            a = nullptr;
        }
        quantity.reset();
    }
};

// The hidden columns make the eponymous table callable as a table function: its positional
// arguments become equality constraints on p_empresa, p_almoxarifado, p_material and p_data, in
// that order.
int xConnect(sqlite3* db, void* clientData, int, const char* const*, sqlite3_vtab** out, char**) {
    const int rc =
        sqlite3_declare_vtab(db, "CREATE TABLE x(quantidade REAL, p_empresa HIDDEN, p_almoxarifado HIDDEN,"
                                 " p_material HIDDEN, p_data HIDDEN)");
    if (rc != SQLITE_OK)
        return rc;
    auto* t = new (std::nothrow) StockTable{};
    if (!t)
        return SQLITE_NOMEM;
    t->db = db;
    t->session = static_cast<const Session*>(clientData);
    *out = &t->base;
    return SQLITE_OK;
}

// Also serves as xDestroy, since the table keeps no storage of its own.
int xDisconnect(sqlite3_vtab* vtab) {
    delete reinterpret_cast<StockTable*>(vtab);
    return SQLITE_OK;
}

// Every argument must be given as an equality that can be evaluated before the scan; a plan where
// one is not yet usable (an outer column not yet bound) is refused with SQLITE_CONSTRAINT.
int xBestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
    // usable[a] holds the aConstraint index of the equality on argument a, or -1 while none has
    // been seen; a repeated constraint on the same column keeps the last one.
    int usable[kArgCount] = {-1, -1, -1, -1};
    bool unusable = false;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        const int arg = c.iColumn - 1;
        if (arg < 0 || arg >= kArgCount)
            continue;
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ) {
            unusable = true;
            continue;
        }
        usable[arg] = i;
    }
    bool all = true;
    for (int a = 0; a < kArgCount; ++a)
        all = all && usable[a] >= 0;
    // A missing argument with no merely unusable constraint means the call itself gave fewer
    // values: "...ppl_saldo_estoque_atual"(1, 2, 3) constrains columns 1..3 only, so usable[3]
    // stays -1, unusable is false, and the query fails instead of trying another plan.
    if (!all) {
        if (unusable)
            return SQLITE_CONSTRAINT;
        // The previous message is freed before it is replaced; the new one must come from
        // sqlite3_mprintf because SQLite frees zErrMsg itself.
        sqlite3_free(vtab->zErrMsg);
        vtab->zErrMsg =
            sqlite3_mprintf("ppl_saldo_estoque_atual: four arguments expected (empresa, almoxarifado, "
                            "material, data)");
        return SQLITE_ERROR;
    }
    // argvIndex a + 1 puts xFilter's argv in the order empresa, almoxarifado, material, data
    // whatever order the constraints came in; omit skips SQLite's own recheck, since the cursor
    // echoes the same values back in the hidden columns.
    for (int a = 0; a < kArgCount; ++a) {
        info->aConstraintUsage[usable[a]].argvIndex = a + 1;
        info->aConstraintUsage[usable[a]].omit = 1;
    }
    // One cheap row with a unique scan: the plan is a single lookup per call.
    info->estimatedCost = 10;
    info->estimatedRows = 1;
    info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
    return SQLITE_OK;
}

int xOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    auto* c = new (std::nothrow) StockCursor{};
    if (!c)
        return SQLITE_NOMEM;
    *out = &c->base;
    return SQLITE_OK;
}

int xClose(sqlite3_vtab_cursor* cur) {
    auto* c = reinterpret_cast<StockCursor*>(cur);
    c->clear();
    delete c;
    return SQLITE_OK;
}

// Runs once per evaluation, for instance once per outer row of a correlated subquery.
int xFilter(sqlite3_vtab_cursor* cur, int, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<StockCursor*>(cur);
    auto* t = reinterpret_cast<StockTable*>(cur->pVtab);
    c->clear();
    // A count other than four is treated like a NULL argument: one row whose quantity is NULL.
    bool anyNull = argc != kArgCount;
    for (int i = 0; i < argc && i < kArgCount; ++i) {
        // A duplicate that fails for lack of memory stays null, and xColumn then returns NULL for
        // that column.
        c->args[static_cast<size_t>(i)] = sqlite3_value_dup(argv[i]);
        anyNull = anyNull || sqlite3_value_type(argv[i]) == SQLITE_NULL;
    }
    // Set before the early returns so that the NULL-argument case still yields its one row.
    c->eof = false;
    if (anyNull)
        return SQLITE_OK; // one row, quantity unknown
    std::string dateError;
    const auto date = dateFromValue(*t->session, argv[3], &dateError);
    if (!date) {
        sqlite3_free(cur->pVtab->zErrMsg);
        cur->pVtab->zErrMsg = sqlite3_mprintf("%s", dateError.c_str());
        return SQLITE_ERROR;
    }
    // A statement asks for the same warehouse, material and day more than once: the answer is kept.
    const auto key = stockKey(StockKey::WarehouseQuantity, argv[2], argv[1], argv[0], dayEnd(*date));
    StockMemo& memo = t->session->stock;
    // key is empty when any of the three ids is not a whole number (1.5, say); such calls always
    // run the query and keep nothing.
    if (key) {
        // find also forgets every kept answer when the database changed since they were kept.
        if (const HeldValue* kept = memo.find(t->db, *key)) {
            c->quantity = kept->d;
            return SQLITE_OK;
        }
    }
    // Taken from the session's statement cache by the address of this literal; the destructor
    // resets it and hands it back, or finalizes it when the cache cannot keep it.
    Statement st(
        t->db,
        "SELECT total(CASE tipo WHEN 'E' THEN quantidade ELSE -quantidade END)"
        " FROM \"vorta_mat.movimento_estoque\""
        " WHERE codigo_empresa = ?1 AND codigo_almoxarifado = ?2 AND codigo_material = ?3 AND data < ?4",
        &t->session->statements);
    if (!st.ok()) {
        sqlite3_free(cur->pVtab->zErrMsg);
        cur->pVtab->zErrMsg = sqlite3_mprintf("%s", st.error().c_str());
        return SQLITE_ERROR;
    }
    // argv[0..2] feed ?1..?3 in order; ?4 is the instant after the date's day, so data < ?4 counts
    // every movement of that day, including those late in the evening.
    sqlite3_bind_value(st.get(), 1, argv[0]);
    sqlite3_bind_value(st.get(), 2, argv[1]);
    sqlite3_bind_value(st.get(), 3, argv[2]);
    sqlite3_bind_double(st.get(), 4, dayEnd(*date));
    // total() without GROUP BY always yields one row, 0.0 when no movement matches, so anything
    // other than SQLITE_ROW is an error.
    if (st.step() != SQLITE_ROW) {
        sqlite3_free(cur->pVtab->zErrMsg);
        cur->pVtab->zErrMsg = sqlite3_mprintf("%s", st.error().c_str());
        return SQLITE_ERROR;
    }
    c->quantity = sqlite3_column_double(st.get(), 0); // total() is always a real number
    // keep can refuse (inside a transaction, or the database changed meanwhile); the answer just
    // read is returned either way.
    if (key) {
        HeldValue answer;
        answer.type = SQLITE_FLOAT;
        answer.d = *c->quantity;
        memo.keep(t->db, *key, answer);
    }
    return SQLITE_OK;
}

// Only one row exists, so any step past it ends the scan.
int xNext(sqlite3_vtab_cursor* cur) {
    reinterpret_cast<StockCursor*>(cur)->eof = true;
    return SQLITE_OK;
}

int xEof(sqlite3_vtab_cursor* cur) {
    return reinterpret_cast<StockCursor*>(cur)->eof ? 1 : 0;
}

int xColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col) {
    auto* c = reinterpret_cast<StockCursor*>(cur);
    if (col == kColQuantidade) {
        if (c->quantity)
            sqlite3_result_double(ctx, *c->quantity);
        else
            sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    // Columns 1..4 echo the arguments back, which is what lets SQLite skip rechecking the omitted
    // equalities.
    if (sqlite3_value* v = c->args[static_cast<size_t>(col - 1)])
        sqlite3_result_value(ctx, v);
    else
        sqlite3_result_null(ctx);
    return SQLITE_OK;
}

// The single row always has rowid 1.
int xRowid(sqlite3_vtab_cursor*, sqlite3_int64* rowid) {
    *rowid = 1;
    return SQLITE_OK;
}

sqlite3_module makeModule() {
    sqlite3_module m;
    // Zeroing leaves every callback that is not set below null; iVersion 0 limits SQLite to the
    // first group of methods.
    std::memset(&m, 0, sizeof m);
    m.iVersion = 0;
    m.xCreate = nullptr; // eponymous only: no CREATE VIRTUAL TABLE
    m.xConnect = xConnect;
    m.xBestIndex = xBestIndex;
    m.xDisconnect = xDisconnect;
    // Shares xDisconnect's body: there is nothing extra to drop on destroy.
    m.xDestroy = xDisconnect;
    m.xOpen = xOpen;
    m.xClose = xClose;
    m.xFilter = xFilter;
    m.xNext = xNext;
    m.xEof = xEof;
    m.xColumn = xColumn;
    m.xRowid = xRowid;
    return m;
}

// Static storage: SQLite keeps the module's address for as long as the connection has the module
// registered.
const sqlite3_module kStockModule = makeModule();

} // namespace

// The session is passed as client data with no destructor, so the caller keeps ownership and it
// must outlive the connection; const_cast only satisfies the void* parameter, since xConnect reads
// it back as const.
int registerStockTable(sqlite3* db, const Session* session) {
    return sqlite3_create_module_v2(db, "vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual", &kStockModule,
                                    const_cast<Session*>(session), nullptr);
}

} // namespace vorta::server
