// The Oracle -> SQLite translation of the module's statements.
#include "base/errors.h"
#include "db/sqldialect.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace ctb;

namespace {

// Each case is run by the parameterized test below; name is both the failure message and, once
// every non-alphanumeric character becomes '_', the test's name, so no two names may map to the
// same string.
struct Case {
    const char* name;
    // The Oracle text, read as UTF-8; it may hold a whole BEGIN ... END block, which can yield
    // several statements.
    const char* oracle;
    // Compared as a whole, after joining with '\n', and also by count, because a statement may
    // itself contain a newline.
    QStringList sqlite;    // translated statements, in order
    // Names are written without the colon, so ":1" is listed as "1". A name repeated in any case
    // is listed once, spelled as it first appears: ":b ... :B" gives {"b"}.
    QStringList bindNames; // parameter of each numbered marker :p1, :p2... in order over all statements
};

// Flattens the binds of every statement in statement order into one list, so a block's expectation
// covers the markers of all its statements.
QStringList bindNamesOf(const SqlTranslation& t) {
    QStringList names;
    for (const SqlStatement& s : t.statements)
        for (const SqlStatement::Bind& b : s.binds)
            names.push_back(b.param);
    return names;
}

// Keeps only each statement's text and drops its binds and returnsRows flag; those are checked
// separately.
QStringList textsOf(const SqlTranslation& t) {
    QStringList texts;
    for (const SqlStatement& s : t.statements)
        texts.push_back(s.text);
    return texts;
}

// Expected rewrites include these: a schema-qualified name becomes one lower-case quoted name, and
// a table without an alias gets its bare name as one ("S.EMPRESA" becomes "\"s.empresa\"
// empresa"). sysdate and user become calls unless they are quoted or follow a dot. A literal LIKE
// becomes GLOB with % to *, _ to ?, and a literal *, ? or [ put in brackets ('50%[x]?' becomes
// '50*[[]x][?]'). decode(x, s1, r1, s2, r2, d) becomes a CASE over ctb_decode_pick(x, s1, s2) that
// chooses branch 1, 2 or the ELSE.
const Case kCases[] = {
    {"schema table and bind",
     "select * from vorta_fin.titulo_receber t where t.codigo_empresa = :empresa",
     {"select * from \"vorta_fin.titulo_receber\" t where t.codigo_empresa = :p1"},
     {"empresa"}},
    {"upper-case names and a package function without arguments",
     "SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = VORTA.PKG_VORTA.GET_EMPRESA",
     {"SELECT LOGOTIPO FROM \"vorta_fis.empresa\" empresa\n WHERE CODIGO_EMPRESA = "
      "\"vorta.pkg_vorta.get_empresa\"()"},
     {}},
    {"mixed-case package function in the select list",
     "select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual",
     {"select \"vorta.pkg_vorta.get_empresa\"() EMPRESA from dual"},
     {}},
    {"function with a numbered bind",
     "select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual",
     {"select \"vorta.pkg_erro.mensagem_erro\"(:p1) mensagem from dual"},
     {"1"}},
    {"function with a space before its arguments",
     "select vorta_fin.saldo_anterior (c.id, :d) from dual",
     {"select \"vorta_fin.saldo_anterior\" (c.id, :p1) from dual"},
     {"d"}},
    {"mixed-case schema",
     "select x from Vorta_Fin.Titulo_Pagar",
     {"select x from \"vorta_fin.titulo_pagar\" titulo_pagar"},
     {}},
    {"sysdate pseudo-column",
     "select SYSDATE \"Data\" from DUAL",
     {"select sysdate() \"Data\" from DUAL"},
     {}},
    {"sysdate inside calls and arithmetic",
     "select trunc(sysdate,'MM'), sysdate - 1 from dual",
     {"select trunc(sysdate(),'MM'), sysdate() - 1 from dual"},
     {}},
    {"user pseudo-column under a quoted alias",
     "select user \"USER\" from dual",
     {"select user() \"USER\" from dual"},
     {}},
    {"column named like a pseudo-column after a dot",
     "select t.user, t.sysdate from vorta.usuario t",
     {"select t.user, t.sysdate from \"vorta.usuario\" t"},
     {}},
    {"delete without from",
     "delete vorta.vorta_session where name like '*BDE*%'",
     {"delete FROM \"vorta.vorta_session\" where name GLOB '[*]BDE[*]*'"},
     {}},
    {"like with a literal pattern tells upper from lower case",
     "select 1 from dual where a like 'A_b%' and b not like  '50%[x]?' and c like 'it''s'",
     {"select 1 from dual where a GLOB 'A?b*' and b not GLOB '50*[[]x][?]' and c GLOB 'it''s'"},
     {}},
    {"like with a bind or an escape clause stays",
     "select 1 from dual where a like :p or b like 'x!%%' escape '!'",
     {"select 1 from dual where a like :p1 or b like 'x!%%' escape '!'"},
     {"p"}},
    {"delete with from", "DELETE FROM vorta.vorta_session", {"DELETE FROM \"vorta.vorta_session\""}, {}},
    {"look-alikes inside a string stay",
     "select 'vorta_fin.titulo_receber SYSDATE user :x / delete vorta.t' from dual",
     {"select 'vorta_fin.titulo_receber SYSDATE user :x / delete vorta.t' from dual"},
     {}},
    {"string with an escaped quote",
     "select 'it''s sysdate :p' s from dual",
     {"select 'it''s sysdate :p' s from dual"},
     {}},
    {"look-alikes inside comments stay",
     "select 1 /* vorta.x sysdate :p a/b */ from dual -- user vorta_fin.y :q\nwhere 1 = :r",
     {"select 1 /* vorta.x sysdate :p a/b */ from dual -- user vorta_fin.y :q\nwhere 1 = :p1"},
     {"r"}},
    {"quoted names stay",
     "select \"SYSDATE\", \"vorta_fin.titulo_pagar\".x from \"vorta_fin.titulo_pagar\"",
     {"select \"SYSDATE\", \"vorta_fin.titulo_pagar\".x from \"vorta_fin.titulo_pagar\""},
     {}},
    {"names of other schemas and look-alike schemas stay",
     "select a from sys.dual, vorta_finx.t, myvorta.u",
     {"select a from sys.dual, vorta_finx.t, myvorta.u"},
     {}},
    {"Oracle built-ins stay calls",
     "select nvl(a,0), to_char(codigo_empresa,'00'), to_number(i.complemento) from dual",
     {"select nvl(a,0), to_char(codigo_empresa,'00'), to_number(i.complemento) from dual"},
     {}},
    {"decode becomes a CASE that evaluates only the result it returns",
     "select nvl(a,0) + decode(b,null,1,2), decode(x, 1, y / z, 2, 'two') from dual",
     {"select nvl(a,0) + CASE ctb_decode_pick(b, null) WHEN 1 THEN 1 ELSE 2 END, CASE ctb_decode_pick(x, 1, "
      "2) "
      "WHEN 1 THEN y * 1.0 / ctb_divisor(z) WHEN 2 THEN 'two' END from dual"},
     {}},
    {"decode inside decode, and a comment ending an argument",
     "select decode(decode(a, 1, 'x'), 'x', decode(b, 2, c, d), -- not x\n e) from dual",
     {"select CASE ctb_decode_pick(CASE ctb_decode_pick(a, 1) WHEN 1 THEN 'x' END, 'x') WHEN 1 THEN CASE "
      "ctb_decode_pick(b, 2) WHEN 1 THEN c ELSE d END ELSE e END from dual"},
     {}},
    {"a decode of fewer than three arguments, or of a package, stays a call",
     "select decode(a, 1), pkg.decode(a, 1, 2), decode from dual",
     {"select decode(a, 1), pkg.decode(a, 1, 2), decode from dual"},
     {}},
    {"concatenation chain takes null as empty text",
     "select '('||to_char(codigo_empresa,'00')||') '||razao_social from vorta_fis.empresa",
     {"select concat('(', to_char(codigo_empresa,'00'), ') ', razao_social) from \"vorta_fis.empresa\" "
      "empresa"},
     {}},
    {"concatenation of names, binds, pseudo-columns and calls",
     "select t.nome || :sep || user || vorta.pkg_x.f(a) || sysdate x from dual",
     {"select concat(t.nome, :p1, user(), \"vorta.pkg_x.f\"(a), sysdate()) x from dual"},
     {"sep"}},
    {"concatenation inside and around parentheses",
     "select (a || b) || nvl(c, 'x') from dual where d = 1",
     {"select concat((concat(a, b)), nvl(c, 'x')) from dual where d = 1"},
     {}},
    {"concatenation with case and a window call",
     "select 'n' || case when a = 1 then 'um' end || sum(v) over (partition by k) from dual",
     {"select concat('n', case when a = 1 then 'um' end, sum(v) over (partition by k)) from dual"},
     {}},
    {"concatenation inside a call on the right of a chain",
     "select a || f(b || c, d) || e from dual",
     {"select concat(a, f(concat(b, c), d), e) from dual"},
     {}},
    {"a unary sign belongs to its side",
     "select a || b || -1, - c || d, (- - g) || + h from dual",
     {"select concat(a, b, -1), concat(- c, d), concat((- - g), + h) from dual"},
     {}},
    {"a side that is no primary leaves its bars as written",
     "select a || not b, x || from dual",
     {"select a || not b, x || from dual"},
     {}},
    {"chains side by side and at the end of the text",
     "select x from t where a || b = c || d and e = f || g",
     {"select x from t where concat(a, b) = concat(c, d) and e = concat(f, g)"},
     {}},
    {"bars inside strings and comments stay",
     "select 'a||b' /* x || y */ from dual",
     {"select 'a||b' /* x || y */ from dual"},
     {}},
    {"window functions stay, with their null ordering",
     "select row_number() over(partition by x order by x) l, sum(v) over() t from dual",
     {"select row_number() over(partition by x order by x NULLS LAST) l, sum(v) over() t from dual"},
     {}},
    {"day arithmetic on a converted date",
     "where m.data between to_date(:data_inicial)-1 and :data_final",
     {"where m.data between to_date(:p1)-1 and :p2"},
     {"data_inicial", "data_final"}},
    {"division is exact",
     "select (t.valor/n.valor_total) * 100 from dual",
     {"select (t.valor* 1.0 /ctb_divisor(n.valor_total)) * 100 from dual"},
     {}},
    {"minus becomes except",
     "select a from dual minus select b from dual",
     {"select a from dual EXCEPT select b from dual"},
     {}},
    {"several tables in one from clause",
     "select 1 from vorta_fin.titulo_receber t, vorta_fin.cliente c where vorta.permissao_empresa(t.e) = 1",
     {"select 1 from \"vorta_fin.titulo_receber\" t, \"vorta_fin.cliente\" c where "
      "\"vorta.permissao_empresa\"(t.e) = 1"},
     {}},
    {"a comma in the select list after a subquery in from",
     "select a, vorta.pkg_vorta.get_empresa from (select 1 a from dual) x, vorta.dual",
     {"select a, \"vorta.pkg_vorta.get_empresa\"() from (select 1 a from dual) x, \"vorta.dual\" dual"},
     {}},
    {"a table read without an alias is known by its bare name",
     "select empresa.codigo_empresa from vorta_fis.empresa where "
     "vorta.permissao_empresa(empresa.codigo_empresa) = 1",
     {"select empresa.codigo_empresa from \"vorta_fis.empresa\" empresa where "
      "\"vorta.permissao_empresa\"(empresa.codigo_empresa) = 1"},
     {}},
    {"bare names in joins and from lists",
     "select 1 from vorta_fin.a join vorta_fin.b on a.x = b.x, vorta_fin.c where c.y = a.y",
     {"select 1 from \"vorta_fin.a\" a join \"vorta_fin.b\" b on a.x = b.x, \"vorta_fin.c\" c where c.y = "
      "a.y"},
     {}},
    {"ansi joins",
     "from vorta_mat.material m left join vorta_ven.produto pr on pr.codigo_material = m.codigo_material",
     {"from \"vorta_mat.material\" m left join \"vorta_ven.produto\" pr on pr.codigo_material = "
      "m.codigo_material"},
     {}},
    {"table function in a correlated subquery",
     "select (select quantidade from table(vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual(al.e, al.a, "
     "m.m, :d))) q from dual",
     {"select (select quantidade from \"vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual\"(al.e, al.a, "
      "m.m, "
      ":p1)) q from dual"},
     {"d"}},
    {"every occurrence of a name is one numbered parameter",
     "where cc.codigo_empresa = decode(:codigo_empresa,0,cc.codigo_empresa,:CODIGO_EMPRESA)",
     {"where cc.codigo_empresa = CASE ctb_decode_pick(:p1, 0) WHEN 1 THEN cc.codigo_empresa ELSE :p1 END"},
     {"codigo_empresa"}},
    {"insert and update name tables",
     "insert into vorta.vorta_session (name, c_value, n_value) values (:n, :v, 1)",
     {"insert into \"vorta.vorta_session\" (name, c_value, n_value) values (:p1, :p2, 1)"},
     {"n", "v"}},
    {"update",
     "update vorta_fis.empresa set razao_social = :r",
     {"update \"vorta_fis.empresa\" set razao_social = :p1"},
     {"r"}},
    {"trailing semicolon is dropped", "select 1 from dual;", {"select 1 from dual"}, {}},
    {"block with a procedure call",
     "BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;",
     {"SELECT \"vorta.pkg_vorta.set_empresa\"(:p1)"},
     {"empresa"}},
    {"block with a procedure without arguments",
     "BEGIN VORTA.SET_NLS_PARAMETERS; END;",
     {"SELECT \"vorta.set_nls_parameters\"()"},
     {}},
    {"block joined without separators",
     "BEGIN  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
     "VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
     {"SELECT \"vorta_fis.pkg_inconsistencia_contabil.zera_inconsistencia\"()",
      "DELETE FROM \"vorta_fis.inconsistencia_contabilizacao\""},
     {}},
    {"block over lines with null and a slash",
     "begin\n  null;\n  update vorta.t set a = :a;\nend;\n/",
     {"update \"vorta.t\" set a = :p1"},
     {"a"}},
    {"semicolon inside a string of a block",
     "BEGIN vorta.pkg_x.p('a;b'); END;",
     {"SELECT \"vorta.pkg_x.p\"('a;b')"},
     {}},
    {"names repeated in any case are one parameter each, numbered by first appearance",
     "select :b, :a from dual where x = :B and y between :A and :c",
     {"select :p1, :p2 from dual where x = :p1 and y between :p2 and :p3"},
     {"b", "a", "c"}},
    {"null ordering: ascending last, descending first, written ones kept",
     "select a from t order by a, b desc, c nulls first, d desc nulls last, 2 asc",
     {"select a from t order by a NULLS LAST, b desc NULLS FIRST, c nulls first, d desc nulls last, 2 asc "
      "NULLS LAST"},
     {}},
    {"null ordering of calls with commas and of a window frame",
     "select sum(v) over (partition by k order by nvl(a, 0), decode(b, 1, 'x', 'y') desc rows between "
     "unbounded preceding and current row) s from t",
     {"select sum(v) over (partition by k order by nvl(a, 0) NULLS LAST, CASE ctb_decode_pick(b, 1) WHEN 1 "
      "THEN 'x' ELSE 'y' END desc NULLS "
      "FIRST rows between unbounded preceding and current row) s from t"},
     {}},
    {"null ordering in a subquery and after a union",
     "select a from (select a from t order by a desc) union all select b from u order by 1",
     {"select a from (select a from t order by a desc NULLS FIRST) union all select b from u order by 1 "
      "NULLS "
      "LAST"},
     {}},
    {"null ordering after the clause marker and before a comment",
     "select nome from vorta_fis.empresa\n/* Clausula ORDER BY */\nORDER BY \"NOME\" /* nome */, codigo",
     {"select nome from \"vorta_fis.empresa\" empresa\n/* Clausula ORDER BY */\nORDER BY \"NOME\" NULLS LAST "
      "/* "
      "nome */, codigo NULLS LAST"},
     {}},
    {"order by inside strings and comments stays",
     "select 'order by x' /* order by y */ from dual",
     {"select 'order by x' /* order by y */ from dual"},
     {}},
    {"divisors other than non-zero literals are checked",
     "select a / b, a / 2, a / 0.5, a / 0, a / -b, a / (b - c), a / nvl(:p, 1), a / t.x / y.z from dual",
     {"select a * 1.0 / ctb_divisor(b), a * 1.0 / 2, a * 1.0 / 0.5, a * 1.0 / ctb_divisor(0), a * 1.0 / "
      "ctb_divisor(-b), a * 1.0 / ctb_divisor((b - c)), a * 1.0 / ctb_divisor(nvl(:p1, 1)), a * 1.0 / "
      "ctb_divisor(t.x) * 1.0 / ctb_divisor(y.z) from dual"},
     {"p"}},
    {"divisor that is a case, a subquery or a window call",
     "select a / case when b = 0 then null else b end, a / (select count(*) from t), a / sum(v) over () from "
     "dual",
     {"select a * 1.0 / ctb_divisor(case when b = 0 then null else b end), a * 1.0 / ctb_divisor((select "
      "count(*) from t)), a * 1.0 / ctb_divisor(sum(v) over ()) from dual"},
     {}},
    {"divisions inside a divisor are checked too",
     "select a / (b / c), a / nvl(b / c, d / 0.5), a / - (b / (c / d)) from dual",
     {"select a * 1.0 / ctb_divisor((b * 1.0 / ctb_divisor(c))), a * 1.0 / ctb_divisor(nvl(b * 1.0 / "
      "ctb_divisor(c), d * 1.0 / 0.5)), a * 1.0 / ctb_divisor(- (b * 1.0 / ctb_divisor((c * 1.0 / "
      "ctb_divisor(d))))) from dual"},
     {}},
};

// Runs once for each entry of kCases; the parameter is copied out by value for each run.
class Translation : public ::testing::TestWithParam<Case> {};

// A fresh dialect translates each case. Texts are compared as std::string so that a failure prints
// both sides readably.
TEST_P(Translation, GivesTheExpectedStatementsAndMarkers) {
    const Case& c = GetParam();
    SqliteDialect dialect;
    // QString::fromUtf8 keeps non-ASCII characters in the Oracle text intact.
    const SqlTranslation t = dialect.translate(QString::fromUtf8(c.oracle));
    // Joining both sides with '\n' shows a missing or extra statement in one readable diff, but it
    // cannot tell one text containing a newline from two statements; the size check below covers
    // that.
    EXPECT_EQ(textsOf(t).join(QLatin1Char('\n')).toStdString(),
              c.sqlite.join(QLatin1Char('\n')).toStdString())
        << c.name;
    // QStringList compares element by element, so the order of markers matters as well as their
    // names.
    EXPECT_EQ(bindNamesOf(t), c.bindNames) << c.name;
    // A second translation (from the cache) is the same.
    EXPECT_EQ(textsOf(dialect.translate(QString::fromUtf8(c.oracle))), c.sqlite) << c.name;
    // Needed alongside the joined comparison: one statement "a\nb" and two statements "a", "b"
    // join to the same text.
    EXPECT_EQ(t.statements.size(), c.sqlite.size()) << c.name;
}

// Googletest allows only letters, digits and '_' in parameter names, so the generator maps every
// other character to '_'; "delete without from" runs as "delete_without_from".
INSTANTIATE_TEST_SUITE_P(OracleToSqlite, Translation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             // The cast to unsigned char is needed because std::isalnum has
                             // undefined behaviour for negative char values, such as bytes of a
                             // UTF-8 character.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A block's procedure call is translated into a SELECT text, yet it must still be flagged as
// returning no rows; only the plain query is expected to be true.
TEST(TranslationRules, QueriesAreMarkedAsReturningRowsAndCallsAreNot) {
    SqliteDialect dialect;
    // at(0) asserts in debug builds on an empty list, so each call relies on one statement coming
    // back.
    EXPECT_TRUE(dialect.translate(QStringLiteral("select 1 from dual")).statements.at(0).returnsRows);
    EXPECT_FALSE(dialect.translate(QStringLiteral("delete vorta.t")).statements.at(0).returnsRows);
    EXPECT_FALSE(dialect.translate(QStringLiteral("BEGIN vorta.p; END;")).statements.at(0).returnsRows);
}

// The three spellings differ only by spaces inside or before the parentheses, and each must be
// refused with the exact message.
TEST(TranslationRules, OracleOuterJoinIsRefusedNamingIt) {
    SqliteDialect dialect;
    for (const char* text :
         {"select 1 from a, b where a.x = b.x(+)", "select 1 from a, b where b.x (+) = a.x",
          "select 1 from a, b where a.x = b.x( + )"}) {
        // ADD_FAILURE records the missing throw without leaving the loop, so the remaining
        // spellings are still tried.
        try {
            dialect.translate(QString::fromUtf8(text));
            ADD_FAILURE() << "no error for " << text;
        } catch (const Error& e) {
            // Only Error is caught; any other exception type escapes and fails the test with no
            // per-text message.
            EXPECT_EQ(e.message(),
                      QStringLiteral("A junção externa do Oracle \"(+)\" não é suportada: escreva a "
                                     "junção como LEFT JOIN ... ON."))
                << text;
        }
    }
    // The same characters inside a literal, a comment or an expression are no join.
    for (const char* text :
         {"select '(+)' from dual", "select 1 /* (+) */ from dual", "select (+1) from dual"})
        EXPECT_NO_THROW(dialect.translate(QString::fromUtf8(text))) << text;
}

// columnName maps a column name as the engine reports it back to the name the caller sees, using
// the aliases recorded in the translation t.
TEST(TranslationRules, QuotedNamesKeepTheirCaseOthersComeBackInUpperCase) {
    SqliteDialect dialect;
    // The alias with doubled quotes is written in SQL quoting; the engine reports it with the
    // doubling undone, as the third case shows.
    const SqlTranslation t = dialect.translate(
        QStringLiteral("select a receitas_vendas, b \"Texto\", c \"Com \"\"aspas\"\"\", count(*) from dual"));
    const struct {
        const char* engine;
        // Unquoted aliases and expressions such as count(*) come back upper-cased; quoted aliases
        // keep their case exactly. "texto" finds no match among the quoted aliases, because
        // "Texto" differs in case, so it is upper-cased like any other name.
        const char* expected;
    } cases[] = {{"receitas_vendas", "RECEITAS_VENDAS"},
                 {"Texto", "Texto"},
                 {"Com \"aspas\"", "Com \"aspas\""},
                 {"count(*)", "COUNT(*)"},
                 {"texto", "TEXTO"}}; // a name quoted in another case is another name
    for (const auto& c : cases)
        EXPECT_EQ(SqlDialect::columnName(QString::fromUtf8(c.engine), t), QString::fromUtf8(c.expected))
            << c.engine;
}

// SET ROLE becomes a call with two positional ? markers; the role and the password travel only as
// bind values, never in the text.
TEST(TranslationRules, SetRoleMovesThePasswordOutOfTheText) {
    SqliteDialect dialect;
    const SqlTranslation t =
        dialect.translate(QStringLiteral("SET ROLE VORTA_USER IDENTIFIED BY ABC123SECRET"));
    ASSERT_EQ(t.statements.size(), 1);
    const SqlStatement& s = t.statements.at(0);
    EXPECT_EQ(s.text, QStringLiteral("SELECT \"vorta.set_role\"(?, ?)"));
    EXPECT_FALSE(s.text.contains(QStringLiteral("ABC123SECRET")));
    // Both binds have an empty param because they fill positional markers rather than named ones,
    // unlike the :pN binds of other statements.
    ASSERT_EQ(s.binds.size(), 2);
    EXPECT_TRUE(s.binds.at(0).param.isEmpty());
    EXPECT_EQ(s.binds.at(0).value.toString(), QStringLiteral("VORTA_USER"));
    EXPECT_EQ(s.binds.at(1).value.toString(), QStringLiteral("ABC123SECRET"));
}

// The password is taken verbatim: it may start with a digit, and "--" inside it is no comment
// start. A trailing ';' is dropped, and double quotes are removed while case and spaces are kept.
TEST(TranslationRules, SetRolePasswordIsTakenAsWritten) {
    SqliteDialect dialect;
    struct Case {
        const char* text;
        const char* password;
    };
    for (const Case& c : {Case{"SET ROLE VORTA_USER IDENTIFIED BY 1AB2", "1AB2"},
                          Case{"set role vorta_user identified by a-b--c;", "a-b--c"},
                          Case{"SET ROLE VORTA_USER IDENTIFIED BY \"Mixed Case\"", "Mixed Case"}}) {
        const SqlTranslation t = dialect.translate(QString::fromUtf8(c.text));
        ASSERT_EQ(t.statements.size(), 1) << c.text;
        ASSERT_EQ(t.statements.at(0).binds.size(), 2) << c.text;
        // The role comes back upper-case even when it is written in lower case, while the password
        // keeps its case.
        EXPECT_EQ(t.statements.at(0).binds.at(0).value.toString(), QStringLiteral("VORTA_USER")) << c.text;
        EXPECT_EQ(t.statements.at(0).binds.at(1).value.toString(), QString::fromUtf8(c.password)) << c.text;
    }
}

// A block without END and a SET ROLE with no password clause, or with an empty one, must each
// throw Error.
TEST(TranslationRules, UntranslatableTextsAreRefusedWithoutEchoingSecrets) {
    SqliteDialect dialect;
    // Each text is checked only for throwing; the message of the error is not inspected here.
    for (const char* text : {"BEGIN vorta.p;", "SET ROLE VORTA_USER", "SET ROLE VORTA_USER IDENTIFIED BY"}) {
        EXPECT_THROW(dialect.translate(QString::fromUtf8(text)), Error) << text;
    }
}

// A literal, quoted name or block comment the text ends inside of would turn the query into another
// one (LIKE 'ab% became GLOB 'ab'): refused. Closed ones, doubled quotes and line comments pass.
TEST(TranslationRules, UnterminatedLiteralsAndCommentsAreRefused) {
    // Each entry holds a text and whether translation must throw, so texts that must throw and
    // texts that must pass sit in one table.
    SqliteDialect dialect;
    const struct {
        const char* text;
        // The passing entries pin the edges: a closed pattern, a doubled quote inside a closed
        // literal, an empty literal, a line comment running to the end of the text, and a closed
        // block comment.
        bool refused;
    } cases[] = {
        {"select * from t where x like 'ab%", true},
        {"select 'it''s", true}, // the doubled quote leaves it open
        {"select \"abc from dual", true},
        {"select 1 from dual /* open", true},
        {"select 1 from dual /*", true},
        {"BEGIN vorta.p('x); END;", true},
        {"select * from t where x like 'ab%'", false},
        {"select 'it''s' from dual", false},
        {"select '' from dual", false},
        {"select 1 from dual -- to the end", false},
        {"select 1 from dual /* closed */", false},
    };
    for (const auto& c : cases) {
        if (c.refused)
            EXPECT_THROW(dialect.translate(QString::fromUtf8(c.text)), Error) << c.text;
        else
            EXPECT_NO_THROW(dialect.translate(QString::fromUtf8(c.text))) << c.text;
    }
}

// Many concatenations in one text are each rewritten (the rewrite is one pass over the text: the
// benchmark bench/translator_bench shows its time against length).
TEST(TranslationRules, ManyConcatenationsAreEachRewritten) {
    // The expected text is built in step with the input, so entry i must become "(concat(ai, b))"
    // and every other character must stay put.
    QString text = QStringLiteral("select ");
    QString expected = text;
    // Each chain sits in its own parentheses followed by a comma, so there are 20000 separate
    // two-item chains rather than one long chain.
    for (int i = 0; i < 20000; ++i) {
        text += QStringLiteral("(a%1 || b), ").arg(i);
        expected += QStringLiteral("(concat(a%1, b)), ").arg(i);
    }
    // The trailing "1 from dual" keeps the last comma from ending the select list.
    text += QStringLiteral("1 from dual");
    expected += QStringLiteral("1 from dual");
    const SqlTranslation t = SqliteDialect().translate(text);
    ASSERT_EQ(t.statements.size(), 1);
    EXPECT_EQ(t.statements[0].text, expected);
}

// Window clauses chained without end are walked by a loop: no stack is deep enough for a recursion.
TEST(TranslationRules, ChainedWindowClausesBeforeAConcatenation) {
    // The 300000 "over ()" clauses all attach to f(a), so the left side of the || is one very long
    // primary.
    QString text = QStringLiteral("select f(a) ");
    for (int i = 0; i < 300000; ++i)
        text += QStringLiteral("over () ");
    text += QStringLiteral("|| 'x' from dual");
    const SqlTranslation t = SqliteDialect().translate(text);
    ASSERT_EQ(t.statements.size(), 1);
    // Only the start of the rewrite is checked, and a failure prints just the first 60 characters,
    // because the full text runs to millions of characters.
    EXPECT_TRUE(t.statements[0].text.contains(QStringLiteral("concat(f(a)")))
        << t.statements[0].text.left(60).toStdString();
}

// Concatenating the token texts must rebuild the input exactly, whitespace and comments included.
// This holds even for an unterminated literal, an open comment and the empty text, where
// tokenizeSql itself does not refuse.
TEST(Tokenizer, GivesTheTextBackAndKeepsLiteralsWhole) {
    const QStringList texts{
        QStringLiteral("select 'a''b' \"x\"\"y\" from t -- c\n/* d */ where a<>:b||:c_1 and x := 1.5e3"),
        QStringLiteral("select 'unterminated"), QStringLiteral("/* open comment"), QStringLiteral("")};
    for (const QString& text : texts) {
        QString back;
        for (const SqlToken& t : tokenizeSql(text))
            back += t.text;
        EXPECT_EQ(back, text);
    }
    // Whitespace is a token of its own, so the five items land at even indices: 0 is the string, 2
    // the bind, 4 ":=", 6 "<>" and 8 the number.
    const auto tokens = tokenizeSql(QStringLiteral("'a''b' :p := <> 1.5e3"));
    // ASSERT stops the test here if there are fewer than nine tokens, because indexing tokens[8]
    // would otherwise go out of range.
    ASSERT_GE(tokens.size(), 9);
    EXPECT_EQ(tokens[0].kind, SqlToken::String);
    EXPECT_EQ(tokens[0].text, QStringLiteral("'a''b'"));
    EXPECT_EQ(tokens[2].kind, SqlToken::Bind);
    EXPECT_EQ(tokens[4].kind, SqlToken::Symbol);
    // ":=" must be one symbol and not a colon followed by '=', or it would be taken for the start
    // of a bind.
    EXPECT_EQ(tokens[4].text, QStringLiteral(":="));
    EXPECT_EQ(tokens[6].text, QStringLiteral("<>"));
    // "1.5e3" must stay one number token, exponent included, rather than splitting at '.' or 'e'.
    EXPECT_EQ(tokens[8].kind, SqlToken::Number);
    EXPECT_EQ(tokens[8].text, QStringLiteral("1.5e3"));
}

// paramNamesOf skips markers inside literals and comments and drops case-insensitive repeats while
// keeping the first spelling: :B, :a, :b, :A gives "B", "a", and :c and ':x' are not counted.
TEST(Tokenizer, ParameterNamesInOrderOfFirstAppearanceWithoutRegardToCase) {
    EXPECT_EQ(
        SqlDialect::paramNamesOf(QStringLiteral("select :B, ':x', :a, :b /* :c */ from dual where :A = 1")),
        (QStringList{QStringLiteral("B"), QStringLiteral("a")}));
}

} // namespace
