// Statement files shipped as Qt resources and read into queries.
#include "base/errors.h"
#include "db/query.h"
#include "db/sqlresource.h"

#include <gtest/gtest.h>

using namespace ctb;

namespace {

// Path inside the Qt resources built into the test binary; the leading colon makes Qt read it from
// the resources instead of the disk. Two tests below use it.
const QString kSaldos = QStringLiteral(":/tests/db/sql/saldo_por_empresa.sql");

TEST(SqlResource, ReadsTheStatementWithItsTitleComment) {
    const QString text = sqlResource(kSaldos);
    // The title comment comes first and ends with a newline, so reading keeps it as part of the
    // text instead of stripping it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("/* SALDOS POR EMPRESA */\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("decode(:codigo_empresa, 0, m.codigo_empresa, :codigo_empresa)")));
}

TEST(SqlResource, MissingOrEmptyResourcesAreClearErrors) {
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {":/tests/db/sql/nao_existe.sql",
         "Comando SQL não encontrado: o recurso \":/tests/db/sql/nao_existe.sql\" não existe."},
        {":/tests/db/sql/somente_comentario.sql",
         "O recurso \":/tests/db/sql/somente_comentario.sql\" não contém comando SQL."},
    };
    for (const auto& c : cases) {
        // Each case starts with text already set, so the check after the catch shows that a failed
        // load neither replaced nor cleared it.
        TQuery query;
        query.setSqlText(QStringLiteral("select 1 from dual"));
        try {
            loadSqlResource(query, QString::fromUtf8(c.path));
            // Reached only when loadSqlResource returns normally for a path that must fail.
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // A failed load leaves the query's text as it was.
        EXPECT_EQ(query.sql(), QStringList{QStringLiteral("select 1 from dual")}) << c.path;
    }
}

TEST(SqlResource, LoadedStatementHasItsParametersOnceEach) {
    TQuery query;
    loadSqlResource(query, kSaldos);
    // :codigo_empresa appears twice in the statement but is registered once. The ASSERT stops the
    // test before param(1) is read if the list is shorter.
    ASSERT_EQ(query.paramCount(), 2);
    EXPECT_EQ(query.param(0).name(), QStringLiteral("codigo_empresa"));
    EXPECT_EQ(query.param(1).name(), QStringLiteral("data_base"));
    // The file's last line ends the text: no empty line after it.
    EXPECT_EQ(query.sql().last(), QStringLiteral(" order by m.codigo_empresa;"));
}

} // namespace
