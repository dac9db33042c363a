// Per-connection session state: company, session table, users, roles; and the loadable extension.
#include "pbkdf2.h"
#include "sqlfixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

namespace {

using vorta::test::Connection;

TEST(SessionTest, TwoConnectionsKeepTheirOwnCompanyAndSessionRows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("vorta.db")).toStdString();
    // Connection a applies the schema to the new file. Connection b skips it because the file
    // already holds it, and it only installs the server objects on its own handle.
    Connection a(path);
    Connection b(path, false);

    // No company has been set on this connection yet, so the getter returns SQL NULL, which text()
    // reports as "NULL".
    EXPECT_EQ(a.text("SELECT \"vorta.pkg_vorta.get_empresa\"()"), "NULL");
    // The two calls spell the function name in different case. SQLite looks up function names
    // without regard to case, so both reach the same function.
    a.exec("SELECT \"VORTA.PKG_VORTA.SET_EMPRESA\"(1)");
    // A real 2.0 is accepted as a company and read back as "2".
    b.exec("SELECT \"vorta.pkg_vorta.set_empresa\"(2.0)");
    // The getter still works inside a subquery with an unquoted alias and the unquoted dual. a
    // still sees its own 1 after b set 2.
    EXPECT_EQ(
        a.text(
            "select VORTA_PKG_GET from (select \"VORTA.PKG_VORTA.GET_EMPRESA\"() VORTA_PKG_GET from dual)"),
        "1");
    EXPECT_EQ(b.text("SELECT \"vorta.pkg_vorta.get_empresa\"() FROM \"vorta.dual\""), "2");

    // a stores two rows. n_value gives their order for the concatenation below.
    a.exec(
        "INSERT INTO \"vorta.vorta_session\" (name, c_value, n_value) VALUES ('*BDE*USER NAME', 'demo', 1),"
        " ('*BDE*LANGUAGE', '1', 2)");
    // b uses a name that a also used. Each connection keeps its own rows, so no conflict shows up.
    b.exec("INSERT INTO \"vorta.vorta_session\" (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '3', 1)");
    // Ordering by n_value puts 'demo' (1) before '1' (2), which gives "demo,1".
    EXPECT_EQ(a.text("SELECT group_concat(c_value, ',') FROM (SELECT c_value FROM \"vorta.vorta_session\""
                     " WHERE name LIKE '*BDE*%' ORDER BY n_value)"),
              "demo,1");
    // b sees only the row it inserted, not a's two.
    EXPECT_EQ(b.text("SELECT group_concat(c_value, ',') FROM \"vorta.vorta_session\""), "3");
    // b's DELETE matches names a also used, yet a still counts 2 rows. Deletes stay inside the
    // connection too.
    b.exec("DELETE FROM \"vorta.vorta_session\" WHERE name LIKE '*BDE*%'");
    EXPECT_EQ(a.text("SELECT count(*) FROM \"vorta.vorta_session\""), "2");

    // Installing again (another client on the same connection) keeps the session.
    char* err = nullptr;
    // The install reports SQLITE_OK, so err is expected to stay unset.
    ASSERT_EQ(vorta_sqlite_install(a.handle(), &err), SQLITE_OK);
    EXPECT_EQ(a.text("SELECT \"vorta.pkg_vorta.get_empresa\"()"), "1");
    EXPECT_EQ(a.text("SELECT count(*) FROM \"vorta.vorta_session\""), "2");

    // A third connection starts with no company and an empty session table.
    Connection c(path, false);
    EXPECT_EQ(c.text("SELECT \"vorta.pkg_vorta.get_empresa\"()"), "NULL");
    EXPECT_EQ(c.text("SELECT count(*) FROM \"vorta.vorta_session\""), "0");
    // dual holds exactly one row, so selecting from it yields one result, as in Oracle.
    EXPECT_EQ(c.text("SELECT count(*) FROM dual"), "1");
    // A text that is not a number is refused. The error text starts with ORA-06502; rfind(..., 0)
    // == 0 checks that prefix only.
    const std::string bad = c.text("SELECT \"vorta.pkg_vorta.set_empresa\"('abc')");
    EXPECT_EQ(bad.rfind("ERROR: ORA-06502", 0), 0u) << bad;
}

