// The Oracle built-ins as SQL functions on an installed connection.
#include "sqlfixture.h"

#include <gtest/gtest.h>

namespace {

using vorta::test::Connection;

struct Case {
    const char* expression;
    const char* result; // as SQLite prints the value; "NULL" for NULL
};

// Each expression runs as "SELECT <expression>" through c.text, which gives the value as text, and
// must equal the expected text exactly. A binary round would give 1.00 for round(1.005, 2), since
// 1.005 is stored as a double just below it; the expected 1.01 shows rounding on the decimal
// value. The halves round away from zero: 2.5 gives 3.0 and -0.5 gives -1.0.
TEST(BuiltinsTest, TableOfCases) {
    Connection c;
    // With the '00' format, to_char keeps a place for the sign in front of the digits: 1 becomes "
    // 01" and -7 becomes "-07". That is why these cases wrap the result in brackets, so the
    // leading space can be seen.
    const Case cases[] = {
        // round and trunc on the decimal value
        {"round(1.005, 2)", "1.01"},
        {"round(-2.675, 2)", "-2.68"},
        {"round(2.5)", "3.0"},
        {"round(-0.5)", "-1.0"},
        {"round(1234.5, -2)", "1200.0"},
        {"round(7, 2)", "7"},
        {"round(NULL, 2)", "NULL"},
        {"round('2.345', 2)", "2.35"},
        {"trunc(3.789, 2)", "3.78"},
        {"trunc(-3.7)", "-3.0"},
        {"trunc(12)", "12"},
        // to_char
        {"'[' || to_char(1, '00') || ']'", "[ 01]"},
        {"'[' || to_char(-7, '00') || ']'", "[-07]"},
        {"'(' || to_char(3, '00') || ') ' || 'ACME'", "( 03) ACME"},
        {"to_char(7)", "7"},
        {"to_char(0.5)", ".5"},
        {"to_char(NULL, '00')", "NULL"},
        {"to_char(julianday('2026-03-05 14:07:09'), 'DD/MM/YYYY')", "05/03/2026"},
        {"to_char(julianday('2026-03-05 14:07:09'), 'MM/YYYY')", "03/2026"},
        {"to_char(julianday('2026-03-05 14:07:09'), 'YYYY')", "2026"},
        {"to_char(to_date('05/03/2026', 'DD/MM/YYYY'))", "05/03/2026"},
        // dates and their arithmetic
        {"to_date('05/03/2026', 'DD/MM/YYYY') = julianday('2026-03-05')", "1"},
        {"to_date('2026-03-05') = julianday('2026-03-05')", "1"},
        {"to_date(julianday('2026-03-05')) - 1 = julianday('2026-03-04')", "1"},
        {"to_date(replace('05.03.2026', '.', NULL), 'DD/MM/YYYY') = julianday('2026-03-05')", "1"},
        {"to_date(NULL)", "NULL"},
        {"to_date('')", "NULL"},
        {"trunc(julianday('2026-03-17 10:30:00'), 'MM') = julianday('2026-03-01')", "1"},
        {"trunc(julianday('2026-03-17 10:30:00'), 'YYYY') = julianday('2026-01-01')", "1"},
        {"trunc(to_date('17/03/2026 10:30:00', 'DD/MM/YYYY HH24:MI:SS')) = julianday('2026-03-17')", "1"},
        {"julianday('2026-03-10') BETWEEN trunc(julianday('2026-03-17'), 'MM') AND julianday('2026-03-17')",
         "1"},
        {"add_months(julianday('2026-01-31'), 1) = julianday('2026-02-28')", "1"},
        {"last_day(julianday('2024-02-10')) = julianday('2024-02-29')", "1"},
        {"months_between(julianday('2026-03-15'), julianday('2026-01-15'))", "2.0"},
        {"sysdate() - julianday('now', 'localtime') BETWEEN -0.001 AND 0.001", "1"},
        // nvl and decode
        {"nvl(NULL, 5)", "5"},
        {"nvl(0, 5)", "0"},
        {"nvl('a', 'b')", "a"},
        {"decode(NULL, NULL, 'null matches null', 'no')", "null matches null"},
        {"decode(2, 1, 'x', 2, 'y')", "y"},
        {"decode(3, 1, 'x')", "NULL"},
        {"decode(3, 1, 'x', 'default')", "default"},
        {"decode('1', 1, 'number as text')", "number as text"},
        {"decode('C', 'C', 10.5)", "10.5"},
        {"decode(NULL, 0, 'zero', 'other')", "other"},
        // to_number
        {"to_number('12.5')", "12.5"},
        {"to_number('  ')", "NULL"},
        {"to_number(NULL)", "NULL"},
        {"to_number(42)", "42"},
        // text functions with Oracle's NULL rules
        {"replace('1.234.567', '.', NULL)", "1234567"},
        {"replace('abc', 'b')", "ac"},
        {"replace(NULL, 'b', 'x')", "NULL"},
        {"substr('abcdef', 0, 2)", "ab"},
        {"substr('abcdef', 1, 250)", "abcdef"},
        {"substr('abcdef', -2)", "ef"},
        {"substr('ação', 2, 2)", "çã"},
        {"concat('123', NULL, '-', '4')", "123-4"},
        {"concat(NULL, NULL)", "NULL"},
        {"upper('ação é ótima, ñandú ÿ')", "AÇÃO É ÓTIMA, ÑANDÚ Ÿ"},
        {"lower('AÇÃO É ÓTIMA × Ÿ')", "ação é ótima × ÿ"},
        {"upper('łódź ő ĳ')", "ŁÓDŹ Ő Ĳ"},
        {"upper(NULL)", "NULL"},
        // counts and places far outside any sensible range are cut, never wrapped around
        {"to_char(add_months('2024-01-31', -24290), 'DD/MM')",
         "30/11"}, // 2024*12 - 24290 = -2: November of year -1
        {"round(1.5, 2147483647)", "1.5"},
        {"trunc(1.5, 1e300)", "1.5"},
        {"round(1234.5, -1e300)", "0.0"},
        {"substr('abcdef', 1e300)", "NULL"},
        {"substr('abcdef', -1e300)", "NULL"},
        {"substr('abcdef', 2, 1e300)", "bcdef"},
    };
    // EXPECT rather than ASSERT, so every case runs even after one fails. The expression is
    // streamed after the check, so a failure names the case it came from.
    for (const Case& k : cases)
        EXPECT_EQ(c.text(std::string("SELECT ") + k.expression), k.result) << k.expression;
}

// LIKE tells upper from lower case, as Oracle's does; _ is one character, not one byte.
TEST(BuiltinsTest, LikeIsCaseSensitive) {
    Connection c;
    // '_' counts characters, not bytes. 'ação' is four characters but six bytes in UTF-8, because
    // ç and ã take two bytes each. So 'a__o' matches it and 'a___o' does not.
    const Case cases[] = {
        {"'ABC' LIKE 'abc'", "0"},
        {"'abc' LIKE 'abc'", "1"},
        {"'Abc' LIKE 'a%'", "0"},
        {"'Abc' LIKE 'A%'", "1"},
        {"'abc' NOT LIKE 'ABC'", "1"},
        {"'AÇÃO' LIKE 'ação'", "0"},
        {"'ação' LIKE 'AÇÃO'", "0"},
        {"'ação' LIKE 'a_ão'", "1"},
        {"'ação' LIKE 'a__o'", "1"},
        {"'ação' LIKE 'a___o'", "0"},
        {"'ação' LIKE '%ç%'", "1"},
        {"'ação' LIKE '%Ç%'", "0"},
        {"'São Paulo' LIKE '%ão P%'", "1"},
        // wildcards, including a % that has to give back what it took
        {"'' LIKE '%'", "1"},
        {"'abc' LIKE ''", "0"},
        {"'ab' LIKE '_'", "0"},
        {"'abcabd' LIKE '%abd'", "1"},
        {"'abcabd' LIKE 'a%b%d'", "1"},
        {"'abcabc' LIKE 'a%b%d'", "0"},
        {"'aXbYc' LIKE 'a%_c'", "1"},
        {"'ac' LIKE 'a%_c'", "0"},
        {"'abc' LIKE '%%%c'", "1"},
        // NULL on either side, or as the escape, gives NULL
        {"NULL LIKE 'a%'", "NULL"},
        {"'abc' LIKE NULL", "NULL"},
        {"'abc' NOT LIKE NULL", "NULL"},
        {"'abc' LIKE 'a%' ESCAPE NULL", "NULL"},
        // the escape character, also a multi-byte one
        {"'10%' LIKE '10\\%' ESCAPE '\\'", "1"},
        {"'100' LIKE '10\\%' ESCAPE '\\'", "0"},
        {"'a_b' LIKE 'a\\_b' ESCAPE '\\'", "1"},
        {"'axb' LIKE 'a\\_b' ESCAPE '\\'", "0"},
        {"'a\\b' LIKE 'a\\\\b' ESCAPE '\\'", "1"},
        {"'50%' LIKE '%ç%' ESCAPE 'ç'", "1"},
        {"'500' LIKE '%ç%' ESCAPE 'ç'", "0"},
        // numbers compare as Oracle writes them
        {"12.5 LIKE '12%'", "1"},
        {"0.5 LIKE '.5'", "1"},
        {"1234 LIKE '1_34'", "1"},
    };
    // The same check as in the table of built-ins: "SELECT " plus the expression, compared as
    // text.
    for (const Case& k : cases)
        EXPECT_EQ(c.text(std::string("SELECT ") + k.expression), k.result) << k.expression;
}

// Search dialogs filter with a bound pattern, which reaches the same LIKE; an index on the column
// must not bring SQLite's case-folding range scan back.
TEST(BuiltinsTest, LikeWithBoundPatternOnIndexedColumn) {
    Connection c;
    c.exec("CREATE TABLE cliente(nome TEXT)");
    // This index is what the bound-pattern cases must survive. The rows carry the same prefix in
    // three cases, so each case-sensitive prefix pattern has to pick exactly one of them.
    c.exec("CREATE INDEX cliente_nome ON cliente(nome)");
    c.exec("INSERT INTO cliente VALUES ('ALIMENTOS SUL'), ('Alimentos Norte'), ('alimentação'), ('BEBIDAS')");
    // The expected names are in ORDER BY nome order, joined with '|'; an empty string means no
    // row. '%S%' leaves out 'Alimentos Norte' because its s is lower case. 'bebidas' finds no row,
    // since BEBIDAS differs in case.
    const std::pair<const char*, const char*> cases[] = {
        {"ALIM%", "ALIMENTOS SUL"}, {"Alim%", "Alimentos Norte"},     {"alim%", "alimentação"},
        {"%ção", "alimentação"},    {"%S%", "ALIMENTOS SUL|BEBIDAS"}, {"bebidas", ""},
    };
    for (const auto& [pattern, expected] : cases) {
        // A new statement for each pattern, with the pattern bound to the ? parameter as a search
        // dialog would bind it, not written into the statement text.
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(c.handle(), "SELECT nome FROM cliente WHERE nome LIKE ? ORDER BY nome",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        // SQLITE_STATIC is enough here: the pattern is a string literal that outlives the
        // statement, so SQLite need not copy it.
        sqlite3_bind_text(st, 1, pattern, -1, SQLITE_STATIC);
        std::string names;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!names.empty())
                names += '|';
            // sqlite3_column_text is cast from unsigned char to char so it can be appended to the
            // std::string.
            names += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        // The statement is finalized before the next round, so no round leaves a statement behind
        // on the connection.
        sqlite3_finalize(st);
        EXPECT_EQ(names, expected) << pattern;
    }
}

// A failing built-in must surface as an error whose text starts with "ERROR: " and then the Oracle
// code. The "ORA-" entry checks only that some Oracle code is given. The ESCAPE cases need exactly
// one character: 'xy' and '' both give ORA-01425. An escape at the end of the pattern, or in front
// of a character that is not a wildcard, gives ORA-01424.
TEST(BuiltinsTest, ErrorsCarryOracleCodes) {
    Connection c;
    const std::pair<const char*, const char*> cases[] = {
        {"to_number('12x')", "ORA-01722"},
        {"to_date('31/02/2026', 'DD/MM/YYYY')", "ORA-01839"},
        {"to_date('2026-13-01', 'YYYY-MM-DD')", "ORA-01843"},
        {"trunc(julianday('2026-01-01'), 'XX')", "ORA-"},
        {"to_char('abc', '00')", "ORA-01722"},
        {"'ab' LIKE 'a%' ESCAPE 'xy'", "ORA-01425"},
        {"'ab' LIKE 'a%' ESCAPE ''", "ORA-01425"},
        {"'ab' LIKE 'a\\' ESCAPE '\\'", "ORA-01424"},
        {"'ab' LIKE '\\a%' ESCAPE '\\'", "ORA-01424"},
        // dates outside 4712 BC .. 9999 AD, given or computed
        {"add_months('2024-01-31', -90000)", "ORA-01841"}, // 2024 - 90000 / 12 = year -5476
        {"add_months('2024-01-31', 100000)", "ORA-01841"}, // 2024 + 100000 / 12 = year 10357
        {"add_months('2024-01-31', 1e300)", "ORA-01841"},
        {"add_months(1e308, 1)", "ORA-01841"},
        {"trunc(-1e308, 'MM')", "ORA-01841"},
        {"months_between(1e308, 0)", "ORA-01841"},
        {"last_day(-1e15)", "ORA-01841"},
        {"to_char(-1e15, 'DD/MM/YYYY')", "ORA-01841"},
        {"to_char(to_date(1e300))", "ORA-01841"},
        {"to_date(-1e15)", "ORA-01841"},
    };
    for (const auto& [expr, code] : cases) {
        const std::string r = c.text(std::string("SELECT ") + expr);
        // rfind(x, 0) looks for x only at position 0, so comparing the result with 0 is a
        // starts-with test.
        EXPECT_EQ(r.rfind(std::string("ERROR: ") + code, 0), 0u) << expr << " gave " << r;
    }
}

TEST(BuiltinsTest, SessionNlsChangesNumberCharacters) {
    Connection c;
    // Before the session call, G prints a comma and D a period.
    EXPECT_EQ(c.text("SELECT to_char(1234.5, 'FM9G999D00')"), "1,234.50");
    c.exec("SELECT \"VORTA.SET_NLS_PARAMETERS\"()"); // function names match without regard to case
    // The call changes this connection's number characters for the rest of the session. G and D
    // swap, and to_number below then reads the comma in '150,25' as the decimal mark.
    EXPECT_EQ(c.text("SELECT to_char(1234.5, 'FM9G999D00')"), "1.234,50");
    EXPECT_EQ(c.text("SELECT to_number('150,25')"), "150.25");
}

// Sums of cents: SQLite's binary total drifts, ours ends on the decimal sum, also as a window.
TEST(BuiltinsTest, SumStaysOnTheDecimalResult) {
    Connection c;
    c.exec("CREATE TABLE v(grp INTEGER, x REAL, n INTEGER)");
    // 3000 rows split by i % 3, which gives 1000 rows per group. Group 0 holds 0.01, group 1 holds
    // 0.1 and group 2 holds 19.99. So the sums are 10, 100 and 19990, and 20100 in all.
    c.exec(
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 3000) "
        "INSERT INTO v SELECT i % 3, CASE i % 3 WHEN 0 THEN 0.01 WHEN 1 THEN 0.1 ELSE 19.99 END, i FROM k");
    EXPECT_EQ(c.number("SELECT sum(x) FROM v WHERE grp = 0"), 10.0);
    EXPECT_EQ(c.number("SELECT sum(x) FROM v WHERE grp = 1"), 100.0);
    EXPECT_EQ(c.number("SELECT sum(x) FROM v WHERE grp = 2"), 19990.0);
    EXPECT_EQ(c.number("SELECT sum(x) FROM v"), 20100.0);
    // DISTINCT over a whole-table window yields a single row only if every row carries the same
    // sum.
    EXPECT_EQ(c.number("SELECT DISTINCT sum(x) OVER () FROM v"), 20100.0);
    // Each of the three partitions has its own sum, so three distinct values.
    EXPECT_EQ(c.text("SELECT count(DISTINCT s) FROM (SELECT sum(x) OVER (PARTITION BY grp) s FROM v)"), "3");
    EXPECT_EQ(c.number("SELECT sum(x) OVER (PARTITION BY grp) FROM v WHERE grp = 0 LIMIT 1"), 10.0);
    // A sliding frame removes values again (the inverse step).
    EXPECT_EQ(c.number("SELECT max(s) FROM (SELECT sum(x) OVER (ORDER BY n ROWS BETWEEN 2 PRECEDING AND "
                       "CURRENT ROW) s FROM v)"),
              20.1);
    // Three consecutive n add up to at most 2998 + 2999 + 3000 = 8997. The result must stay an
    // integer even after values leave the frame. For x, any three consecutive rows hold one of
    // each group: 0.01 + 0.1 + 19.99 = 20.1.
    EXPECT_EQ(
        c.text("SELECT typeof(max(s)) || ' ' || max(s) FROM (SELECT sum(n) OVER (ORDER BY n ROWS BETWEEN 2 "
               "PRECEDING AND CURRENT ROW) s FROM v)"),
        "integer 8997");
    // Many cents on top of a large amount: a plain binary running sum drifts by more than a cent here.
    c.exec("CREATE TABLE big(x REAL)");
    c.exec("INSERT INTO big VALUES (1000000000.00)");
    c.exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 300000) "
           "INSERT INTO big SELECT 0.01 FROM k");
    // 1000000000 plus 300000 times 0.01 is 1000000000 plus 3000.
    EXPECT_EQ(c.number("SELECT sum(x) FROM big"), 1000003000.00);
    // The sum of 1 to 3000 is 3000 * 3001 / 2 = 4501500. Integer inputs give an integer total.
    EXPECT_EQ(c.text("SELECT typeof(sum(n)) || ' ' || sum(n) FROM v"), "integer 4501500");
    // No rows, or only NULLs, sum to NULL and not to 0.
    EXPECT_EQ(c.text("SELECT sum(x) FROM v WHERE 0"), "NULL");
    EXPECT_EQ(c.text("SELECT sum(x) FROM (SELECT NULL x)"), "NULL");
    // The largest 64-bit integer plus 1 does not fit. The sum reports an integer overflow instead
    // of turning into a real.
    EXPECT_EQ(c.text("SELECT sum(n) FROM (SELECT 9223372036854775807 n UNION ALL SELECT 1)")
                  .rfind("ERROR: integer overflow", 0),
              0u);
}

} // namespace
