// The statement texts of the search dialogs: the predicate of each operator, the WHERE line of each
// case radio, where it goes between the clause markers, and the first generation's re-ordering.
#include "base/errors.h"
#include "search/searchsql.h"

#include <gtest/gtest.h>

using namespace ctb;

namespace {

// The marker lines that wrapStatement appends and insertWhereLine searches for.
const QString kW = QStringLiteral("/* Clausula WHERE */");
const QString kO = QStringLiteral("/* Clausula ORDER BY */");

// The operator picks the SQL text and where the % signs go; the value is trimmed and always bound,
// never written into the SQL. For example "Contendo" with "  caixa  " binds "%caixa%", and an
// empty text binds "%%".
TEST(SearchSql, PredicadoBindsTheTrimmedValueWhateverItHolds) {
    const struct {
        const char* operador;
        const char* valor;
        const char* sql;
        const char* value;
    } cases[] = {
        {"Contendo", "  caixa  ", "LIKE :VALOR_PESQUISA", "%caixa%"},
        {"Iniciado", "caixa", "LIKE :VALOR_PESQUISA", "caixa%"},
        {"Finalizado", "caixa", "LIKE :VALOR_PESQUISA", "%caixa"},
        {"Contendo", "", "LIKE :VALOR_PESQUISA", "%%"},
        {"=", " 10 ", "= :VALOR_PESQUISA", "10"},
        {"<", "10", "< :VALOR_PESQUISA", "10"},
        {"<=", "10", "<= :VALOR_PESQUISA", "10"},
        {">", "10", "> :VALOR_PESQUISA", "10"},
        {">=", "10", ">= :VALOR_PESQUISA", "10"},
        {"<>", "10", "<> :VALOR_PESQUISA", "10"},
        // what would end a literal or a statement, or open a comment, stays in the value
        {"Contendo", "x' OR '1'='1", "LIKE :VALOR_PESQUISA", "%x' OR '1'='1%"},
        {"=", "1; DELETE FROM t --", "= :VALOR_PESQUISA", "1; DELETE FROM t --"},
        {"Iniciado", "/* a", "LIKE :VALOR_PESQUISA", "/* a%"},
        {"Finalizado", "50%_", "LIKE :VALOR_PESQUISA", "%50%_"},
    };
    for (const auto& c : cases) {
        const Predicate p = Predicado(QString::fromUtf8(c.operador), QString::fromUtf8(c.valor));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.sql)) << c.operador << " " << c.valor;
        EXPECT_EQ(p.value, QString::fromUtf8(c.value)) << c.operador << " " << c.valor;
    }
}

TEST(SearchSql, AnOperatorOutsideTheListsIsRefused) {
    // Matching is exact and case-sensitive: "contendo" and the empty text are refused with an
    // Error, as are a raw SQL operator and anything longer.
    for (const char* operador : {"LIKE", "= 1 OR 1 = 1 --", "", "contendo", "!="})
        EXPECT_THROW(Predicado(QString::fromUtf8(operador), QStringLiteral("x")), Error) << operador;
}

TEST(SearchSql, EveryListedOperatorHasAPredicate) {
    for (auto list : {operadores5(), operadores2()})
        for (const char* operador : list)
            EXPECT_NO_THROW(Predicado(QString::fromUtf8(operador), QStringLiteral("x"))) << operador;
    // The two lists start with different operators, so the same 1-based DefaultOperator index
    // picks a different operator in each generation.
    EXPECT_STREQ(operadores5().front(), "Iniciado");
    EXPECT_STREQ(operadores2().front(), "Contendo");
    EXPECT_EQ(operadores5().size(), 9u);
    EXPECT_EQ(operadores2().size(), 9u);
}

// The column is double-quoted with inner quotes doubled, so A"B becomes "A""B" and a column
// holding SQL stays a single identifier. Upper and Lower wrap the column and fold the value the
// same way (poupança to POUPANÇA), while Identical keeps the value's case and only trims it.
TEST(SearchSql, TheCaseRadioMakesTheColumnExpressionAndTheValue) {
    const struct {
        const char* column;
        const char* text;
        SearchCase mode;
        const char* operador;
        const char* line;
        const char* value;
    } cases[] = {
        {"NOME", "caixa", SearchCase::Upper, "Iniciado", R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
         "CAIXA%"},
        {"NOME", "CaIxA", SearchCase::Lower, "Contendo", R"(WHERE Lower("NOME") LIKE :VALOR_PESQUISA)",
         "%caixa%"},
        {"NOME", " CaIxA ", SearchCase::Identical, "=", R"(WHERE "NOME" = :VALOR_PESQUISA)", "CaIxA"},
        {"nome", "poupança", SearchCase::Upper, "Finalizado", R"(WHERE Upper("nome") LIKE :VALOR_PESQUISA)",
         "%POUPANÇA"},
        {R"(A"B)", "x", SearchCase::Identical, "<>", R"(WHERE "A""B" <> :VALOR_PESQUISA)", "x"},
        {"X; DROP TABLE t --", "x", SearchCase::Identical,
         ">=", R"(WHERE "X; DROP TABLE t --" >= :VALOR_PESQUISA)", "x"},
    };
    for (const auto& c : cases) {
        const WhereClause w = searchWhere(QString::fromUtf8(c.column), QString::fromUtf8(c.text), c.mode,
                                          QString::fromUtf8(c.operador));
        EXPECT_EQ(w.line, QString::fromUtf8(c.line)) << c.column << " " << c.text;
        EXPECT_EQ(w.value, QString::fromUtf8(c.value)) << c.column << " " << c.text;
    }
    // An empty column name is refused with an Error, whatever the other arguments.
    EXPECT_THROW(searchWhere(QString(), QStringLiteral("x"), SearchCase::Upper, QStringLiteral("=")), Error);
}

