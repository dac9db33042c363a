#pragma once
// The demo database for the search tests. The demo year is written once (ctest's fixture writes it
// before the tests, at the path in CTB_SEARCH_DEMO_DB; a test program run by hand writes its own), and
// each test works on a fresh copy: opened with the server objects, attached as the module's session
// object "Data_Base", with every statement the engine prepares recorded as the engine received it.

#include "db/database.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

namespace ctb::test {

class DemoDatabase {
public:
    DemoDatabase();
    ~DemoDatabase();
    DemoDatabase(const DemoDatabase&) = delete;
    DemoDatabase& operator=(const DemoDatabase&) = delete;

    // Runs a statement directly on the connection; fails the test on error.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // The first column of the first row of a statement run directly.
    QVariant value(const QString& sql, const QVariantList& values = {});
    // The rows of a table as one text (every column, every row, in rowid order): equal texts, equal rows.
    QString contents(const QString& table);
    // Rows changed through this connection since it opened (what SQLite's total_changes() counts).
    qint64 totalChanges();

    // The last recorded statement that contains `text`, or an empty string.
    QString lastStatement(const QString& text) const;

    QSqlDatabase& db() { return m_db; }
    QStringList statements;
    std::unique_ptr<TDatabase> session;

private:
    QTemporaryDir m_dir;
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace ctb::test