TEST(SessionTest, LogonChecksTheSaltedHashAndSetsTheUser) {
    Connection c;
    const std::string secret = "S3nha-Demo";
    // Two users get the same password. The counts below show that each user still gets its own
    // salt and hash.
    c.exec("SELECT \"vorta.define_senha\"('demo', '" + secret + "')");
    c.exec("SELECT \"vorta.define_senha\"('outro', '" + secret + "')");
    // The grant uses 'DEMO' in upper case. Logon with 'Demo' and the UPDATE on 'DEMO' further down
    // rely on the stored name being upper case.
    c.exec("INSERT INTO \"vorta.usuario_empresa\" (usuario, codigo_empresa) VALUES ('DEMO', 1)");

    // Never the password in clear; the same password gets different salts and hashes.
    EXPECT_EQ(c.text("SELECT count(*) FROM \"vorta.usuario\" WHERE instr(salt || hash || usuario, '" +
                     secret + "') > 0"),
              "0");
    // Expects two distinct salts and two distinct hashes for two rows sharing one password.
    EXPECT_EQ(c.text("SELECT count(DISTINCT salt) || ' ' || count(DISTINCT hash) FROM \"vorta.usuario\""),
              "2 2");

    // Before any logon there is no user, and permission checks answer 0.
    EXPECT_EQ(c.text("SELECT user()"), "NULL");
    EXPECT_EQ(c.text("SELECT \"vorta.permissao_empresa\"(1)"), "0");

    // The arguments are pasted into the SQL as they stand. Callers pass quoted literals or NULL.
    const auto logon = [&](const std::string& user, const std::string& password) {
        return c.text("SELECT \"vorta.logon\"(" + user + ", " + password + ")");
    };
    // The same message covers a wrong password, an unknown user and a NULL on either side.
    const std::string refused = "ERROR: ORA-01017: invalid username/password; logon denied";
    EXPECT_EQ(logon("'demo'", "'errada'"), refused);
    EXPECT_EQ(logon("'nobody'", "'" + secret + "'"), refused);
    EXPECT_EQ(logon("'demo'", "NULL"), refused);
    EXPECT_EQ(logon("NULL", "'" + secret + "'"), refused);

    // A name in mixed case logs on. The call returns 1, and user() then reports the stored
    // upper-case name.
    EXPECT_EQ(logon("'Demo'", "'" + secret + "'"), "1");
    EXPECT_EQ(c.text("SELECT user()"), "DEMO");
    // Permission follows the usuario_empresa grants: company 1 only. NULL is answered with 0, not
    // an error.
    EXPECT_EQ(c.text("SELECT \"vorta.permissao_empresa\"(1)"), "1");
    EXPECT_EQ(c.text("SELECT \"vorta.permissao_empresa\"(2)"), "0");
    EXPECT_EQ(c.text("SELECT \"vorta.permissao_empresa\"(NULL)"), "0");

    // A failed logon leaves the session without a user.
    EXPECT_EQ(logon("'demo'", "'errada'"), refused);
    EXPECT_EQ(c.text("SELECT user()"), "NULL");
    EXPECT_EQ(c.text("SELECT \"vorta.permissao_empresa\"(1)"), "0");

    // An inactive user is refused even with the right password.
    c.exec("UPDATE \"vorta.usuario\" SET ativo = 0 WHERE usuario = 'DEMO'");
    EXPECT_EQ(logon("'demo'", "'" + secret + "'"), refused);
}

// User rows a damaged or hand-edited table may hold: each one refuses the logon, none crashes or runs
// for seconds. The last row's hash is right for its iteration count, which is past the limit.
TEST(SessionTest, LogonRefusesDamagedUserRows) {
    // This uses a bare in-memory database with no schema. The test builds its own user table with
    // untyped columns so that damaged values can be stored.
    Connection c(":memory:", false);
    c.exec(
        "CREATE TABLE \"vorta.usuario\"(usuario TEXT PRIMARY KEY, salt, hash, iteracoes, ativo DEFAULT 1)");
    // This is one iteration past the limit. Salt "00" and password "pw" make the hash below
    // correct, so only the count can cause the refusal.
    const std::string over = std::to_string(vorta::server::kMaxPasswordIterations + 1);
    const auto digest = vorta::server::pbkdf2Sha256(
        "pw", "00", static_cast<uint32_t>(vorta::server::kMaxPasswordIterations + 1));
    const std::string hash = vorta::server::toHex(digest.data(), digest.size());
    // Each row breaks one input: a missing salt or hash, a zero or negative count, BLOB values, or
    // a count over the limit.
    c.exec("INSERT INTO \"vorta.usuario\" (usuario, salt, hash, iteracoes) VALUES"
           " ('NOSALT', NULL, 'ab', 1), ('NOHASH', '00', NULL, 1), ('NOTHING', NULL, NULL, NULL),"
           " ('ZERO', '00', 'ab', 0), ('NEGATIVE', '00', 'ab', -5), ('BLOB', X'0001', X'00', 1),"
           " ('SLOW', '00', '" +
           hash + "', " + over + ")");
    // Names are given in lower case and still find the upper-case rows. The refusal must then come
    // from the checks on the row.
    for (const char* user : {"nosalt", "nohash", "nothing", "zero", "negative", "blob", "slow"})
        EXPECT_EQ(c.text(std::string("SELECT \"vorta.logon\"('") + user + "', 'pw')"),
                  "ERROR: ORA-01017: invalid username/password; logon denied")
            << user;
    // After all these refusals, no user is set on the session.
    EXPECT_EQ(c.text("SELECT user()"), "NULL");
}

