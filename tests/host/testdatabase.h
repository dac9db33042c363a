#pragma once
// A host-side database for the tests: an in-memory SQLite connection with the ERP schema and the
// server objects, as ctbhost would have it after opening the demo database.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

namespace ctbtest {

class HostDatabase {
public:
    HostDatabase();
    ~HostDatabase();
    HostDatabase(const HostDatabase&) = delete;
    HostDatabase& operator=(const HostDatabase&) = delete;

    QSqlDatabase& db() { return m_db; }
    // Writes "*BDE*" rows, in order.
    void writeParameters(const QList<QPair<QString, QString>>& rows);
    // Rows of the session table whose name begins with `prefix`.
    int sessionRows(const QString& prefix = QStringLiteral("*BDE*"));
    // Replaces the server clock of this connection by a fixed reading.
    void fixServerClock(const QDateTime& at);
    // Makes every read of the server clock on this connection fail.
    void breakServerClock();

private:
    QString m_name;
    QSqlDatabase m_db;
    double m_clock = 0;
};

} // namespace ctbtest
