// An open TQuery as report data: the walk, the row it stands on after the walk, and a report generated
// twice from the same open queries.
#include "db/database.h"
#include "db/query.h"
#include "report/querydatasource.h"
#include "reporttestutil.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ctb;
using namespace ctb::test;

namespace {

class QueryData : public ::testing::Test {
protected:
    void SetUp() override {
        m_conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("querydata-test"));
        m_conn.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(m_conn.open());
        for (const char* sql :
             {"create table dual (dummy text)", "insert into dual values ('X')",
              "create table conta (codigo integer, nome text, saldo real)",
              "insert into conta values (1, 'CAIXA', 10.5), (2, 'BANCO', null), (3, 'OUTROS', -2)",
              "create table despesa (conta text, valor real)",
              "insert into despesa values ('ALUGUEL', -300), ('LUZ', -45.25)"}) {
            QSqlQuery q(m_conn);
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
        }
        m_db = std::make_unique<TDatabase>();
        m_db->attachHandle(reinterpret_cast<quintptr>(&m_conn));
    }
    void TearDown() override {
        m_db.reset();
        m_conn.close();
        m_conn = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("querydata-test"));
    }
    static std::unique_ptr<TQuery> open(const char* sql) {
        auto query = std::make_unique<TQuery>();
        query->setSqlText(QString::fromUtf8(sql));
        query->open();
        return query;
    }

    QSqlDatabase m_conn;
    std::unique_ptr<TDatabase> m_db;
};

TEST_F(QueryData, WalksTheQueryAndStandsOnTheLastRowPastTheEnd) {
    auto query = open("select codigo, nome, saldo from conta order by codigo");
    report::QueryDataSource source(query.get());
    EXPECT_EQ(source.columnIndex(QStringLiteral("Nome")), 1); // names ignore case
    EXPECT_EQ(source.columnIndex(QStringLiteral("FALTA")), -1);
    EXPECT_EQ(source.columns().size(), 3);

    QStringList walked;
    for (source.First(); !source.Eof(); source.Next())
        walked << source.value(QStringLiteral("NOME")).toString();
    EXPECT_EQ(walked, (QStringList{"CAIXA", "BANCO", "OUTROS"}));
    // Past the end: the last row, as the query itself stands there.
    EXPECT_EQ(source.value(QStringLiteral("NOME")), QVariant(QStringLiteral("OUTROS")));
    EXPECT_EQ(source.value(QStringLiteral("SALDO")).toDouble(), -2.0);
    EXPECT_EQ(query->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("OUTROS"));
    source.Next(); // stays
    EXPECT_TRUE(source.Eof());
    EXPECT_EQ(source.value(0).toInt(), 3);
    // A null reads as null, a column the query lacks as invalid.
    source.First();
    source.Next();
    EXPECT_TRUE(source.value(QStringLiteral("SALDO")).isNull());
    EXPECT_FALSE(source.value(QStringLiteral("FALTA")).isValid());
}

TEST_F(QueryData, EmptyClosedAndDestroyedQueriesHaveNoRows) {
    auto empty = open("select codigo, nome from conta where codigo > 10");
    report::QueryDataSource onEmpty(empty.get());
    onEmpty.First();
    EXPECT_TRUE(onEmpty.Eof());
    EXPECT_EQ(onEmpty.columns().join(QLatin1Char(',')).toUpper(), QStringLiteral("CODIGO,NOME"));
    EXPECT_FALSE(onEmpty.value(0).isValid());

    auto closed = open("select codigo from conta");
    report::QueryDataSource onClosed(closed.get());
    closed->close();
    onClosed.First();
    EXPECT_TRUE(onClosed.Eof());
    EXPECT_TRUE(onClosed.columns().isEmpty());
    EXPECT_EQ(onClosed.columnIndex(QStringLiteral("CODIGO")), -1);

    closed.reset();
    EXPECT_EQ(onClosed.query(), nullptr);
    onClosed.First();
    onClosed.Next();
    EXPECT_TRUE(onClosed.Eof());
    EXPECT_FALSE(onClosed.value(0).isValid());
}

// The accounts are the report's lines; the expense query is walked by a subreport in the title and
// read again for single values in the summary, as a statement reads a total of another query.
TEST_F(QueryData, ReportGeneratedTwiceFromTheSameOpenQueriesPrintsTheSamePages) {
    LocaleScope locale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto contas = open("select codigo, nome, saldo from conta order by codigo");
    auto despesas = open("select conta, valor, sum(valor) over () total from despesa order by conta");
    auto r = makeReport(R"({
      "page": {"width": 100, "height": 100, "margins": {"left": 5, "top": 5, "right": 5, "bottom": 5}},
      "dataSource": "Q_Contas",
      "title": {"height": 10, "elements": [
        {"type": "subreport", "name": "subDespesa", "top": 0, "height": 4,
         "report": {"dataSource": "Q_Despesas", "detail": {"height": 4, "elements": [
           {"type": "dbtext", "name": "dc", "column": "CONTA", "left": 0, "top": 0}]}}}]},
      "detail": {"height": 4, "elements": [{"type": "dbtext", "name": "nome", "column": "NOME", "left": 0, "top": 0}]},
      "summary": {"height": 8, "elements": [
        {"type": "dbtext", "name": "ultimo", "column": "NOME", "left": 0, "top": 0},
        {"type": "dbtext", "name": "total", "dataSource": "Q_Despesas", "column": "TOTAL", "format": "#,0.00", "left": 0, "top": 4},
        {"type": "dbtext", "name": "ultima", "dataSource": "Q_Despesas", "column": "CONTA", "left": 40, "top": 4}]}
    })");
    r->setDataSource(QStringLiteral("Q_Contas"), std::make_shared<report::QueryDataSource>(contas.get()));
    r->setDataSource(QStringLiteral("Q_Despesas"), std::make_shared<report::QueryDataSource>(despesas.get()));
    // Summary: the last account line, the expense total -300 + -45.25 = -345.25 and the last expense
    // line the walk left the query on.
    const QStringList expected{"ALUGUEL", "LUZ", "CAIXA", "BANCO", "OUTROS", "OUTROS", "-345,25", "LUZ"};
    EXPECT_EQ(allTexts(r->generate()), expected);
    EXPECT_EQ(allTexts(r->generate()), expected) << "a second generation (a PDF after a preview)";
}

} // namespace
