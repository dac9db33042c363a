// The dialect's Oracle rules on the demo database, through TQuery: nulls ordered as the ERP server
// orders them, division by zero reaching the server's error message, upper-case field names and amounts
// read as their decimal values.
#include "base/errors.h"
#include "db/database.h"
#include "db/query.h"
#include "demodata.h"
#include "vorta_sqlite.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace ctb;

namespace {

class DemoDialect : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        ASSERT_TRUE(folder_->isValid());
        std::string error;
        ASSERT_TRUE(
            demo::writeDemoDatabase(folder_->filePath(QStringLiteral("demo.db")).toStdString(), 1, &error))
            << error;
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        m_name = QStringLiteral("dialect_demo_") + QUuid::createUuid().toString(QUuid::Id128);
        m_conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_conn.setDatabaseName(folder_->filePath(QStringLiteral("demo.db")));
        m_conn.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        ASSERT_TRUE(m_conn.open()) << m_conn.lastError().text().toStdString();
        sqlite3* handle = *static_cast<sqlite3**>(m_conn.driver()->handle().data());
        char* err = nullptr;
        ASSERT_EQ(vorta_sqlite_install(handle, &err), SQLITE_OK) << (err ? err : "");
        m_db = std::make_unique<TDatabase>();
        m_db->attachHandle(reinterpret_cast<quintptr>(&m_conn));
    }
    void TearDown() override {
        m_db.reset();
        m_conn.close();
        m_conn = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    static QTemporaryDir* folder_;
    QString m_name;
    QSqlDatabase m_conn;
    std::unique_ptr<TDatabase> m_db;
};
QTemporaryDir* DemoDialect::folder_ = nullptr;

// Sales titles without an exit note have no note number: they come after every note in an ascending
// order (the statement's "TITULOS AVULSOS" line prints last) and before them in a descending one.
TEST_F(DemoDialect, TitlesWithoutANoteSortAfterTheNotesAscendingAndBeforeDescending) {
    for (const bool descending : {false, true}) {
        TQuery q;
        q.setSqlText(QStringLiteral("select rt.sequencial_nota_saida nota,\n"
                                    "       row_number() over (order by rt.sequencial_nota_saida%1) linha\n"
                                    "  from vorta_fin.titulo_receber t\n"
                                    "  left join vorta_fin.relacionamento_titulo_receber rt\n"
                                    "    on rt.sequencial_titulo_receber = t.sequencial_titulo_receber\n"
                                    " where t.origem = 'F'\n"
                                    " order by rt.sequencial_nota_saida%1")
                         .arg(descending ? QStringLiteral(" desc") : QString()));
        q.open();
        int notes = 0, without = 0, misplaced = 0, line = 0;
        for (q.first(); !q.eof(); q.next()) {
            ++line;
            // the window numbers the rows in the same order as the query
            EXPECT_EQ(q.fieldByName(QStringLiteral("LINHA")).asInteger(), line);
            const bool isNull = q.fieldByName(QStringLiteral("NOTA")).isNull();
            if (isNull)
                ++without;
            else
                ++notes;
            // ascending: no note after a title without one; descending: no title without one after a note
            if ((!descending && !isNull && without > 0) || (descending && isNull && notes > 0))
                ++misplaced;
        }
        EXPECT_GT(notes, 0);
        EXPECT_GT(without, 0);
        EXPECT_EQ(misplaced, 0) << (descending ? "descending" : "ascending");
    }
}

TEST_F(DemoDialect, DivisionByZeroReachesTheServersErrorMessage) {
    TQuery q;
    q.setSqlText(QStringLiteral("select sum(t.valor) / count(case when t.valor < 0 then 1 end) media\n"
                                "  from vorta_fin.titulo_receber t"));
    QString error;
    try {
        q.open();
    } catch (const Error& e) {
        error = e.message();
    }
    ASSERT_EQ(error, QStringLiteral("ORA-01476: divisor is equal to zero"));
    // The error form shows what the server's error package makes of the text.
    TQuery message;
    message.setSqlText(QStringLiteral("select vorta.pkg_erro.mensagem_erro(:texto) mensagem from dual"));
    message.paramByName(QStringLiteral("texto")).setAsString(error);
    message.open();
    EXPECT_EQ(message.fieldByName(QStringLiteral("MENSAGEM")).asString(),
              QStringLiteral("Divisão por zero no cálculo do relatório: verifique os valores do período."));
}

