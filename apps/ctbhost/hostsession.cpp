/*
 * Gives the host its session on a SQLite connection. openDatabase opens the file and installs the
 * server objects through the native handle. logon and setCurrentCompany then call server routines
 * through queryValue, and writeSessionRows stores the connection parameters in the session table.
 * Every failure leaves as a ctb::Error, so callers run these steps in that order and stop at the
 * first one that throws.
 */
#include "hostsession.h"

#include "base/errors.h"
#include "vorta_sqlite.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace ctbhost {

namespace {

// Reaches the sqlite3 pointer behind a Qt connection. The QSQLITE driver hands it out as a
// QVariant whose type name is "sqlite3*"; any other driver, or a connection whose pointer is null,
// throws instead.
sqlite3* nativeHandle(QSqlDatabase& db) {
    QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw ctb::Error(QStringLiteral("The connection is not a SQLite connection"));
    sqlite3* native = *static_cast<sqlite3**>(handle.data());
    if (!native)
        throw ctb::Error(QStringLiteral("The SQLite connection is not open"));
    return native;
}

// Turns an SQLite return code into an exception. The message filled by the call wins over the
// generic text for rc, and it is freed before the throw, so the caller must not free it again.
void check(int rc, char* message, const char* what) {
    if (rc == SQLITE_OK)
        return;
    const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    throw ctb::Error(QStringLiteral("%1: %2").arg(QLatin1String(what), text));
}

} // namespace

QSqlDatabase openDatabase(const QString& path, const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        throw ctb::Error(QStringLiteral("Cannot open the database %1: %2").arg(path, db.lastError().text()));
    installServerObjects(db);
    return db;
}

void installServerObjects(QSqlDatabase& db, bool applySchema) {
    sqlite3* native = nativeHandle(db);
    // Each message is read only after the call that fills it.
    char* message = nullptr;
    if (applySchema) {
        const int rc = vorta_sqlite_apply_schema(native, &message);
        check(rc, message, "Creating the schema failed");
    }
    // Reset so the install step starts from a null message, whatever the schema step left in it.
    message = nullptr;
    const int rc = vorta_sqlite_install(native, &message);
    check(rc, message, "Installing the server objects failed");
}

QVariant queryValue(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw ctb::Error(query.lastError().text());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw ctb::Error(query.lastError().text());
    // Only the first column of the first row is read, so a statement that yields no row, such as
    // an insert, gives an invalid QVariant.
    return query.next() ? query.value(0) : QVariant();
}

void logon(QSqlDatabase& db, const QString& user, const QString& password) {
    try {
        queryValue(db, QStringLiteral("select \"vorta.logon\"(?, ?)"), {user, password});
    } catch (const ctb::Error& e) {
        throw ctb::Error(QStringLiteral("Logon as %1 refused: %2").arg(user, e.message()));
    }
}

void setCurrentCompany(QSqlDatabase& db, int company) {
    const QVariant name = queryValue(
        db, QStringLiteral("select 1 from \"vorta_fis.empresa\" where codigo_empresa = ?"), {company});
    // The lookup selects the constant 1, so an invalid value here means no row matched the code.
    if (!name.isValid())
        throw ctb::Error(QStringLiteral("Company %1 does not exist in this database").arg(company));
    // A null or non-numeric answer converts to 0 and counts as refused, like any value other than
    // 1.
    if (queryValue(db, QStringLiteral("select \"vorta.permissao_empresa\"(?)"), {company}).toInt() != 1)
        throw ctb::Error(QStringLiteral("The user may not see company %1").arg(company));
    // The code is bound as a double here, unlike the integer binding in both checks above.
    queryValue(db, QStringLiteral("select \"vorta.pkg_vorta.set_empresa\"(?)"), {double(company)});
}

QList<QPair<QString, QString>> connectionParameters(const SessionOptions& options) {
    return {
        {QStringLiteral("SERVER NAME"), options.databasePath},
        {QStringLiteral("USER NAME"), options.user},
        {QStringLiteral("NET PROTOCOL"), QStringLiteral("TNS")},
        {QStringLiteral("OPEN MODE"), QStringLiteral("READ/WRITE")},
        {QStringLiteral("SQLQRYMODE"), QStringLiteral("SERVER")},
        {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")},
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
    };
}

void writeSessionRows(QSqlDatabase& db, const QList<QPair<QString, QString>>& rows) {
    int position = 0;
    // Positions start at 1. The first row, ("SERVER NAME", path), is stored as "*BDE*SERVER NAME"
    // with n_value 1.0.
    for (const auto& [name, value] : rows) {
        ++position;
        queryValue(
            db,
            QStringLiteral("insert into \"vorta.vorta_session\" (name, c_value, n_value) values (?, ?, ?)"),
            {QStringLiteral("*BDE*") + name, value, double(position)});
    }
}

} // namespace ctbhost
