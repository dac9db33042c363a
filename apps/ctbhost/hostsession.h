#pragma once
// The host's side of the session contract: opening the ERP database, installing the server objects on
// the connection, logging on, choosing the current company and handing the connection parameters to the
// module through the session table. Used by ctbhost and by the tests that play the host.

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

namespace ctbhost {

struct SessionOptions {
    QString databasePath;
    QString user;
    QString password; // never written anywhere
    int company = 1;
    int language = 1;
};

// Opens a SQLite connection under `connectionName` on an existing database file (or ":memory:") and
// installs the server objects on it. Throws ctb::Error.
QSqlDatabase openDatabase(const QString& path, const QString& connectionName);

// Registers the server routines on an open SQLite connection (and creates the schema first when
// `applySchema`). Throws ctb::Error.
void installServerObjects(QSqlDatabase& db, bool applySchema = false);

// Logs on as `user` through the server routine; a refused logon throws ctb::Error.
void logon(QSqlDatabase& db, const QString& user, const QString& password);

// Makes `company` the session's current company through the server routine; throws when the company
// does not exist or the logged-on user may not see it.
void setCurrentCompany(QSqlDatabase& db, int company);

// The connection parameter rows the host hands the module, in list order (names without the prefix).
// The password is not among them: the module uses the host's connection and never needs it.
QList<QPair<QString, QString>> connectionParameters(const SessionOptions& options);

// Writes the rows into the session table of this connection, with the "*BDE*" prefix and their
// positions. Throws ctb::Error.
void writeSessionRows(QSqlDatabase& db, const QList<QPair<QString, QString>>& rows);

// Runs one statement with positional values and returns the first column of the first row (null when
// there is no row). Throws ctb::Error with the engine's text.
QVariant queryValue(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

} // namespace ctbhost
