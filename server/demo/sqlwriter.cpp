/*
 * Converts calendar dates to and from day counts, rounds money to the cent, and implements
 * SqlWriter over one sqlite3 connection. exec runs plain SQL. run prepares parameterised
 * statements, caches them by their text, binds values, steps them and resets them. insert builds
 * an INSERT for each table and column list, caches it, and counts each row written per table. All
 * of these throw SqlError on failure, and the destructor finalizes every cached statement.
 */
#include "sqlwriter.h"

#include <sqlite3.h>

#include <cmath>

namespace ctb::demo {

namespace {

// Days since 1970-01-01 from a civil date (proleptic Gregorian calendar).
int daysFromCivil(int y, int m, int d) {
    // January and February count as the last months of the previous year, so a leap day falls at
    // the end of the year; 1970-01-01 gives y=1969, yoe=369, doy=306, doe=135080, and
    // 4*146097+135080-719468 = 0.
    y -= m <= 2;
    // This is floor division, so negative years still land in the right 400-year era.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int y, m, d;
};

Civil civilFromDays(int z) {
    // This shifts the count so that zero is 0000-03-01, the start of a March-based era.
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    // A month of 1 or 2 belongs to the next civil year, which undoes the shift made in
    // daysFromCivil.
    return Civil{yoe + era * 400 + (m <= 2), m, d};
}

} // namespace

Day Day::of(int year, int month, int day) {
    return Day{daysFromCivil(year, month, day)};
}
int Day::year() const {
    return civilFromDays(n).y;
}
int Day::month() const {
    return civilFromDays(n).m;
}
int Day::dayOfMonth() const {
    return civilFromDays(n).d;
}

// llround rounds halves away from zero, so 5 cents times 0.5 gives 2.5, which becomes 3 cents.
Money scaled(Money m, double factor) {
    return Money{static_cast<std::int64_t>(std::llround(static_cast<double>(m.cents) * factor))};
}

SqlWriter::~SqlWriter() {
    for (auto& [key, stmt] : statements_)
        sqlite3_finalize(stmt);
}

void SqlWriter::exec(const std::string& sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        // The text from sqlite3_exec is preferred, with the connection's last error used when none
        // was returned.
        std::string text = msg ? msg : sqlite3_errmsg(db_);
        sqlite3_free(msg);
        throw SqlError(text);
    }
}

sqlite3_stmt* SqlWriter::prepare(const std::string& table,
                                 std::initializer_list<std::pair<const char*, Value>> row) {
    // The key holds the table and its column names in order, so a different column list or order
    // gets its own statement; values never affect the key.
    std::string key = table;
    for (const auto& [name, value] : row) {
        key += '|';
        key += name;
    }
    if (auto it = statements_.find(key); it != statements_.end())
        return it->second;

    std::string sql = "INSERT INTO \"" + table + "\" (";
    std::string marks;
    bool first = true;
    for (const auto& [name, value] : row) {
        if (!first) {
            sql += ", ";
            marks += ", ";
        }
        first = false;
        sql += name;
        marks += '?';
    }
    sql += ") VALUES (" + marks + ")";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        throw SqlError("cannot prepare insert into " + table + ": " + sqlite3_errmsg(db_));
    statements_.emplace(key, stmt);
    return stmt;
}

void SqlWriter::bind(sqlite3_stmt* stmt, int index, const Value& value, const char* what) {
    int rc = SQLITE_OK;
    const auto& v = value.data();
    if (std::holds_alternative<std::monostate>(v))
        rc = sqlite3_bind_null(stmt, index);
    else if (auto i = std::get_if<std::int64_t>(&v))
        rc = sqlite3_bind_int64(stmt, index, *i);
    else if (auto d = std::get_if<double>(&v))
        rc = sqlite3_bind_double(stmt, index, *d);
    else if (auto s = std::get_if<std::string>(&v))
        rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else if (auto b = std::get_if<Blob>(&v))
        rc = sqlite3_bind_blob(stmt, index, b->data(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw SqlError(std::string("cannot bind ") + what + ": " + sqlite3_errmsg(db_));
}

void SqlWriter::run(const std::string& sql, std::initializer_list<Value> params) {
    // This takes a reference into the cache, so a new statement is stored in place; after a failed
    // prepare the entry is set to null, so the next call prepares again.
    sqlite3_stmt*& stmt = statements_["run|" + sql];
    if (!stmt &&
        sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        stmt = nullptr;
        throw SqlError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db_));
    }
    int index = 1;
    for (const auto& value : params)
        bind(stmt, index++, value, "a parameter");
    int rc = SQLITE_ROW;
    // This steps until no row remains, so rows returned by a SELECT are discarded.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    // The message carries no parameter value: the server's routines never echo passwords.
    const std::string failure = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    // Reset and clearing the bindings happen before any throw, so the cached statement stays
    // reusable and keeps no bound values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE)
        throw SqlError(failure);
}

void SqlWriter::insert(const std::string& table, std::initializer_list<std::pair<const char*, Value>> row) {
    sqlite3_stmt* stmt = prepare(table, row);
    int index = 1;
    for (const auto& [name, value] : row)
        bind(stmt, index++, value, name);
    const int rc = sqlite3_step(stmt);
    const std::string failure = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE)
        throw SqlError("cannot insert into " + table + ": " + failure);
    // Only an insert whose step reached SQLITE_DONE is counted.
    ++counts_[table];
}

} // namespace ctb::demo
