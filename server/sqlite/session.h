// Per-connection session state of the server objects and small helpers for SQL functions.
#pragma once

#include "sqlite_api.h"

#include <compare>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorta::server {

// One SQL value kept across statements (a staged inconsistency field).
struct HeldValue {
    int type = SQLITE_NULL;
    int64_t i = 0;
    double d = 0;
    std::string s;

    static HeldValue of(sqlite3_value* v);
    void bind(sqlite3_stmt* st, int index) const;
    void result(sqlite3_context* ctx) const;
};

// The statements the server routines run on every call, prepared once per connection and kept reset
// between calls. A statement is known by the address of its text (the routines' texts are literals).
// vorta_sqlite_install finalizes them when the connection closes: SQLite refuses to close a connection
// while any statement of it is left.
class StatementCache {
public:
    StatementCache() = default;
    ~StatementCache() { finalizeAll(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The kept statement of `sql`, now in use; nullptr when there is none yet or it is in use already
    // (a routine whose query calls the same routine again), so the caller prepares its own.
    sqlite3_stmt* take(const char* sql) noexcept;
    // Hands a reset statement of `sql` back. False when it is not kept (another one is kept for the
    // text, or no memory): the caller finalizes it.
    bool give(const char* sql, sqlite3_stmt* st) noexcept;
    void finalizeAll() noexcept;

private:
    struct Entry {
        const char* sql;
        sqlite3_stmt* st;
        bool inUse;
    };
    std::vector<Entry> entries_;
};

// When answers a routine read from the database may be kept for the calls that follow: only for calls
// from a statement that reads the database outside a transaction the client opened (whose writes a
// rollback could take back), and only while the database's contents are unchanged: the data version
// of the main and temp databases (any commit, this connection's or another's, as seen when the read
// began) and this connection's count of changed rows stay the same.
class KeptAnswersStamp {
public:
    // True when what was kept under this stamp may be used now. False when it may not: the stamp then
    // moves to the database as it is now, and the caller forgets everything it kept.
    bool current(sqlite3* db) noexcept;
    // True when an answer read now may be kept under this stamp.
    bool keeps(sqlite3* db) const noexcept;

private:
    struct Stamp {
        unsigned mainVersion = 0;
        unsigned tempVersion = 0;
        sqlite3_int64 changes = -1;
        bool operator==(const Stamp&) const = default;
    };
    static bool reading(sqlite3* db) noexcept;
    static Stamp of(sqlite3* db) noexcept;

    Stamp stamp_;
};

// A routine's answers by their arguments, kept as KeptAnswersStamp allows, at most `Max` of them (the
// lot is forgotten when a statement meets more).
template <typename Key, typename Value, size_t Max, typename Less = std::less<>> class KeptAnswers {
public:
    // The answer for `key` when one is kept and still valid; nullptr otherwise.
    template <typename K> const Value* find(sqlite3* db, const K& key) noexcept {
        if (!stamp_.current(db)) {
            entries_.clear();
            return nullptr;
        }
        const auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    // Keeps an answer just read from the database as find saw it. False when it is not kept (inside a
    // transaction, the database changed meanwhile, or no memory).
    bool keep(sqlite3* db, Key key, Value value) noexcept {
        if (!stamp_.keeps(db))
            return false;
        try {
            if (entries_.size() >= Max)
                entries_.clear();
            entries_.insert_or_assign(std::move(key), std::move(value));
            return true;
        } catch (...) {
            return false;
        }
    }

private:
    KeptAnswersStamp stamp_;
    std::map<Key, Value, Less> entries_;
};

// What the unit conversion routine found per material and entry unit: whether the unit is the
// material's stock unit, else the unit's factor (NULL when there is none). The tables it reads are
// the same for every item of a statement, so the lookups are kept.
struct ConversionFound {
    bool stockUnit = false;
    HeldValue factor; // SQLITE_NULL when the unit has no factor
};
struct ConversionKey {
    int64_t material;
    std::string unit;
};
struct ConversionKeyView {
    int64_t material;
    std::string_view unit;
};
struct ConversionKeyLess {
    using is_transparent = void;
    template <typename A, typename B> bool operator()(const A& a, const B& b) const noexcept {
        return a.material != b.material ? a.material < b.material
                                        : std::string_view(a.unit) < std::string_view(b.unit);
    }
};
using ConversionMemo = KeptAnswers<ConversionKey, ConversionFound, 4096, ConversionKeyLess>;

// The stock routines' answers: a statement asks for the same material, place and day more than once
// (the weight of a warehouse for its weight and its value, the company's average cost for each of
// its warehouses), and each answer walks the material's movements up to the day.
struct StockKey {
    enum Routine { WarehouseWeight, AverageCost, WarehouseQuantity } routine;
    int64_t material;
    int64_t warehouse; // 0 for the average cost, which is the company's
    int64_t company;   // 0 for the warehouse weight, which counts every company's movements
    double dayEnd;
    auto operator<=>(const StockKey&) const = default;
};
using StockMemo = KeptAnswers<StockKey, HeldValue, 16384>;

// The key of a stock answer, when every argument given (not nullptr) is a whole number: only such
// answers are kept. An argument the routine does not take is nullptr and counts as 0.
std::optional<StockKey> stockKey(StockKey::Routine routine, sqlite3_value* material, sqlite3_value* warehouse,
                                 sqlite3_value* company, double dayEnd);

// The session of one connection: what Oracle keeps in package variables and session settings.
struct Session {
    std::optional<double> currentCompany; // VORTA.PKG_VORTA.SET_EMPRESA / GET_EMPRESA
    std::optional<std::string> user;      // set by "vorta.logon"
    std::set<std::string> roles;          // enabled by "vorta.set_role"
    char decimalChar = '.';               // NLS_NUMERIC_CHARACTERS
    char groupChar = ',';
    std::string dateFormat = "DD/MM/YYYY";                      // NLS_DATE_FORMAT
    std::vector<std::vector<HeldValue>> pendingInconsistencies; // staged by a failing posting
    mutable StatementCache statements;  // not session state: the routines' prepared queries
    mutable ConversionMemo conversions; // nor this: the unit conversion routine's lookups
    mutable StockMemo stock;            // nor this: the stock routines' answers
};

// Subtype that marks a value produced as an Oracle DATE (sysdate, to_date, trunc(date), ...).
constexpr unsigned kDateSubtype = 'D';

inline Session& sessionOf(sqlite3_context* ctx) {
    return *static_cast<Session*>(sqlite3_user_data(ctx));
}

// Julian day of the first instant after the day of jd (dates "at a day" include the whole day).
double dayEnd(double jd);
// Julian day of the midnight that starts the day of jd.
double dayStart(double jd);

void resultError(sqlite3_context* ctx, const std::string& message);
// The error of a date that could not be read: `error` when the reader named one, else Oracle's
// "ORA-01858".
void resultDateError(sqlite3_context* ctx, const std::string& error);
// When one of the arguments is NULL the result is NULL and true is returned.
bool resultNullOnNullArgument(sqlite3_context* ctx, int argc, sqlite3_value** argv);

// A value's text (a blob's bytes); empty for NULL.
std::string textOf(sqlite3_value* v);

// A date argument: a Julian day number as it is, or text in the session's date format, ISO
// YYYY-MM-DD[ HH24:MI:SS] or DD/MM/YYYY HH24:MI:SS. nullopt (with an Oracle message) otherwise.
std::optional<double> dateFromValue(const Session& session, sqlite3_value* v, std::string* error);
// The same for a function's argument; on failure the function's result is the error.
std::optional<double> dateArgument(sqlite3_context* ctx, sqlite3_value* v);
// A double that is a whole number comes back as INTEGER, otherwise REAL.
void resultNumber(sqlite3_context* ctx, double v);

// A SQL function's body run so that no C++ exception unwinds through SQLite's C frames: whatever
// escapes it becomes the function's error. Every function the server objects register goes through it.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    try {
        F(ctx, argc, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "ORA-06502: PL/SQL: numeric or value error", -1);
    }
}

// A prepared statement on the function's own connection, finalized on every path; or, taken from a
// statement cache, reset and handed back to it.
class Statement {
public:
    Statement(sqlite3* db, const char* sql, StatementCache* cache = nullptr);
    // A statement of the session's cache of the function's connection.
    Statement(sqlite3_context* ctx, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return st_ != nullptr; }
    const std::string& error() const { return error_; }
    sqlite3_stmt* get() const { return st_; }
    // SQLITE_ROW, SQLITE_DONE or an error (then error() tells it).
    int step();

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    StatementCache* cache_ = nullptr;
    const char* sql_ = nullptr;
    std::string error_;
};

} // namespace vorta::server
