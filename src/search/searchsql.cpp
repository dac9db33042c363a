/*
 * Builds the statement texts of the search dialogs. Operator names map to comparison rules, and
 * Predicado turns a rule and a value into predicate text plus a bound value. searchWhere adds case
 * folding on top of that to make a WHERE line. wrapStatement surrounds the caller's SQL with
 * marker lines, and insertWhereLine splices WHERE lines between those markers. ordenaTexto instead
 * reworks a free statement text, and openUnchanged runs a query inside a block that it always
 * rolls back.
 */
#include "search/searchsql.h"

#include "base/errors.h"
#include "db/database.h"
#include "db/query.h"
#include "db/sqldialect.h"
#include "forms/formutil.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace ctb {

namespace {

// Both lists hold the same nine names; only the first three are in a different order.
constexpr const char* kOperadores5[] = {"Iniciado", "Finalizado", "Contendo", "=", "<",
                                        "<=",       ">",          ">=",       "<>"};
constexpr const char* kOperadores2[] = {"Contendo", "Iniciado", "Finalizado", "=", "<",
                                        "<=",       ">",        ">=",         "<>"};

// How each operator turns the trimmed value into its predicate. The pattern of the LIKE operators is
// built in the bound value, so the statement's text is the same whatever the user typed.
struct OperatorRule {
    const char* operador;
    const char* comparison; // what follows the column expression, before the parameter
    const char* before;     // put before the value
    const char* after;      // put after the value
};
// Every name in both operator lists has a rule here; Predicado matches the name exactly, case
// included.
constexpr OperatorRule kOperatorRules[] = {
    {"Contendo", "LIKE", "%", "%"},
    {"Iniciado", "LIKE", "", "%"},
    {"Finalizado", "LIKE", "%", ""},
    {"=", "=", "", ""},
    {"<", "<", "", ""},
    {"<=", "<=", "", ""},
    {">", ">", "", ""},
    {">=", ">=", "", ""},
    {"<>", "<>", "", ""},
};

// Index of the last line that contains the marker, or -1 when no line does.
qsizetype lastLineHolding(const QStringList& lines, const char* marker) {
    const QString text = QString::fromLatin1(marker);
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).contains(text))
            return i;
    return -1;
}

} // namespace

std::span<const char* const> operadores5() {
    return kOperadores5;
}

std::span<const char* const> operadores2() {
    return kOperadores2;
}

// Example: operator "Iniciado" with value " abc " gives the text "LIKE :VALOR_PESQUISA" and the
// bound value "abc%".
Predicate Predicado(const QString& operador, const QString& valor) {
    const QString value = valor.trimmed();
    for (const OperatorRule& rule : kOperatorRules) {
        if (operador != QLatin1String(rule.operador))
            continue;
        return {QStringLiteral("%1 :%2").arg(QLatin1String(rule.comparison), QLatin1String(kSearchParam)),
                QLatin1String(rule.before) + value + QLatin1String(rule.after)};
    }
    throw Error(QStringLiteral("Operador de pesquisa inválido: \"%1\".").arg(operador));
}

// Example: mode Upper, text "silva", operator "Contendo" gives "WHERE Upper(<quoted column>) LIKE
// :VALOR_PESQUISA" and the bound value "%SILVA%". The case is folded before Predicado trims the
// text.
WhereClause searchWhere(const QString& columnName, const QString& text, SearchCase mode,
                        const QString& operador) {
    if (columnName.isEmpty())
        throw Error(QStringLiteral("Escolha a coluna da pesquisa."));
    const QString quoted = quoteIdentifier(columnName);
    QString column;
    QString value;
    switch (mode) {
    case SearchCase::Upper:
        column = QStringLiteral("Upper(%1)").arg(quoted);
        value = text.toUpper();
        break;
    case SearchCase::Lower:
        column = QStringLiteral("Lower(%1)").arg(quoted);
        value = text.toLower();
        break;
    case SearchCase::Identical:
        column = quoted;
        value = text;
        break;
    }
    const Predicate predicate = Predicado(operador, value);
    return {QStringLiteral("WHERE ") + column + QLatin1Char(' ') + predicate.sql, predicate.value};
}

