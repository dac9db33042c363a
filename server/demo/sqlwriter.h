// Thin writer over the sqlite3 C API for the demo generator: prepared INSERT statements cached per
// table and column list, dates as Julian day numbers, money as whole cents.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ctb::demo {

// A calendar day as days since 1970-01-01.
struct Day {
    int n = 0;
    static Day of(int year, int month, int day);
    double julian() const { return 2440587.5 + n; }
    int year() const;
    int month() const;
    int dayOfMonth() const;
    Day plus(int days) const { return Day{n + days}; }
    auto operator<=>(const Day&) const = default;
};

// An amount of money in whole cents, bound as REAL with two decimals.
struct Money {
    std::int64_t cents = 0;
    double value() const { return static_cast<double>(cents) / 100.0; }
    Money operator+(Money o) const { return Money{cents + o.cents}; }
    Money operator-(Money o) const { return Money{cents - o.cents}; }
    auto operator<=>(const Money&) const = default;
};

// Multiplies an amount by a factor, rounded to the cent (half away from zero).
Money scaled(Money m, double factor);

using Blob = std::vector<std::uint8_t>;
struct Null {};

class Value {
public:
    Value(Null) {}
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(Blob v) : v_(std::move(v)) {}
    Value(Day d) : v_(d.julian()) {}
    Value(Money m) : v_(m.value()) {}

    const auto& data() const { return v_; }

private:
    std::variant<std::monostate, std::int64_t, double, std::string, Blob> v_;
};

class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqlWriter {
public:
    explicit SqlWriter(sqlite3* db) : db_(db) {}
    ~SqlWriter();
    SqlWriter(const SqlWriter&) = delete;
    SqlWriter& operator=(const SqlWriter&) = delete;

    void exec(const std::string& sql);

    // Runs one statement with positional parameters, stepping through any rows it returns.
    void run(const std::string& sql, std::initializer_list<Value> params);

    // INSERT INTO "<table>" (<columns>) VALUES (...). The table is named by its lower-case dotted name.
    void insert(const std::string& table, std::initializer_list<std::pair<const char*, Value>> row);

    // Number of rows written so far, per table.
    const std::map<std::string, std::int64_t>& counts() const { return counts_; }

private:
    void bind(sqlite3_stmt* stmt, int index, const Value& value, const char* what);
    sqlite3_stmt* prepare(const std::string& table, std::initializer_list<std::pair<const char*, Value>> row);

    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*> statements_;
    std::map<std::string, std::int64_t> counts_;
};

} // namespace ctb::demo
