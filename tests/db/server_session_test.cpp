// The session layer on the reference server objects: own connections with logon, role and company,
// two sessions on one database file, and the session functions end to end.
#include "base/errors.h"
#include "db/datamodule.h"
#include "db/query.h"
#include "vorta_sqlite.h"

#include <QBuffer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ctb;

namespace {

constexpr const char* kPassword = "demo-pass-7";
// Role password that SetUp gives to VORTA_USER and that settings() carries; the
// refused-credentials test swaps it for a different value so that enabling the role fails.
constexpr const char* kRolePassword = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012";

// The QSQLITE driver's handle() holds a sqlite3 pointer, and constData() points at that pointer,
// so one dereference gives the raw connection that the vorta_sqlite C functions take; it is only
// meaningful while db is open.
sqlite3* nativeOf(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Prepares, binds the values positionally in list order, executes, then steps through every row so
// that a SELECT calling a server function runs to the end; a failed ASSERT returns from this
// helper only, and the caller's test keeps going with the failure recorded.
void exec(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : binds)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    while (q.next()) {
    }
}

// Registers the server functions on this one connection; the error text is freed whatever the
// outcome, and only the return code decides success.
void install(QSqlDatabase& db) {
    char* error = nullptr;
    const int rc = vorta_sqlite_install(nativeOf(db), &error);
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK);
}

// A 4x3 blue image encoded as BMP, stored as company 1's logo; the first test expects
// GetLogotipoEmpresa to decode it back to 4x3.
QByteArray bitmap() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Each test gets a fresh file with the schema, the installed functions, both passwords, three
// companies, and DEMO permitted on companies 1 and 2 only.
class ReferenceServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("erp.db"));
        {
            QSqlDatabase setup =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            setup.setDatabaseName(m_file);
            ASSERT_TRUE(setup.open());
            char* error = nullptr;
            // The schema has to be applied before the inserts below, which write into its tables.
            const int rc = vorta_sqlite_apply_schema(nativeOf(setup), &error);
            sqlite3_free(error);
            ASSERT_EQ(rc, SQLITE_OK);
            install(setup);
            // These passwords must match settings(), otherwise the module's own logon and role
            // enabling are refused.
            exec(setup, QStringLiteral("SELECT \"vorta.define_senha\"('demo', ?)"), {kPassword});
            exec(setup, QStringLiteral("SELECT \"vorta.define_senha_papel\"('VORTA_USER', ?)"),
                 {kRolePassword});
            // Company 1 has non-ASCII letters for the upper-casing check and a logo, company 2 has
            // no logo, and company 3 gets no permission row, so it stays out of the company list.
            exec(setup,
                 QStringLiteral(
                     "INSERT INTO \"vorta_fis.empresa\" (codigo_empresa, razao_social, logotipo) "
                     "VALUES (1, 'Distribuidora ação', ?), (2, 'Filial', NULL), (3, 'Outra', NULL)"),
                 {bitmap()});
            exec(setup, QStringLiteral("INSERT INTO \"vorta.usuario_empresa\" (usuario, codigo_empresa) "
                                       "VALUES ('DEMO', 1), ('DEMO', 2)"));
            setup.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        // Nothing is opened here; the deployment settings let Database1 connect by itself at the
        // first query a test runs.
        m_module = std::make_unique<TDataModule_Library>();
        m_module->Database1->setDeploymentSettings(settings());
    }

    void TearDown() override {
        // The module goes first so that its session no longer uses the file, and the host handle
        // is cleared before removeDatabase for the same reason as in SetUp.
        m_module.reset();
        if (m_host.isValid()) {
            m_host.close();
            m_host = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("host"));
        }
    }

    // Field order is server file, user, user password, role password.
    DeploymentSettings settings() const {
        return {m_file, QStringLiteral("demo"), QString::fromLatin1(kPassword),
                QString::fromLatin1(kRolePassword)};
    }

    // Parameter lines for an own connection, with the company that its set-up selects.
    QStringList ownParams(int company) const {
        return {QStringLiteral("SERVER NAME=") + m_file, QStringLiteral("USER NAME=demo"),
                QStringLiteral("PASSWORD=") + QString::fromLatin1(kPassword),
                QStringLiteral("DEFAULT COMPANY=%1").arg(company)};
    }

    // Runs sql on the session registered under alias and returns the first column of the first row
    // as an integer, which serves both for the company and for row counts.
    static int countOn(const QString& alias, const QString& sql) {
        TQuery q;
        q.setDatabaseName(alias);
        q.setSqlText(sql);
        q.open();
        return q.field(0).asInteger();
    }

    QTemporaryDir m_dir;
    QString m_file;
    QSqlDatabase m_host;
    std::unique_ptr<TDataModule_Library> m_module;
};

