/*
 * Holds what the SQLite routines need beyond one call. HeldValue copies an argument or column so
 * it outlives the call, then binds it to a statement or returns it as a result. StatementCache
 * lends prepared statements to Statement, which hands them back reset when it is destroyed; a
 * nested call that finds its statement lent out prepares its own. KeptAnswersStamp compares the
 * data versions and change count taken during a read, so kept answers are reused only while
 * nothing has changed. The remaining helpers build stock keys from integer codes, round julian
 * days to midnights and set NULL, number or error results.
 */
#include "session.h"

#include <cmath>

namespace vorta::server {

// Text and blobs are copied by byte length, so embedded zero bytes survive; NULL keeps only its
// type.
HeldValue HeldValue::of(sqlite3_value* v) {
    HeldValue h;
    h.type = sqlite3_value_type(v);
    switch (h.type) {
    case SQLITE_INTEGER:
        h.i = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        h.d = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT:
        // The text is fetched before its length, so the length counts the UTF-8 form returned.
        h.s.assign(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                   static_cast<size_t>(sqlite3_value_bytes(v)));
        break;
    case SQLITE_BLOB:
        h.s.assign(static_cast<const char*>(sqlite3_value_blob(v)),
                   static_cast<size_t>(sqlite3_value_bytes(v)));
        break;
    default:
        break;
    }
    return h;
}

// SQLITE_TRANSIENT makes SQLite copy text and blobs, so the HeldValue may go away once bound.
void HeldValue::bind(sqlite3_stmt* st, int index) const {
    switch (type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(st, index, i);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(st, index, d);
        break;
    case SQLITE_TEXT:
        sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_null(st, index);
        break;
    }
}

// Returns the value with the type it was read with, copying text and blobs again, so a kept answer
// can be returned many times.
void HeldValue::result(sqlite3_context* ctx) const {
    switch (type) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, i);
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, d);
        break;
    case SQLITE_TEXT:
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_result_blob(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_result_null(ctx);
        break;
    }
}

std::optional<StockKey> stockKey(StockKey::Routine routine, sqlite3_value* material, sqlite3_value* warehouse,
                                 sqlite3_value* company, double dayEnd) {
    // A slot passed as nullptr counts as 0; a given slot that is not an integer, such as the real
    // 7.0 or the text '7', gives no key. E.g. material 7, warehouse 2, no company gives {routine,
    // 7, 2, 0, dayEnd}.
    int64_t whole[3] = {0, 0, 0};
    sqlite3_value* const given[3] = {material, warehouse, company};
    for (int i = 0; i < 3; ++i) {
        if (!given[i])
            continue;
        if (sqlite3_value_type(given[i]) != SQLITE_INTEGER)
            return std::nullopt;
        whole[i] = sqlite3_value_int64(given[i]);
    }
    return StockKey{routine, whole[0], whole[1], whole[2], dayEnd};
}

double dayStart(double jd) {
    // Julian days begin at noon, so midnights fall on .5: jd 2460000.7 gives
    // floor(2460000.200000001) + 0.5 = 2460000.5.
    return std::floor(jd - 0.5 + 1e-9) + 0.5;
}

double dayEnd(double jd) {
    // The following midnight: jd 2460000.7 gives 2460001.5.
    return dayStart(jd) + 1.0;
}

void resultError(sqlite3_context* ctx, const std::string& message) {
    sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

void resultDateError(sqlite3_context* ctx, const std::string& error) {
    // An empty error means dateFromValue gave no message, so a default one is used.
    resultError(ctx, error.empty()
                         ? "ORA-01858: a non-numeric character was found where a numeric was expected"
                         : error);
}

// On the first NULL argument it sets NULL as the result and returns true; the caller must then
// return without setting another result.
bool resultNullOnNullArgument(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return true;
        }
    }
    return false;
}

