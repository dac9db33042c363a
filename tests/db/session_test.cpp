// The session object (attached and own connections), the data module's set-up and the session functions,
// against a stand-in for the server objects on a SQLite file.
#include "base/errors.h"
#include "db/datamodule.h"
#include "db/query.h"
#include "fakeserver.h"

#include <QBuffer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

using namespace ctb;

namespace {

// Same helper as in the server test: positional binds, and every row stepped through, so that
// function calls inside a SELECT run completely.
void exec(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : binds)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    while (q.next()) {
    }
}

// Names of all rows in the session table, sorted by name, so that tests can compare the rows left
// over whatever order they were inserted in.
QStringList sessionRows(QSqlDatabase& db) {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT name FROM \"vorta.vorta_session\" ORDER BY name")));
    QStringList names;
    while (q.next())
        names.push_back(q.value(0).toString());
    return names;
}

// A 3x2 red image in the given format; the logo test uses the BMP bytes as a picture that decodes
// and the PNG bytes as one that does not.
QByteArray bitmapBytes(const char* format) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class SessionTest : public ::testing::Test {
protected:
    // Each test gets a fresh file with the fake schema, and every own connection that TDatabase
    // opens gets the fake functions through the installer.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("erp.db"));
        fake::createSchema(m_file);
        // The installer is static to TDatabase, so TearDown resets it, and fake::resetAll clears
        // the recorded session state before the next test.
        TDatabase::setInstaller([](QSqlDatabase& c) { fake::install(c); });
        m_module = std::make_unique<TDataModule_Library>();
        // Session functions such as GetEmpresaAtual reach the module through this global.
        DataModule_Library = m_module.get();
    }

    void TearDown() override {
        // The module is destroyed before the host connection is removed, so an attached session
        // has let go of the host first.
        m_module.reset();
        if (m_host.isValid()) {
            m_host.close();
            m_host = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("host"));
        }
        TDatabase::resetInstaller();
        fake::resetAll();
    }

    // The host application's own connection: server objects installed, logged on, company 7.
    QSqlDatabase& host() {
        // Created once per test, so calls after the first return the same logged-on session, whose
        // fake state has recorded 'logon' and 'set_empresa 7'.
        if (!m_host.isValid()) {
            m_host = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("host"));
            m_host.setDatabaseName(m_file);
            EXPECT_TRUE(m_host.open());
            fake::install(m_host);
            exec(m_host, QStringLiteral("SELECT \"vorta.logon\"('vorta_demo', ?)"), {fake::kUserPassword});
            exec(m_host, QStringLiteral("SELECT \"vorta.pkg_vorta.set_empresa\"(7)"));
        }
        return m_host;
    }

    // Attaching takes the address of the host QSqlDatabase as its handle.
    void attachHost() { db().attachHandle(reinterpret_cast<quintptr>(&host())); }

    TDatabase& db() { return *m_module->Database1; }

    // Settings for an own connection with the passwords that fakeserver accepts.
    DeploymentSettings deployment() const {
        return {m_file, QStringLiteral("demo"), QString::fromLatin1(fake::kUserPassword),
                QString::fromLatin1(fake::kRolePassword)};
    }

    // A parameter list for an own connection, with extra lines after the connection lines.
    QStringList ownParams(const QStringList& extra) const {
        // The connection lines come first and the extras after them, so an extra line can never
        // take the place of a connection line.
        QStringList lines{QStringLiteral("SERVER NAME=") + m_file, QStringLiteral("USER NAME=demo"),
                          QStringLiteral("PASSWORD=") + QString::fromLatin1(fake::kUserPassword)};
        return lines + extra;
    }

    void addSessionRow(const QString& name, const QString& value, double order) {
        // Rows go in through the host session; n_value is the position that the import sorts by.
        exec(host(),
             QStringLiteral("INSERT INTO \"vorta.vorta_session\" (name, c_value, n_value) VALUES (?, ?, ?)"),
             {name, value, order});
    }

    void addCompany(int code, const QVariant& name,
                    const QVariant& logo = QVariant(QMetaType::fromType<QByteArray>())) {
        exec(host(), QStringLiteral("INSERT INTO \"vorta_fis.empresa\" VALUES (?, ?, ?)"),
             {code, name, logo});
    }

    QTemporaryDir m_dir;
    QString m_file;
    QSqlDatabase m_host;
    std::unique_ptr<TDataModule_Library> m_module;
};