// The line between the last kW and the last kO is replaced, or inserted when there is none;
// markers inside the caller's statement and any ORDER BY after the last kO stay as they were.
TEST(SearchSql, TheWhereLineGoesBetweenTheLastMarkers) {
    const QString line = QStringLiteral("WHERE \"NOME\" = :VALOR_PESQUISA");
    const QString order = QStringLiteral("ORDER BY \"CODIGO\"");
    const struct {
        const char* name;
        QStringList before;
        QStringList after;
    } cases[] = {
        {"first search",
         {"SELECT * FROM (", "select 1 X from dual", ")", kW, kO},
         {"SELECT * FROM (", "select 1 X from dual", ")", kW, line, kO}},
        {"a search after a search and a title click",
         {"SELECT * FROM (", "select 1 X from dual", ")", kW, "WHERE \"X\" < :VALOR_PESQUISA", kO, order},
         {"SELECT * FROM (", "select 1 X from dual", ")", kW, line, kO, order}},
        {"the caller's statement carries markers of its own",
         {"SELECT * FROM (", "select 1 X from dual", kW, "where 1 = 1", kO, ")", kW, kO},
         {"SELECT * FROM (", "select 1 X from dual", kW, "where 1 = 1", kO, ")", kW, line, kO}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(insertWhereLine(c.before, line), c.after) << c.name;
}

TEST(SearchSql, WrappingKeepsTheCallersLinesBetweenHeadAndTail) {
    // The caller's text is split on its CRLF into separate lines, and both markers follow the
    // tail.
    EXPECT_EQ(wrapStatement(QStringLiteral("SELECT T.*  FROM ("), QStringLiteral("select a\r\nfrom t"),
                            QStringLiteral(") T ")),
              (QStringList{"SELECT T.*  FROM (", "select a", "from t", ") T ", kW, kO}));
    // orderByField replaces the ORDER BY after kO with one on the quoted new column, doubling
    // inner quotes: b"c becomes "b""c".
    EXPECT_EQ(orderByField({"SELECT * FROM (", "x", ")", kW, kO, "ORDER BY \"A\""}, QStringLiteral("b\"c")),
              (QStringList{"SELECT * FROM (", "x", ")", kW, kO, "ORDER BY \"b\"\"c\""}));
}

// The direction comment records the last order: the same column again flips ASC to DESC and back,
// another column starts at ASC. The trailing newline is dropped and WHERE is written in lower
// case, and an order by on exactly the quoted column with no direction comment is removed.
TEST(SearchSql, FirstGenerationOrderingTogglesOnTheSameColumn) {
    const struct {
        const char* name;
        const char* text;
        const char* field;
        const char* expected;
    } cases[] = {
        {"no where, no order", "select a, b from t\n", "A",
         R"(select a, b from t order by "A" ASC /* ORDER ASC */)"},
        {"the where part stays", "select a from t where x like :WordSearch\n", "A",
         R"(select a from t where x like :WordSearch order by "A" ASC /* ORDER ASC */)"},
        {"same column again: descending",
         "select a from t where x like :WordSearch order by \"A\" ASC /* ORDER ASC */\n", "A",
         R"(select a from t where x like :WordSearch order by "A" DESC /* ORDER DESC */)"},
        {"a third time: ascending", "select a from t order by \"A\" DESC /* ORDER DESC */\n", "A",
         R"(select a from t order by "A" ASC /* ORDER ASC */)"},
        {"another column: ascending", "select a from t order by \"A\" ASC /* ORDER ASC */\n", "B",
         R"(select a from t order by "B" ASC /* ORDER ASC */)"},
        {"upper-case keywords", "SELECT A FROM T WHERE B = 1 ORDER BY A\n", "B",
         R"(SELECT A FROM T where B = 1 order by "B" ASC /* ORDER ASC */)"},
        {"an order by exactly the quoted column goes", "select a from t order by \"A\"\n", "A",
         "select a from t"},
        {"inner quotes doubled", "select 1 from t\n", "we\"ird",
         R"(select 1 from t order by "we""ird" ASC /* ORDER ASC */)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ordenaTexto(QString::fromUtf8(c.text), QString::fromUtf8(c.field)),
                  QString::fromUtf8(c.expected))
            << c.name;
}

} // namespace