std::string textOf(sqlite3_value* v) {
    // NULL gives an empty string, so callers cannot tell NULL from ''.
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

// On failure the error is already the function's result; callers only return.
std::optional<double> dateArgument(sqlite3_context* ctx, sqlite3_value* v) {
    std::string error;
    const auto d = dateFromValue(sessionOf(ctx), v, &error);
    if (!d)
        resultDateError(ctx, error);
    return d;
}

void resultNumber(sqlite3_context* ctx, double v) {
    // Finite whole values under the bound become integers: 12.0 gives 12, while 12.5 and infinity
    // stay real.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

// Entries match on the pointer of the SQL text, not its contents, so callers pass the same string
// literal. A statement already lent out, or no entry, gives nullptr, and the caller prepares its
// own.
sqlite3_stmt* StatementCache::take(const char* sql) noexcept {
    for (Entry& e : entries_) {
        if (e.sql == sql) {
            if (e.inUse)
                return nullptr;
            e.inUse = true;
            return e.st;
        }
    }
    return nullptr;
}

// A statement prepared while the listed one was lent out is refused, so the caller finalizes it;
// an unlisted text gets a new entry. An allocation failure is caught, as the function is noexcept,
// and also refuses.
bool StatementCache::give(const char* sql, sqlite3_stmt* st) noexcept {
    for (Entry& e : entries_) {
        if (e.sql == sql) {
            if (e.st != st)
                return false;
            e.inUse = false;
            return true;
        }
    }
    try {
        entries_.push_back(Entry{sql, st, false});
    } catch (...) {
        return false;
    }
    return true;
}

// Only an autocommit connection holding a read transaction on main qualifies, so inside an
// explicit transaction nothing counts as current.
bool KeptAnswersStamp::reading(sqlite3* db) noexcept {
    // The data versions are current only while the connection reads the database: a call from a
    // statement that reads no table finds them as the last read left them.
    return sqlite3_get_autocommit(db) && sqlite3_txn_state(db, "main") == SQLITE_TXN_READ;
}

KeptAnswersStamp::Stamp KeptAnswersStamp::of(sqlite3* db) noexcept {
    Stamp stamp;
    // A schema whose file is not open (no temporary table yet) reports an error and keeps 0.
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &stamp.mainVersion);
    sqlite3_file_control(db, "temp", SQLITE_FCNTL_DATA_VERSION, &stamp.tempVersion);
    // The connection's own change count is added to the two data versions, so a write it makes
    // itself also changes the stamp.
    stamp.changes = sqlite3_total_changes64(db);
    return stamp;
}

bool KeptAnswersStamp::current(sqlite3* db) noexcept {
    // Not reading forgets the stamp and answers false. A match answers true; otherwise the new
    // stamp is stored and the answer is false, so the first call after a change reports kept
    // answers as stale, and the next with no further change answers true again.
    if (!reading(db)) {
        stamp_ = Stamp{};
        return false;
    }
    const Stamp now = of(db);
    if (now == stamp_)
        return true;
    stamp_ = now;
    return false;
}

bool KeptAnswersStamp::keeps(sqlite3* db) const noexcept {
    // Checks without storing: true only while reading and while the stamp still matches.
    return reading(db) && of(db) == stamp_;
}

void StatementCache::finalizeAll() noexcept {
    // A statement in use belongs to a routine still running (never the case when a connection
    // closes): it stays listed until that call hands it back.
    std::erase_if(entries_, [](const Entry& e) {
        if (!e.inUse)
            sqlite3_finalize(e.st);
        return !e.inUse;
    });
}

Statement::Statement(sqlite3* db, const char* sql, StatementCache* cache)
    : db_(db), cache_(cache), sql_(sql) {
    // A free statement from the cache is used as it is; otherwise the SQL is prepared, with
    // SQLITE_PREPARE_PERSISTENT when the statement will go back to a cache.
    if (cache_ && (st_ = cache_->take(sql)) != nullptr)
        return;
    const unsigned flags = cache_ ? SQLITE_PREPARE_PERSISTENT : 0;
    if (sqlite3_prepare_v3(db, sql, -1, flags, &st_, nullptr) != SQLITE_OK) {
        // The message is saved for error(); the handle is finalized and cleared so ok() reports
        // the failure.
        error_ = sqlite3_errmsg(db);
        sqlite3_finalize(st_);
        st_ = nullptr;
    }
}

Statement::Statement(sqlite3_context* ctx, const char* sql)
    : Statement(sqlite3_context_db_handle(ctx), sql, &sessionOf(ctx).statements) {}

Statement::~Statement() {
    // Reset and cleared bindings let the next taker start on the first row with no old values; a
    // statement the cache refuses is finalized instead.
    if (st_ && cache_) {
        sqlite3_reset(st_); // its error, if any, was read by step()
        sqlite3_clear_bindings(st_);
        if (cache_->give(sql_, st_))
            return;
    }
    sqlite3_finalize(st_);
}

int Statement::step() {
    // The message is recorded at once, while sqlite3_errmsg still describes this step, because the
    // destructor's reset comes later.
    const int rc = sqlite3_step(st_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        error_ = sqlite3_errmsg(db_);
    return rc;
}

} // namespace vorta::server
