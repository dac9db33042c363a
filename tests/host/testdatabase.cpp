/*
 * Builds a throwaway in-memory SQLite connection under a unique name, installs the server objects
 * on it, and lets tests write and count session rows and swap the server clock. The clock is
 * swapped by registering a zero-argument `sysdate` function on the native sqlite3 handle beneath
 * Qt's driver. For a fixed reading, that function reads `m_clock` through its user-data pointer,
 * so the object must outlive every query on the connection.
 */
#include "testdatabase.h"

#include "hostsession.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QUuid>
#include <QVariant>

#include <sqlite3.h>

#include <stdexcept>

namespace ctbtest {

namespace {
// For the QSQLITE driver the handle variant holds a `sqlite3*`; it is meaningful only while `m_db`
// is open.
sqlite3* nativeOf(QSqlDatabase& db) {
    return *static_cast<sqlite3**>(db.driver()->handle().data());
}

// Julian day number of a wall-clock reading (midnight has the fraction .5).
double julianOf(const QDateTime& at) {
    // Date and time are reread as UTC so no time-zone offset shifts the reading. Example:
    // 1970-01-01 12:00 gives 0 ms, and 2440587.5 + 0 = 2440587.5 at midnight, so noon is
    // 2440588.0.
    const qint64 msecs = QDateTime(at.date(), at.time(), Qt::UTC).toMSecsSinceEpoch();
    return 2440587.5 + double(msecs) / 86400000.0;
}

void fixedClock(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_double(context, *static_cast<double*>(sqlite3_user_data(context)));
}

void brokenClock(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_error(context, "ORA-01031: insufficient privileges", -1);
}
} // namespace

// A UUID connection name lets several instances coexist, and each `:memory:` connection is a
// database of its own.
HostDatabase::HostDatabase() : m_name(QUuid::createUuid().toString()) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    if (!m_db.open())
        throw std::runtime_error("cannot open the test database");
    ctbhost::installServerObjects(m_db, true);
}

HostDatabase::~HostDatabase() {
    m_db.close();
    // The member copy is dropped before `removeDatabase`, so no `QSqlDatabase` still refers to the
    // name being removed.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void HostDatabase::writeParameters(const QList<QPair<QString, QString>>& rows) {
    ctbhost::writeSessionRows(m_db, rows);
}

int HostDatabase::sessionRows(const QString& prefix) {
    // A `substr` comparison is used instead of LIKE, so characters such as '%' or '_' in the
    // prefix match only themselves.
    return ctbhost::queryValue(m_db,
                               QStringLiteral("select count(*) from \"vorta.vorta_session\" where "
                                              "substr(name, 1, length(?)) = ?"),
                               {prefix, prefix})
        .toInt();
}

void HostDatabase::fixServerClock(const QDateTime& at) {
    m_clock = julianOf(at);
    // Registering the same name with zero arguments replaces any earlier `sysdate`, including the
    // failing one, so calls may alternate.
    sqlite3_create_function(nativeOf(m_db), "sysdate", 0, SQLITE_UTF8, &m_clock, fixedClock, nullptr,
                            nullptr);
}

void HostDatabase::breakServerClock() {
    // The user data is null because `brokenClock` never reads it; its error text is what the
    // export tests look for in `LastErrorMessage`.
    sqlite3_create_function(nativeOf(m_db), "sysdate", 0, SQLITE_UTF8, nullptr, brokenClock, nullptr,
                            nullptr);
}

} // namespace ctbtest
