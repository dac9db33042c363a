#pragma once
// A minimal stand-in for the ERP server objects on plain SQLite: just what the session layer calls,
// with per-connection state, so the session layer can be tested without the real routines.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace fake {

struct Session {
    QString user;       // set by "vorta.logon"
    double company = 0; // "vorta.pkg_vorta.set_empresa" / "get_empresa"
    QStringList calls;  // routine calls in order (without passwords)
};

constexpr const char* kUserPassword = "user-secret-1";
constexpr const char* kRolePassword = "ROLEPASSWORD0123456789ABCDEFG";

// The fixed server clock "sysdate" answers.
QDateTime serverClock();

// Registers the routines on a connection; the returned session lives until resetAll().
Session& install(QSqlDatabase& connection);
// Creates the tables the session functions read (company table, dual) in a database file.
void createSchema(const QString& file);
// Forgets every session.
void resetAll();
// The session of a connection (installed before).
Session& sessionOf(QSqlDatabase& connection);

} // namespace fake