// ---------------------------------------------------------------------------------------------------
// Attaching the host's connection

TEST_F(SessionTest, AttachedQueriesRunInTheHostsSessionAndLettingGoKeepsItOpen) {
    // The host is created before the names are taken, so that only what attaching does is
    // measured.
    host();
    const QStringList namesBefore = QSqlDatabase::connectionNames();
    attachHost();
    EXPECT_TRUE(db().isAttached());

    const QVariant company = GetEmpresaAtual();
    // The company comes back typed as an int, not as a double or a string.
    EXPECT_EQ(company.typeId(), QMetaType::Int);
    EXPECT_EQ(company.toInt(), 7);
    EXPECT_EQ(GetUsuarioBanco(), QStringLiteral("VORTA_DEMO"));
    EXPECT_EQ(GetDataHoraServidor(), fake::serverClock());
    // Nothing new was opened and the set-up of an own connection did not run.
    EXPECT_EQ(QSqlDatabase::connectionNames(), namesBefore);
    // Only the host's own two calls are recorded: attaching ran no role, NLS or company set-up.
    EXPECT_EQ(fake::sessionOf(host()).calls,
              (QStringList{QStringLiteral("logon"), QStringLiteral("set_empresa 7")}));

    // close() detaches the session; the host stays open and can still run queries.
    db().close();
    EXPECT_FALSE(db().connected());
    EXPECT_FALSE(db().isAttached());
    ASSERT_TRUE(host().isOpen());
    QSqlQuery stillUsable(host());
    EXPECT_TRUE(stillUsable.exec(QStringLiteral("SELECT \"vorta.pkg_vorta.get_empresa\"()")));
    // Destroying the data module lets go as well.
    attachHost();
    // Destroying the module while attached must also leave the host open.
    m_module.reset();
    EXPECT_TRUE(host().isOpen());
}

TEST_F(SessionTest, SetEmpresaChangesTheAttachedSessionsCompany) {
    attachHost();
    // SetEmpresa on an attached session changes the host session's company, which the fake records
    // as 3.0.
    m_module->SetEmpresa(3);
    EXPECT_EQ(GetEmpresaAtual().toInt(), 3);
    EXPECT_DOUBLE_EQ(fake::sessionOf(host()).company, 3.0);
}

TEST_F(SessionTest, UnusableHandlesAreRefused) {
    // Three unusable handles: a null handle, a default-constructed connection, and one that was
    // added but never opened; each must throw and leave the session detached.
    QSqlDatabase invalid;
    QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closed"));
    closed.setDatabaseName(m_file);
    struct Bad {
        const char* what;
        quintptr handle;
    };
    for (const Bad& bad :
         {Bad{"null handle", 0}, Bad{"invalid connection", reinterpret_cast<quintptr>(&invalid)},
          Bad{"closed connection", reinterpret_cast<quintptr>(&closed)}}) {
        EXPECT_THROW(db().attachHandle(bad.handle), Error) << bad.what;
        EXPECT_FALSE(db().isAttached()) << bad.what;
    }
    // The handle is cleared before removeDatabase, since Qt keeps a connection that still has a
    // live handle.
    closed = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("closed"));

    // A connection of another engine than the module's.
    TDatabase postgres;
    // A session set to PostgreSQL refuses the SQLite host, with a message naming the driver
    // QSQLITE, and the host stays open.
    postgres.setDatabaseName(QStringLiteral("pg"));
    postgres.setEngine(Engine::PostgreSQL);
    try {
        postgres.attachHandle(reinterpret_cast<quintptr>(&host()));
        FAIL() << "a SQLite connection was accepted by a PostgreSQL session";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("QSQLITE"))) << e.message().toStdString();
    }
    EXPECT_FALSE(postgres.isAttached());
    EXPECT_TRUE(host().isOpen());
}

