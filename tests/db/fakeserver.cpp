/*
 * Fakes the server routines that the session layer calls, on a plain SQLite connection. install
 * registers scalar SQL functions under the routines' names on the connection's native handle, and
 * each one gets as user data the Session stored for that handle in a module-wide map. The
 * functions read and write that session (user, company and a log of calls), so a test checks what
 * was called through the reference install returns or through sessionOf. createSchema prepares a
 * database file with the company table and dual before the connections open it. resetAll destroys
 * every session, so a reference taken earlier must not be used after it.
 */
#include "fakeserver.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <map>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace fake {

namespace {

// A function-local static, so the map exists on first use. It is keyed by the native sqlite3
// handle, so every QSqlDatabase copy of one connection reaches the same session.
std::map<sqlite3*, std::unique_ptr<Session>>& sessions() {
    static std::map<sqlite3*, std::unique_ptr<Session>> all;
    return all;
}

// The QSQLITE driver's handle is a QVariant that holds a sqlite3*, and constData points at that
// pointer, so it is dereferenced once. The connection must already be open on the QSQLITE driver.
sqlite3* nativeOf(QSqlDatabase& connection) {
    const QVariant handle = connection.driver()->handle();
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The user data is the Session pointer that install passed to sqlite3_create_function.
Session& state(sqlite3_context* ctx) {
    return *static_cast<Session*>(sqlite3_user_data(ctx));
}

// A SQL NULL argument gives an empty QString, so a NULL password fails the comparison in logon.
QString text(sqlite3_value* v) {
    const auto* p = sqlite3_value_text(v);
    return p == nullptr ? QString() : QString::fromUtf8(reinterpret_cast<const char*>(p));
}

// On a wrong password the call fails with the server-style message and leaves the session
// untouched. Otherwise the user is stored upper-cased, so "user" answers in upper case, and the
// log records "logon" without the password.
void logon(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (text(argv[1]) != QLatin1String(kUserPassword)) {
        sqlite3_result_error(ctx, "ORA-01017: invalid username/password; logon denied", -1);
        return;
    }
    state(ctx).user = text(argv[0]).toUpper();
    state(ctx).calls.push_back(QStringLiteral("logon"));
    sqlite3_result_int(ctx, 1);
}

// Before any successful logon the user is empty and "user" answers NULL. SQLITE_TRANSIENT makes
// SQLite copy the bytes, because u is destroyed when the function returns.
void user(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray u = state(ctx).user.toUtf8();
    if (u.isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    const QDateTime t = serverClock();
    // This is a fractional Julian day. toJulianDay counts whole days from noon, so subtracting 0.5
    // moves to midnight, and then the elapsed fraction of the day is added. At 06:00 the fraction
    // is 0.25 and the result is day − 0.25. At 12:00 the result is the whole day number.
    sqlite3_result_double(ctx, static_cast<double>(t.date().toJulianDay()) - 0.5 +
                                   t.time().msecsSinceStartOfDay() / 86400000.0);
}

void setRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (text(argv[1]) != QLatin1String(kRolePassword)) {
        sqlite3_result_error(ctx, "ORA-01979: missing or invalid password for role", -1);
        return;
    }
    // Only the role name is logged, never the password.
    state(ctx).calls.push_back(QStringLiteral("set_role ") + text(argv[0]));
    sqlite3_result_null(ctx);
}

void setNls(sqlite3_context* ctx, int, sqlite3_value**) {
    state(ctx).calls.push_back(QStringLiteral("set_nls_parameters"));
    sqlite3_result_null(ctx);
}

void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The company is kept as a double and get_empresa returns it unchanged. A NULL argument reads
    // as 0.
    state(ctx).company = sqlite3_value_double(argv[0]);
    state(ctx).calls.push_back(QStringLiteral("set_empresa %1").arg(state(ctx).company));
    sqlite3_result_null(ctx);
}

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_double(ctx, state(ctx).company);
}

// A failing statement becomes a std::runtime_error that carries the SQL text, so a broken fixture
// stops the test.
void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error(("fixture: " + sql).toStdString());
}

} // namespace

QDateTime serverClock() {
    return QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30));
}

Session& install(QSqlDatabase& connection) {
    sqlite3* db = nativeOf(connection);
    // operator[] creates an empty slot on first use. Installing again on the same handle replaces
    // the session, and any reference an earlier install returned for it no longer points at a live
    // Session.
    auto& slot = sessions()[db];
    slot = std::make_unique<Session>(); // a fresh connection gets a fresh session
    Session* s = slot.get();
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    // Each routine is registered with a fixed argument count, and the same Session pointer goes in
    // as user data for state() to read back.
    for (const Fn& f :
         {Fn{"vorta.logon", 2, logon}, Fn{"user", 0, user}, Fn{"sysdate", 0, sysdate},
          Fn{"vorta.set_role", 2, setRole}, Fn{"vorta.set_nls_parameters", 0, setNls},
          Fn{"vorta.pkg_vorta.set_empresa", 1, setEmpresa}, Fn{"vorta.pkg_vorta.get_empresa", 0, getEmpresa}})
        sqlite3_create_function(db, f.name, f.args, SQLITE_UTF8, s, f.fn, nullptr, nullptr);
    // The table is temporary, so it is per connection. IF NOT EXISTS lets install run twice on one
    // connection.
    exec(connection, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"vorta.vorta_session\" "
                                    "(name TEXT, c_value TEXT, n_value NUMBER)"));
    return *s;
}

Session& sessionOf(QSqlDatabase& connection) {
    // at() throws std::out_of_range for a connection that was never installed, or after resetAll.
    return *sessions().at(nativeOf(connection));
}

void resetAll() {
    sessions().clear();
}

void createSchema(const QString& file) {
    const QString name = QStringLiteral("fake-schema");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            throw std::runtime_error("fixture: cannot create the database file");
        exec(db, QStringLiteral("CREATE TABLE \"vorta_fis.empresa\" (codigo_empresa INTEGER PRIMARY KEY, "
                                "razao_social TEXT, logotipo BLOB)"));
        exec(db, QStringLiteral("CREATE TABLE dual (dummy TEXT)"));
        // dual gets exactly one row, so "select … from dual" returns one row.
        exec(db, QStringLiteral("INSERT INTO dual VALUES ('X')"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace fake