QStringList wrapStatement(const QString& head, const QString& sql, const QString& tail) {
    QStringList lines{head};
    QString text = sql;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines += text.split(QLatin1Char('\n'));
    lines << tail << QString::fromLatin1(kClausulaWhere) << QString::fromLatin1(kClausulaOrderBy);
    return lines;
}

QStringList insertWhereLine(QStringList lines, const QString& whereLine) {
    const qsizetype where = std::max<qsizetype>(lastLineHolding(lines, kClausulaWhere), 0);
    const qsizetype order = std::max<qsizetype>(lastLineHolding(lines, kClausulaOrderBy), 0);
    // Example: from [head, sql, tail, WHERE, ORDER] the first call erases only the WHERE marker
    // (index 3 up to 4) and inserts the marker and the line at 3 and 4. The next call erases the
    // marker together with the old line before inserting again.
    if (order > where)
        lines.erase(lines.begin() + where, lines.begin() + order);
    lines.insert(where, QString::fromLatin1(kClausulaWhere));
    lines.insert(where + 1, whereLine);
    return lines;
}

QStringList orderByField(QStringList lines, const QString& fieldName) {
    return reorderQueryText(std::move(lines), fieldName);
}

QString ordenaTexto(const QString& fullText, const QString& fieldName) {
    const QString quoted = quoteIdentifier(fieldName);
    QString body = fullText;
    if (body.endsWith(QLatin1String("\r\n")))
        body.chop(2);
    else if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    const qsizetype where = body.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    const qsizetype order = body.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);

    qsizetype baseEnd = body.size();
    if (where >= 0)
        baseEnd = where;
    if (order >= 0)
        baseEnd = std::min(baseEnd, order);
    // The base loses its trailing blanks, so that clicking again and again does not pile them up.
    QString text = body.left(baseEnd);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);

    if (where >= 0) {
        // 6 is the length of "where ", and further down 9 is that of "order by ".
        const qsizetype start = std::min(where + 6, body.size()); // after "where "
        const qsizetype end = order > where ? order : body.size();
        const QString wherePart = body.mid(start, std::max<qsizetype>(end - start, 0)).trimmed();
        if (!wherePart.isEmpty())
            text += QStringLiteral(" where ") + wherePart;
    }
    const QString orderPart = order >= 0 ? body.mid(std::min(order + 9, body.size())) : QString();

    // The same column clicked again after an ascending order turns it round.
    const bool wasAscending = fullText.contains(
        QStringLiteral(" order by ") + quoted + QStringLiteral(" ASC /* ORDER ASC */"), Qt::CaseInsensitive);
    const QString direction =
        wasAscending ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */");
    // When the old tail is exactly the bare quoted name, no order is written and the tail is
    // dropped.
    if (orderPart != quoted)
        text += QStringLiteral(" order by ") + quoted + direction;
    return text;
}

void openUnchanged(TQuery& query) {
    // With no database of that name, open() is left to report the error.
    TDatabase* database = TDatabase::findDatabase(query.databaseName());
    if (database == nullptr) {
        query.open(); // reports the unknown alias
        return;
    }
    // One query, and nothing else: a statement that changes data is never run here at all.
    const SqlTranslation translation = database->dialect().translate(query.sql().join(QLatin1Char('\n')));
    // The dialect's translation must yield exactly one statement, and that statement must return
    // rows.
    if (translation.statements.size() != 1 || !translation.statements.front().returnsRows)
        throw Error(QStringLiteral("A pesquisa aceita somente um comando SELECT."));
    const SqlDialect::BlockTexts block = database->dialect().blockTexts();
    QSqlDatabase connection = database->connection();
    QSqlQuery control(connection);
    // Opens the block the rollback undoes; if the engine refuses, its message is thrown.
    if (!control.exec(block.begin))
        throw Error(control.lastError().text());
    control.finish();
    // Runs every rollback text in order, ignoring their results.
    auto rollBack = [&] {
        for (const QString& undo : block.rollback) {
            control.exec(undo);
            control.finish();
        }
    };
    // Rolled back after a failed open, followed by a rethrow, and after a successful one alike.
    try {
        query.open();
    } catch (...) {
        rollBack();
        throw;
    }
    rollBack();
}

} // namespace ctb