TEST_F(SessionTest, ParameterListIsReplacedOnlyWhileDetached) {
    // The parameter text cannot be replaced while attached; once detached, the CRLF text is split
    // into lines and the trailing empty line is dropped.
    attachHost();
    EXPECT_THROW(db().setParamsText(QStringLiteral("LANGUAGE=2")), Error);
    db().close();
    db().setParamsText(QStringLiteral("LANGUAGE=2\r\nDEFAULT COMPANY=4\r\n"));
    EXPECT_EQ(db().params().lines(),
              (QStringList{QStringLiteral("LANGUAGE=2"), QStringLiteral("DEFAULT COMPANY=4")}));
}

TEST_F(SessionTest, ClosingDatasetsClosesOpenQueriesAndKeepsTheConnection) {
    // closeDatasets closes every query open on the session and keeps the attachment.
    attachHost();
    TQuery a;
    TQuery b;
    a.setSqlText(QStringLiteral("select 1 x from dual"));
    b.setSqlText(QStringLiteral("select 2 y from dual"));
    a.open();
    b.open();
    db().closeDatasets();
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
    EXPECT_TRUE(db().isAttached());
    // A query still open when its session object goes is closed, and can be freed afterwards.
    a.open();
    m_module.reset();
    EXPECT_FALSE(a.isActive());
}

// ---------------------------------------------------------------------------------------------------
// Importing the host's parameter rows

TEST_F(SessionTest, ImportReadsPrefixedRowsInOrderAndDeletesOnlyThem) {
    // By n_value the rows run 5 X*BDE*, 6 *bde*LOWER, 10 SERVER NAME, 15 OTHER, 20 PASSWORD, 30
    // LANGUAGE, 40 DEFAULT*BDE* COMPANY; only names starting with exactly '*BDE*' in upper case
    // are taken, giving the 10, 20, 30 and 40 rows in that order, and every '*BDE*' in a name is
    // removed, so the last one reads 'DEFAULT COMPANY'.
    addSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 30);
    addSessionRow(QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("erp"), 10);
    addSessionRow(QStringLiteral("OTHER"), QStringLiteral("keep"), 15);
    addSessionRow(QStringLiteral("*BDE*PASSWORD"), QStringLiteral("a=b"), 20);
    addSessionRow(QStringLiteral("X*BDE*"), QStringLiteral("keep too"), 5);
    addSessionRow(QStringLiteral("*bde*LOWER"), QStringLiteral("keep as well"), 6);
    addSessionRow(QStringLiteral("*BDE*DEFAULT*BDE* COMPANY"), QStringLiteral("3"), 40);
    attachHost();

    const QString text = ImportaParametrosSessao();
    // Each line is 'name=value' ending in CRLF, and a value may itself contain '=', as 'a=b' does.
    EXPECT_EQ(text, QStringLiteral("SERVER NAME=erp\r\nPASSWORD=a=b\r\nLANGUAGE=2\r\nDEFAULT COMPANY=3\r\n"));
    // Only the imported rows are deleted; rows not starting with '*BDE*' are left alone.
    EXPECT_EQ(sessionRows(host()),
              (QStringList{QStringLiteral("*bde*LOWER"), QStringLiteral("OTHER"), QStringLiteral("X*BDE*")}));

    db().close();
    db().setParamsText(text);
    // Lookup ignores case and splits each line at its first '=', so PASSWORD yields 'a=b'.
    EXPECT_EQ(db().paramValue(QStringLiteral("password")), QStringLiteral("a=b"));
    EXPECT_EQ(db().paramValue(QStringLiteral("Default Company")), QStringLiteral("3"));
    // A second import finds nothing.
    attachHost();
    // The rows are gone after the first import, so a second one gives an empty text.
    EXPECT_EQ(ImportaParametrosSessao(), QString());
}

TEST_F(SessionTest, ImportWithoutRowsGivesAnEmptyTextAndDeletesNothing) {
    // With no prefixed rows the import returns a null QString and deletes nothing.
    addSessionRow(QStringLiteral("OTHER"), QStringLiteral("keep"), 1);
    attachHost();
    EXPECT_EQ(ImportaParametrosSessao(), QString());
    EXPECT_EQ(sessionRows(host()), QStringList{QStringLiteral("OTHER")});
}