TEST_F(ReferenceServer, OwnConnectionLogsOnEnablesTheRoleAndSetsTheDefaultCompany) {
    // No explicit open: the first session function makes Database1 connect, log on and select the
    // default company 1.
    EXPECT_EQ(GetEmpresaAtual().toInt(), 1);
    EXPECT_EQ(GetUsuarioBanco(), QStringLiteral("DEMO"));
    // Only a to z are upper-cased, so 'Distribuidora ação' becomes 'DISTRIBUIDORA AçãO'.
    EXPECT_EQ(GetNomeEmpresa(1), QStringLiteral("DISTRIBUIDORA AçãO"));
    const QImage logo = GetLogotipoEmpresa();
    EXPECT_EQ(logo.size(), QSize(4, 3));
    // The server's clock (same machine here) is close to the workstation's.
    const qint64 apart = GetDataHoraServidor().secsTo(QDateTime::currentDateTime());
    // A tolerance of 600 seconds in either direction.
    EXPECT_LT(std::abs(apart), 600);

    // Company 2's logo is NULL, so after switching, the logo comes back as a null image rather
    // than an error.
    m_module->SetEmpresa(2);
    EXPECT_EQ(GetEmpresaAtual().toInt(), 2);
    EXPECT_TRUE(GetLogotipoEmpresa().isNull());
}

TEST_F(ReferenceServer, CompanyListShowsThePermittedCompaniesWithTheirTwoDigitCode) {
    TQuery q;
    q.setSqlText(
        QStringLiteral("select codigo_empresa, '('||to_char(codigo_empresa,'00')||') '||razao_social "
                       "razao_social from vorta_fis.empresa "
                       "where vorta.permissao_empresa(empresa.codigo_empresa) = 1 order by codigo_empresa"));
    q.open();
    QStringList shown;
    for (; !q.eof(); q.next())
        shown.push_back(q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("( 01) Distribuidora ação"), QStringLiteral("( 02) Filial")}));
}

TEST_F(ReferenceServer, DayArithmeticOnBoundDates) {
    TQuery q;
    // 2024 is a leap year, so 1 March 15:00 minus one day is 29 February 15:00, and trunc to 'MM'
    // gives 1 March at midnight; defineField makes both columns read back as date-times.
    q.setSqlText(QStringLiteral("select to_date(:d)-1 antes, trunc(to_date(:d), 'MM') mes from dual"));
    q.paramByName(QStringLiteral("d")).setAsDateTime(QDateTime(QDate(2024, 3, 1), QTime(15, 0)));
    q.defineField(QStringLiteral("antes"), TFieldType::DateTime);
    q.defineField(QStringLiteral("mes"), TFieldType::DateTime);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("antes")).asDateTime(),
              QDateTime(QDate(2024, 2, 29), QTime(15, 0)));
    EXPECT_EQ(q.fieldByName(QStringLiteral("mes")).asDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
}

