// A small SQLite connection for the server-object tests: schema applied, server objects installed.
#pragma once

#include "vorta_sqlite.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorta::test {

class Connection {
public:
    // Defaults to a private in-memory database with the schema applied. withSchema = false is for
    // files that already hold it, or for tests that build their own tables.
    explicit Connection(const std::string& path = ":memory:", bool withSchema = true) {
        // A failed open only records a test failure and construction goes on. The test then fails
        // at its first query.
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
            ADD_FAILURE() << "open " << path << ": " << sqlite3_errmsg(db_);
        // A 5-second busy timeout lets several Connections on one file wait for locks instead of
        // failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 5000);
        char* err = nullptr;
        if (withSchema && vorta_sqlite_apply_schema(db_, &err) != SQLITE_OK)
            ADD_FAILURE() << (err ? err : "schema");
        sqlite3_free(err);
        // err is reset after freeing, so the install step's message cannot be confused with the
        // schema's.
        err = nullptr;
        if (vorta_sqlite_install(db_, &err) != SQLITE_OK)
            ADD_FAILURE() << (err ? err : "install");
        sqlite3_free(err);
    }
    ~Connection() { sqlite3_close(db_); }
    // Copying is deleted so that only one object closes the handle.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }

    void exec(const std::string& sql) const {
        char* err = nullptr;
        // Failures are non-fatal: the test keeps running and the report shows the SQL with
        // SQLite's message.
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK)
            ADD_FAILURE() << sql << "\n  -> " << (err ? err : "?");
        sqlite3_free(err);
    }

    // First column of the first row as SQLite prints it; "NULL" for NULL; "ERROR: <msg>" on failure.
    std::string text(const std::string& sql) const {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return std::string("ERROR: ") + sqlite3_errmsg(db_);
        // Kept when the statement finishes without returning a row.
        std::string out = "NO ROW";
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "NULL";
        } else if (rc != SQLITE_DONE) {
            out = std::string("ERROR: ") + sqlite3_errmsg(db_);
        }
        sqlite3_finalize(st);
        return out;
    }

    // The first column of the first row, read as a double. It gives nullopt for NULL or no row;
    // prepare and step errors also give nullopt but are recorded as test failures.
    std::optional<double> number(const std::string& sql) const {
        sqlite3_stmt* st = nullptr;
        std::optional<double> out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << "\n  -> " << sqlite3_errmsg(db_);
            return out;
        }
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            out = sqlite3_column_double(st, 0);
        else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            ADD_FAILURE() << sql << "\n  -> " << sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace vorta::test