TEST_F(SessionTest, ImportKeepsBothLinesOfARepeatedNameAndTheLowerPositionWins) {
    // Both rows are kept, ordered by position (1 before 2), and because ParamList takes the first
    // match, '1' wins.
    addSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 2);
    addSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("1"), 1);
    attachHost();
    const QString text = ImportaParametrosSessao();
    EXPECT_EQ(text, QStringLiteral("LANGUAGE=1\r\nLANGUAGE=3\r\n"));
    EXPECT_EQ(ParamList::fromText(text).value(QStringLiteral("language")), QStringLiteral("1"));
}

TEST_F(SessionTest, ImportCommitsNothing) {
    // The import runs inside the host's open transaction: its delete is visible there, and the
    // rollback brings the row back, so the import did not commit.
    addSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    attachHost();
    ASSERT_TRUE(host().transaction());
    EXPECT_EQ(ImportaParametrosSessao(), QStringLiteral("LANGUAGE=2\r\n"));
    EXPECT_TRUE(sessionRows(host()).isEmpty());
    ASSERT_TRUE(host().rollback());
    EXPECT_EQ(sessionRows(host()), QStringList{QStringLiteral("*BDE*LANGUAGE")});
}

// ---------------------------------------------------------------------------------------------------
// Company name and logo

TEST(SessionFunctions, CompanyNameOfAllCompaniesNeedsNoDatabase) {
    // No session named Data_Base exists; codes of zero or below (0, -1, -0.5) give '<Todas>'
    // without touching a database, while code 1 throws.
    ASSERT_EQ(TDatabase::findDatabase(QStringLiteral("Data_Base")), nullptr);
    for (double code : {0.0, -1.0, -0.5})
        EXPECT_EQ(GetNomeEmpresa(code), QStringLiteral("<Todas>")) << code;
    // A real code does need the database, which is not there.
    EXPECT_THROW(GetNomeEmpresa(1), Error);
}

TEST_F(SessionTest, CompanyNameIsUpperCasedInTheLettersAToZOnly) {
    // Only a to z are upper-cased, so 'Comércio ação ltda' becomes 'COMéRCIO AçãO LTDA'; a NULL
    // name and the unknown code 99 both give an empty QString.
    addCompany(1, QStringLiteral("Comércio ação ltda"));
    addCompany(2, QVariant(QMetaType::fromType<QString>()));
    attachHost();
    struct Case {
        double code;
        QString name;
    };
    for (const Case& c :
         {Case{1, QStringLiteral("COMéRCIO AçãO LTDA")}, Case{2, QString()}, Case{99, QString()}})
        EXPECT_EQ(GetNomeEmpresa(c.code), c.name) << c.code;
}

TEST_F(SessionTest, LogoOfTheCurrentCompanyOrNoneButNeverAnError) {
    // Only company 1's BMP gives a picture (3x2); the NULL logo, the bytes that are no image, the
    // PNG and the unknown company 99 all give a null image without throwing.
    addCompany(1, QStringLiteral("A"), bitmapBytes("BMP"));
    addCompany(2, QStringLiteral("B"));
    addCompany(3, QStringLiteral("C"), QByteArray("not a picture"));
    addCompany(4, QStringLiteral("D"), bitmapBytes("PNG"));
    attachHost();
    struct Case {
        double company;
        bool picture;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, false}, Case{4, false}, Case{99, false}}) {
        m_module->SetEmpresa(c.company);
        const QImage logo = GetLogotipoEmpresa();
        EXPECT_EQ(!logo.isNull(), c.picture) << c.company;
        if (c.picture) {
            EXPECT_EQ(logo.size(), QSize(3, 2));
        }
    }
    // Without any connection at all: still no error.
    db().close();
    // With an installer that throws, the own connection fails, yet GetLogotipoEmpresa still
    // returns a null image instead of the error.
    TDatabase::setInstaller([](QSqlDatabase&) { throw Error(QStringLiteral("server unavailable")); });
    db().setDeploymentSettings(deployment());
    EXPECT_TRUE(GetLogotipoEmpresa().isNull());
}

// ---------------------------------------------------------------------------------------------------
// Own connection