TEST_F(ReferenceServer, TwoConnectionsKeepTheirOwnCompanyAndSessionRows) {
    // Database1 is reached as Data_Base and keeps company 1, while the second session, named
    // Other_Base, runs the module's same after-connect set-up but with company 2.
    m_module->Database1->setParams(ownParams(1));
    TDatabase other;
    other.setDatabaseName(QStringLiteral("Other_Base"));
    other.setDeploymentSettings(settings());
    other.setAfterConnect([this](TDatabase& sender) { m_module->Database1AfterConnect(sender); });
    other.setParams(ownParams(2));

    const QString company = QStringLiteral("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual");
    EXPECT_EQ(countOn(QStringLiteral("Data_Base"), company), 1);
    EXPECT_EQ(countOn(QStringLiteral("Other_Base"), company), 2);

    // The row is written only in Other_Base's session, so an import on Data_Base finds nothing.
    TQuery write;
    write.setDatabaseName(QStringLiteral("Other_Base"));
    write.setSqlText(
        QStringLiteral("insert into vorta.vorta_session (name, c_value, n_value) values (:n, :v, 1)"));
    write.paramByName(QStringLiteral("n")).setAsString(QStringLiteral("*BDE*LANGUAGE"));
    write.paramByName(QStringLiteral("v")).setAsString(QStringLiteral("3"));
    write.execSQL();

    const QString rows = QStringLiteral("select count(*) from vorta.vorta_session");
    EXPECT_EQ(ImportaParametrosSessao(), QString()); // Data_Base sees none of the other session's rows
    EXPECT_EQ(countOn(QStringLiteral("Other_Base"), rows), 1);

    // The same query is reused on Data_Base, with the value still '3'; the import strips the
    // prefix, returns that line and deletes the row, so Data_Base drops back to 0 while Other_Base
    // keeps its row.
    write.setDatabaseName(QStringLiteral("Data_Base"));
    write.paramByName(QStringLiteral("n")).setAsString(QStringLiteral("*BDE*DEFAULT COMPANY"));
    write.execSQL();
    EXPECT_EQ(ImportaParametrosSessao(), QStringLiteral("DEFAULT COMPANY=3\r\n"));
    EXPECT_EQ(countOn(QStringLiteral("Data_Base"), rows), 0);
    EXPECT_EQ(countOn(QStringLiteral("Other_Base"), rows), 1);
}

TEST_F(ReferenceServer, AttachedHostSessionIsUsedAsItIs) {
    // The host connection logs on, picks company 2 and adds a session row before attaching, so the
    // results show that its session is used instead of a fresh own set-up with company 1.
    m_host = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("host"));
    m_host.setDatabaseName(m_file);
    ASSERT_TRUE(m_host.open());
    install(m_host);
    exec(m_host, QStringLiteral("SELECT \"vorta.logon\"('demo', ?)"), {kPassword});
    exec(m_host, QStringLiteral("SELECT \"vorta.pkg_vorta.set_empresa\"(2)"));
    exec(m_host, QStringLiteral("INSERT INTO \"vorta.vorta_session\" VALUES ('*BDE*LANGUAGE', '2', 1)"));
    const QStringList names = QSqlDatabase::connectionNames();

    // The handle is the address of the QSqlDatabase object, not the native sqlite pointer.
    m_module->Database1->attachHandle(reinterpret_cast<quintptr>(&m_host));
    EXPECT_EQ(GetEmpresaAtual().toInt(), 2);
    EXPECT_EQ(ImportaParametrosSessao(), QStringLiteral("LANGUAGE=2\r\n"));
    EXPECT_EQ(QSqlDatabase::connectionNames(), names);
    // Closing an attached session only lets go of it; the host connection stays open.
    m_module->Database1->close();
    EXPECT_TRUE(m_host.isOpen());
}

TEST_F(ReferenceServer, RefusedCredentialsLeaveNoConnectionAndNoSecretInTheMessage) {
    DeploymentSettings wrongUser = settings();
    wrongUser.password = QStringLiteral("not-the-password");
    DeploymentSettings wrongRole = settings();
    wrongRole.rolePassword = QStringLiteral("ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ");
    // For each wrong setting the first query must throw an Error that names the server error code
    // but contains neither password, and Database1 must end up disconnected.
    for (const DeploymentSettings& s : {wrongUser, wrongRole}) {
        // Closing first makes the next query reconnect with the new settings rather than reuse the
        // open session.
        m_module->Database1->close();
        m_module->Database1->setDeploymentSettings(s);
        try {
            GetEmpresaAtual();
            ADD_FAILURE() << "connected with wrong credentials";
        } catch (const Error& e) {
            EXPECT_FALSE(e.message().contains(s.password));
            EXPECT_FALSE(e.message().contains(s.rolePassword));
            EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-0"))) << e.message().toStdString();
        }
        EXPECT_FALSE(m_module->Database1->connected());
    }
}

} // namespace