TEST(SessionTest, RoleIsEnabledOnlyWithItsPassword) {
    Connection c;
    const std::string rolePassword = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123";
    // The role password is stored only as salt and hash. The instr check shows that neither
    // contains it in clear.
    c.exec("SELECT \"vorta.define_senha_papel\"('VORTA_USER', '" + rolePassword + "')");
    EXPECT_EQ(
        c.text("SELECT count(*) FROM \"vorta.papel\" WHERE instr(salt || hash, '" + rolePassword + "') > 0"),
        "0");

    // One prepared statement is reused for every call. The named parameters are bound by position,
    // 1 and 2, in the order they appear.
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(c.handle(), "SELECT \"vorta.set_role\"(:role, :password)", -1, &st, nullptr),
              SQLITE_OK);
    auto setRole = [&](const char* role, const std::string& password) {
        // The statement must be reset before it is stepped again. SQLITE_TRANSIENT makes SQLite
        // copy the bound text.
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, role, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, password.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        // On failure, the connection's error message is returned, so its exact text can be
        // compared.
        return rc == SQLITE_ROW ? std::string("ok") : std::string(sqlite3_errmsg(c.handle()));
    };
    EXPECT_EQ(setRole("VORTA_USER", rolePassword), "ok");
    // The role name matches whatever its case.
    EXPECT_EQ(setRole("vorta_user", rolePassword), "ok");
    const std::string wrongPassword = "WRONGPASSWORD0000000000000000";
    const std::string refused = setRole("VORTA_USER", wrongPassword);
    // The refusal names the role but never repeats the password it was given.
    EXPECT_EQ(refused, "ORA-01979: missing or invalid password for role 'VORTA_USER'");
    EXPECT_EQ(refused.find(wrongPassword), std::string::npos);
    // An unknown role gets the same ORA-01979 code as a wrong password.
    EXPECT_EQ(setRole("OTHER_ROLE", rolePassword).rfind("ORA-01979", 0), 0u);
    sqlite3_finalize(st);
}

TEST(SessionTest, SchemaCanBeAppliedAgainAndFailsWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("vorta.db")).toStdString();
    {
        Connection c(path);
        char* err = nullptr;
        // c's constructor already applied the schema. Applying it a second time must still
        // succeed.
        EXPECT_EQ(vorta_sqlite_apply_schema(c.handle(), &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        // Both the plain and the prefixed dual exist, each with one row.
        EXPECT_EQ(
            c.text("SELECT (SELECT count(*) FROM dual) || ' ' || (SELECT count(*) FROM \"vorta.dual\")"),
            "1 1");
    }
    // A read-only database refuses the schema with a message, and nothing is left half-done.
    sqlite3* ro = nullptr;
    const std::string empty = dir.filePath(QStringLiteral("empty.db")).toStdString();
    { Connection create(empty, false); }
    ASSERT_EQ(sqlite3_open_v2(empty.c_str(), &ro, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    char* err = nullptr;
    // A read-only handle cannot take the schema. The failure must come with a message that
    // mentions applying the schema.
    EXPECT_NE(vorta_sqlite_apply_schema(ro, &err), SQLITE_OK);
    ASSERT_NE(err, nullptr);
    EXPECT_NE(std::string(err).find("applying the schema"), std::string::npos) << err;
    sqlite3_free(err);
    // The server objects still install on a read-only connection (the session table is temporary).
    EXPECT_EQ(vorta_sqlite_install(ro, nullptr), SQLITE_OK);
    sqlite3_close(ro);
}

// Any SQLite client gets the same server objects by loading the extension.
TEST(SessionTest, LoadableExtensionInstallsTheSameObjects) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Loading has to be enabled on the handle first. A null entry point lets SQLite derive the
    // init function's name from the file name.
    sqlite3_enable_load_extension(db, 1);
    char* err = nullptr;
    const int rc = sqlite3_load_extension(db, VORTA_SQLITE_MODULE_PATH, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(
                  db,
                  "SELECT \"vorta.pkg_vorta.set_empresa\"(4), \"vorta.pkg_vorta.get_empresa\"(),"
                  " round(-2.675, 2), to_char(3, '00'), (SELECT count(*) FROM \"vorta.vorta_session\"),"
                  " 'ABC' LIKE 'abc'",
                  -1, &st, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // In the same row, get_empresa already sees the 4 set by the column before it.
    EXPECT_EQ(sqlite3_column_int(st, 1), 4);
    // Expects -2.68. The half is rounded away from zero, even though the double nearest -2.675
    // lies slightly toward zero.
    EXPECT_DOUBLE_EQ(sqlite3_column_double(st, 2), -2.68);
    // to_char pads with a leading blank where a sign would go, which gives " 03".
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)), " 03");
    // A freshly opened handle starts with an empty session table.
    EXPECT_EQ(sqlite3_column_int(st, 4), 0);
    // LIKE is expected to be case-sensitive, unlike SQLite's default ASCII LIKE.
    EXPECT_EQ(sqlite3_column_int(st, 5), 0) << "LIKE tells upper from lower case";
    sqlite3_finalize(st);
    sqlite3_close(db);
}

} // namespace