TEST_F(SessionTest, OwnConnectionLogsOnAndRunsTheSetUpInOrder) {
    // Without attaching, the deployment settings make the first query open an own connection.
    db().setDeploymentSettings(deployment());
    const QVariant company = GetEmpresaAtual(); // the first query makes the session object connect
    EXPECT_FALSE(db().isAttached());
    EXPECT_TRUE(db().connected());
    EXPECT_EQ(company.toInt(), 1); // DEFAULT COMPANY of the initial list
    QSqlDatabase own = db().connection();
    // An own connection's set-up order: logon, enabling the VORTA_USER role, NLS parameters, then
    // the default company.
    EXPECT_EQ(fake::sessionOf(own).calls,
              (QStringList{QStringLiteral("logon"), QStringLiteral("set_role VORTA_USER"),
                           QStringLiteral("set_nls_parameters"), QStringLiteral("set_empresa 1")}));
    // The user logs on as 'demo' and is reported upper-cased.
    EXPECT_EQ(GetUsuarioBanco(), QStringLiteral("DEMO"));
    // The initial list carries the deployment settings and the module's defaults.
    EXPECT_EQ(db().paramValue(QStringLiteral("server name")), m_file);
    // SQLPASSTHRU MODE is a module default; SCHEMA CACHE DIR is empty.
    EXPECT_EQ(db().paramValue(QStringLiteral("SQLPASSTHRU MODE")), QStringLiteral("SHARED AUTOCOMMIT"));
    EXPECT_EQ(db().paramValue(QStringLiteral("SCHEMA CACHE DIR")), QString());
}

TEST_F(SessionTest, DefaultCompanyOfAnOwnConnectionFallsBackToOne) {
    // DEFAULT COMPANY is read as an integer; a missing, empty or non-numeric value falls back to
    // 1, and names match regardless of case with the first line winning, so 4 beats 9.
    struct Case {
        const char* what;
        QStringList extra;
        double company;
    };
    const Case cases[] = {
        {"missing", {}, 1},
        {"not a number", {QStringLiteral("DEFAULT COMPANY=abc")}, 1},
        {"empty", {QStringLiteral("DEFAULT COMPANY=")}, 1},
        {"a number", {QStringLiteral("DEFAULT COMPANY=5")}, 5},
        {"first line wins, any case",
         {QStringLiteral("default company=4"), QStringLiteral("DEFAULT COMPANY=9")},
         4},
    };
    db().setDeploymentSettings(deployment());
    for (const Case& c : cases) {
        // Closing first lets the new parameter list take effect at the next open.
        db().close();
        db().setParams(ownParams(c.extra));
        db().open();
        QSqlDatabase own = db().connection();
        EXPECT_DOUBLE_EQ(fake::sessionOf(own).company, c.company) << c.what;
        EXPECT_EQ(GetEmpresaAtual().toInt(), static_cast<int>(c.company)) << c.what;
    }
}

TEST_F(SessionTest, FailedOwnConnectionHoldsNothingAndShowsNoSecret) {
    // Five failing settings: wrong user password, wrong role password, no role password, a file
    // that does not exist, and no server; each uses a fresh module whose session is renamed before
    // opening.
    const QStringList before = QSqlDatabase::connectionNames();
    struct Case {
        const char* what;
        DeploymentSettings settings;
    };
    DeploymentSettings wrongPassword = deployment();
    wrongPassword.password = QStringLiteral("wrong-password-xyz");
    DeploymentSettings wrongRole = deployment();
    wrongRole.rolePassword = QStringLiteral("WRONGROLEPASSWORD");
    DeploymentSettings noRole = deployment();
    noRole.rolePassword.clear();
    DeploymentSettings noFile = deployment();
    noFile.server = m_dir.filePath(QStringLiteral("missing.db"));
    DeploymentSettings noServer = deployment();
    noServer.server.clear();
    for (const Case& c :
         {Case{"wrong password", wrongPassword}, Case{"wrong role password", wrongRole},
          Case{"no role password", noRole}, Case{"missing file", noFile}, Case{"no server", noServer}}) {
        TDataModule_Library module;
        module.Database1->setDatabaseName(QStringLiteral("failing"));
        module.Database1->setDeploymentSettings(c.settings);
        try {
            module.Database1->open();
            ADD_FAILURE() << c.what << ": connected";
        } catch (const Error& e) {
            // Empty secrets are skipped, because every message contains the empty string.
            for (const QString& secret : {c.settings.password, c.settings.rolePassword})
                if (!secret.isEmpty()) {
                    EXPECT_FALSE(e.message().contains(secret)) << c.what << ": " << e.message().toStdString();
                }
        }
        EXPECT_FALSE(module.Database1->connected()) << c.what;
        // The Qt connection list is unchanged, so a failed open leaves no registered connection
        // behind.
        EXPECT_EQ(QSqlDatabase::connectionNames(), before) << c.what;
    }
    EXPECT_FALSE(QFile::exists(noFile.server)); // no empty database was created
}

