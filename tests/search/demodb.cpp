/*
 * Gives each search test its own writable copy of the demo database. The constructor finds or
 * writes the shared demo file, copies it into this object's temporary folder, and opens it under a
 * unique connection name. It then installs the server objects on the native SQLite handle, records
 * each traced statement into `statements`, and attaches the connection to `session`. The
 * destructor undoes these steps in reverse order. The query helpers run SQL directly on the
 * connection and record failures without stopping the test.
 */
#include "demodb.h"

#include "demodata.h"
#include "vorta_sqlite.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>
#include <gtest/gtest.h>

namespace ctb::test {

namespace {

sqlite3* nativeOf(QSqlDatabase& db) {
    // For QSQLITE the driver handle is a QVariant holding a sqlite3*, so dereferencing data()
    // yields the native connection.
    return *static_cast<sqlite3**>(db.driver()->handle().data());
}

// The demo year's file: the one the ctest fixture wrote, else one written once for this process.
QString demoFile() {
    const QString shared = qEnvironmentVariable("CTB_SEARCH_DEMO_DB");
    if (!shared.isEmpty() && QFile::exists(shared))
        return shared;
    static QTemporaryDir* folder = new QTemporaryDir(); // lives as long as the process
    // The static initializer runs once per process; on failure it still returns the path, so the
    // later copy fails as well.
    static const QString own = [] {
        const QString path = folder->filePath(QStringLiteral("demo.sqlite"));
        std::string error;
        if (!ctb::demo::writeDemoDatabase(path.toStdString(), 1, &error))
            ADD_FAILURE() << "writing the demo database failed: " << error;
        return path;
    }();
    return own;
}

} // namespace

DemoDatabase::DemoDatabase()
    : m_name(QStringLiteral("search_") + QUuid::createUuid().toString(QUuid::Id128)) {
    const QString copy = m_dir.filePath(QStringLiteral("demo.sqlite"));
    if (!QFile::copy(demoFile(), copy))
        ADD_FAILURE() << "copying the demo database failed";
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(copy);
    if (!m_db.open())
        ADD_FAILURE() << m_db.lastError().text().toStdString();
    sqlite3* handle = nativeOf(m_db);
    char* err = nullptr;
    if (vorta_sqlite_install(handle, &err) != SQLITE_OK) {
        ADD_FAILURE() << (err ? err : "installing the server objects failed");
        sqlite3_free(err);
    }
    // With SQLITE_TRACE_STMT the fourth argument is the statement's SQL text; `this` is the
    // context, which is why copying is deleted.
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void* self, void*, void* sql) {
            static_cast<DemoDatabase*>(self)->statements << QString::fromUtf8(static_cast<const char*>(sql));
            return 0;
        },
        this);
    session = std::make_unique<TDatabase>();
    session->attachHandle(reinterpret_cast<quintptr>(&m_db));
}

DemoDatabase::~DemoDatabase() {
    // The session holds a pointer to m_db, so it goes first.
    session.reset();
    sqlite3_trace_v2(nativeOf(m_db), 0, nullptr, nullptr);
    m_db.close();
    // Dropping this handle before removeDatabase leaves no copy of the connection in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlQuery DemoDatabase::exec(const QString& sql, const QVariantList& values) {
    QSqlQuery query(m_db);
    if (!query.prepare(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return query;
}

QVariant DemoDatabase::value(const QString& sql, const QVariantList& values) {
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

QString DemoDatabase::contents(const QString& table) {
    QSqlQuery query = exec(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
    QStringList rows;
    while (query.next()) {
        QStringList cells;
        for (int c = 0; c < query.record().count(); ++c)
            cells << (query.isNull(c) ? QStringLiteral("<null>") : query.value(c).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

qint64 DemoDatabase::totalChanges() {
    return value(QStringLiteral("select total_changes()")).toLongLong();
}

QString DemoDatabase::lastStatement(const QString& text) const {
    // Searches newest first.
    for (qsizetype i = statements.size() - 1; i >= 0; --i)
        if (statements.at(i).contains(text))
            return statements.at(i);
    return {};
}

} // namespace ctb::test