// decode evaluates the result it returns and no other: a division the search value rules out does not
// fail the statement; the chosen one still does.
TEST_F(DemoDialect, DecodeEvaluatesOnlyTheResultItReturns) {
    const struct {
        const char* expression;
        const char* result; // nullptr: the server's division error
    } cases[] = {
        {"decode(0, 0, 'zero', 1 / 0)", "zero"},
        {"decode(1, 0, 1 / 0, 'other')", "other"},
        {"decode(0, 0, 1 / 0, 'other')", nullptr},
        {"decode(null, 1, 1 / 0, null, 'null matches null', 1 / 0)", "null matches null"},
        {"decode('1', 1, 'number as text', 1 / 0)", "number as text"},
        {"decode(3, 1, 1 / 0, 2, 1 / 0)", ""},
        {"decode(decode(2, 1, 'a', 2, 'b'), 'b', decode(3, 3, 'inner'), 1 / 0)", "inner"},
    };
    for (const auto& c : cases) {
        TQuery q;
        q.setSqlText(QStringLiteral("select %1 x from dual").arg(QLatin1String(c.expression)));
        QString error;
        try {
            q.open();
        } catch (const Error& e) {
            error = e.message();
        }
        if (c.result == nullptr) {
            EXPECT_EQ(error, QStringLiteral("ORA-01476: divisor is equal to zero")) << c.expression;
            continue;
        }
        ASSERT_EQ(error, QString()) << c.expression;
        EXPECT_EQ(q.fieldByName(QStringLiteral("X")).asString(), QString::fromUtf8(c.result)) << c.expression;
    }
}

TEST_F(DemoDialect, FieldNamesAreTheServersUpperCaseNames) {
    TQuery q;
    q.setSqlText(QStringLiteral("select codigo_empresa, razao_social descricao, razao_social \"Razao\"\n"
                                "  from vorta_fis.empresa order by codigo_empresa"));
    q.open();
    ASSERT_EQ(q.fieldCount(), 3);
    EXPECT_EQ(q.field(0).fieldName(), QStringLiteral("CODIGO_EMPRESA"));
    EXPECT_EQ(q.field(1).fieldName(), QStringLiteral("DESCRICAO"));
    EXPECT_EQ(q.field(2).fieldName(), QStringLiteral("Razao"));
}

// Every title value plus 7 cents and minus 3 cents, read as the decimal the server would give: the
// demo's amounts have two decimals, so the exact result is the binary result rounded to the cent.
TEST_F(DemoDialect, AmountsAddedAndSubtractedReadExact) {
    TQuery q;
    q.setSqlText(QStringLiteral("select t.valor, t.valor + 0.07 mais, t.valor - 0.03 menos\n"
                                "  from vorta_fin.titulo_receber t order by t.sequencial_titulo_receber"));
    q.open();
    ASSERT_GT(q.recordCount(), 100);
    int noisy = 0, wrong = 0;
    for (q.first(); !q.eof(); q.next()) {
        const double valor = q.fieldByName(QStringLiteral("VALOR")).asFloat();
        const struct {
            const char* field;
            double binary;
        } sums[] = {{"MAIS", valor + 0.07}, {"MENOS", valor - 0.03}};
        for (const auto& s : sums) {
            const double exact = QString::number(s.binary, 'f', 2).toDouble();
            if (s.binary != exact)
                ++noisy;
            if (q.fieldByName(QString::fromLatin1(s.field)).asFloat() != exact)
                ++wrong;
        }
    }
    EXPECT_GT(noisy, 0) << "the demo's amounts show binary noise";
    EXPECT_EQ(wrong, 0);
}

} // namespace