TEST_F(SessionTest, TwoOwnConnectionsKeepTheirOwnCompanyAndSessionRows) {
    // Two own sessions, on companies 3 and 2; aliases are looked up regardless of case, as
    // 'data_base' and 'OTHER_BASE' show.
    TDatabase other;
    other.setDatabaseName(QStringLiteral("Other_Base"));
    other.setDeploymentSettings(deployment());
    other.setAfterConnect([this](TDatabase& sender) { m_module->Database1AfterConnect(sender); });
    other.setParams(ownParams({QStringLiteral("DEFAULT COMPANY=3")}));
    db().setDeploymentSettings(deployment());
    db().setParams(ownParams({QStringLiteral("DEFAULT COMPANY=2")}));

    auto companyOn = [](const QString& alias) {
        TQuery q;
        q.setDatabaseName(alias);
        q.setSqlText(QStringLiteral("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual"));
        q.open();
        return q.fieldByName(QStringLiteral("empresa")).asInteger();
    };
    EXPECT_EQ(companyOn(QStringLiteral("data_base")), 2);
    EXPECT_EQ(companyOn(QStringLiteral("OTHER_BASE")), 3);

    // With no database name set, the insert goes to Data_Base, so only that session's table gets
    // the row.
    TQuery insert;
    insert.setSqlText(
        QStringLiteral("insert into vorta.vorta_session (name, c_value, n_value) values (:n, :v, 1)"));
    insert.paramByName(QStringLiteral("n")).setAsString(QStringLiteral("*BDE*LANGUAGE"));
    insert.paramByName(QStringLiteral("v")).setAsString(QStringLiteral("2"));
    insert.execSQL();
    EXPECT_EQ(insert.rowsAffected(), 1);

    auto rowsOn = [](const QString& alias) {
        TQuery q;
        q.setDatabaseName(alias);
        q.setSqlText(QStringLiteral("select count(*) n from vorta.vorta_session"));
        q.open();
        return q.fieldByName(QStringLiteral("n")).asInteger();
    };
    EXPECT_EQ(rowsOn(QStringLiteral("Data_Base")), 1);
    EXPECT_EQ(rowsOn(QStringLiteral("Other_Base")), 0);
}

// ---------------------------------------------------------------------------------------------------
// Parameter list and deployment settings

TEST(ParamList, LookupByNameWithoutRegardToCaseFirstMatchWins) {
    // First match wins regardless of case, lines split at the first '=', 'EMPTY=' and 'NOEQUALS'
    // are both present with an empty value, spaces belong to the name, and a prefix such as 'LANG'
    // does not match.
    const ParamList list(QStringList{QStringLiteral("LANGUAGE=2"), QStringLiteral("language=3"),
                                     QStringLiteral("PASSWORD=a=b=c"), QStringLiteral("EMPTY="),
                                     QStringLiteral("NOEQUALS"), QStringLiteral(" SPACED =x")});
    struct Case {
        const char* name;
        const char* value;
        bool present;
    };
    for (const Case& c : {Case{"Language", "2", true}, Case{"password", "a=b=c", true},
                          Case{"EMPTY", "", true}, Case{"NOEQUALS", "", true}, Case{"MISSING", "", false},
                          Case{"SPACED", "", false}, Case{" SPACED ", "x", true}, Case{"LANG", "", false}}) {
        EXPECT_EQ(list.value(QString::fromUtf8(c.name)), QString::fromUtf8(c.value)) << c.name;
        EXPECT_EQ(list.contains(QString::fromUtf8(c.name)), c.present) << c.name;
    }
    EXPECT_EQ(list.intValue(QStringLiteral("language"), 1), 2);
    // intValue falls back to the default both when the value is not a number and when the name is
    // missing.
    EXPECT_EQ(list.intValue(QStringLiteral("password"), 1), 1);
    EXPECT_EQ(list.intValue(QStringLiteral("missing"), 1), 1);
    // fromText accepts CRLF and LF alike and drops the trailing empty line; a null text gives no
    // lines.
    EXPECT_EQ(ParamList::fromText(QStringLiteral("A=1\r\nB=2\nC=3\r\n")).lines(),
              (QStringList{QStringLiteral("A=1"), QStringLiteral("B=2"), QStringLiteral("C=3")}));
    EXPECT_TRUE(ParamList::fromText(QString()).lines().isEmpty());
}

