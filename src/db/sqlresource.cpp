/*
 * Reads statement files from Qt resources as UTF-8 text and loads them into a query.
 * loadSqlResource tokenizes the text and rejects it unless some token is neither space nor
 * comment, then drops a single trailing newline before handing the text to the query.
 */
#include "db/sqlresource.h"

#include "base/errors.h"
#include "db/query.h"
#include "db/sqldialect.h"

#include <QFile>

namespace ctb {

QString sqlResource(const QString& resourcePath) {
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Comando SQL não encontrado: o recurso \"%1\" não existe.").arg(resourcePath));
    return QString::fromUtf8(file.readAll());
}

void loadSqlResource(TQuery& query, const QString& resourcePath) {
    QString text = sqlResource(resourcePath);
    // A file holding only comments would reach the engine as an empty command.
    bool statement = false;
    for (const SqlToken& token : tokenizeSql(text))
        if (token.kind != SqlToken::Space && token.kind != SqlToken::Comment) {
            statement = true;
            break;
        }
    if (!statement)
        throw Error(QStringLiteral("O recurso \"%1\" não contém comando SQL.").arg(resourcePath));
    // Only one newline goes: a text ending "\n\n" still ends with "\n".
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    query.setSqlText(text);
}

} // namespace ctb