class SettingsFile : public ::testing::Test {
protected:
    // Every CTB_DB_ variable is saved and unset, then CTB_DB_SETTINGS points at a file in the
    // temporary directory, so the host environment cannot leak into a test.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("database.conf"));
        for (const char* name : kNames) {
            m_saved.push_back(qgetenv(name));
            qunsetenv(name);
        }
        qputenv("CTB_DB_SETTINGS", m_path.toLocal8Bit());
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            // qgetenv gives a null array for an unset variable, which tells it apart from one set
            // to an empty value and restores each accordingly.
            if (m_saved[i].isNull())
                qunsetenv(kNames[i]);
            else
                qputenv(kNames[i], m_saved[i]);
        }
    }
    void write(const QByteArray& content, QFile::Permissions permissions) {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        // Permissions are set after writing, since the file must first exist to have them changed.
        ASSERT_TRUE(file.setPermissions(permissions));
    }
    static constexpr const char* kNames[] = {"CTB_DB_SETTINGS", "CTB_DB_SERVER", "CTB_DB_USER",
                                             "CTB_DB_PASSWORD", "CTB_DB_ROLE_PASSWORD"};
    QTemporaryDir m_dir;
    QString m_path;
    QList<QByteArray> m_saved;
};

TEST_F(SettingsFile, OwnerOnlyFileIsReadAndTheEnvironmentComesFirst) {
    // The '#' line is skipped, keys match regardless of case ('user'), the value splits at the
    // first '=' ('p=w'), and CTB_DB_USER from the environment overrides the file's user.
    write("# deployment\nSERVER=/data/erp.db\nuser=demo\nPASSWORD=p=w\nROLE_PASSWORD=ROLE1\n",
          QFile::ReadOwner | QFile::WriteOwner);
    qputenv("CTB_DB_USER", "from-env");
    const DeploymentSettings s = DeploymentSettings::load();
    EXPECT_EQ(s.server, QStringLiteral("/data/erp.db"));
    EXPECT_EQ(s.user, QStringLiteral("from-env"));
    EXPECT_EQ(s.password, QStringLiteral("p=w"));
    EXPECT_EQ(s.rolePassword, QStringLiteral("ROLE1"));
}

TEST_F(SettingsFile, FileReadableByOthersIsRefusedWithoutShowingItsContents) {
    // Read access for others, read access for the group and write access for the group are each
    // refused, and the error never quotes the file's contents.
    for (QFile::Permissions extra :
         {QFile::Permissions(QFile::ReadOther), QFile::Permissions(QFile::ReadGroup),
          QFile::Permissions(QFile::WriteGroup)}) {
        write("PASSWORD=do-not-show\n", QFile::ReadOwner | QFile::WriteOwner | extra);
        try {
            DeploymentSettings::load();
            ADD_FAILURE() << "an unsafe settings file was accepted";
        } catch (const Error& e) {
            EXPECT_FALSE(e.message().contains(QStringLiteral("do-not-show")));
        }
    }
}

TEST_F(SettingsFile, NoFileMeansTheEnvironmentAlone) {
    // No file was written, so the settings come from the environment alone and the password stays
    // empty.
    qputenv("CTB_DB_SERVER", "/x.db");
    const DeploymentSettings s = DeploymentSettings::load();
    EXPECT_EQ(s.server, QStringLiteral("/x.db"));
    EXPECT_TRUE(s.password.isEmpty());
}

} // namespace
