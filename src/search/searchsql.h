#pragma once
// The statement texts of the search dialogs: the caller's SELECT wrapped around the clause markers,
// the WHERE line a search writes between them, the ORDER BY tail of a title click, and the first
// generation's re-ordering of a free statement text. The search value is always a bound parameter
// and a column only ever appears as a double-quoted name, so no typed text can change a statement.

#include <QString>
#include <QStringList>

#include <span>

namespace ctb {

class TQuery;

// How a dialog of the second or fifth generation starts: with the search panel, or browse-only.
enum pgStyle { pgSingle, pgWordSearch };

// The case radios of the search panel.
enum class SearchCase {
    Upper,    // "&Maiúsculas": Upper("column") against the text in upper case
    Lower,    // "Mi&núsculas": Lower("column") against the text in lower case
    Identical // "&Idêntico": the raw column against the text as typed
};

// The operator lists, in the order each generation shows them.
std::span<const char* const> operadores5(); // fifth generation and the multi-select dialog
std::span<const char* const> operadores2(); // second generation

// Name of the bound parameter that carries the search value.
inline constexpr const char* kSearchParam = "VALOR_PESQUISA";

// A predicate as Predicado builds it: the text that follows the column expression ("LIKE :param",
// "= :param", ...) and the value bound to the parameter.
struct Predicate {
    QString sql;
    QString value;
};

// The predicate of an operator: "Contendo", "Iniciado" and "Finalizado" compare with LIKE against
// the trimmed value with percent signs around, before or after it; "=", "<", "<=", ">", ">=" and "<>"
// compare with the trimmed value itself. Any other operator is refused (ctb::Error).
Predicate Predicado(const QString& operador, const QString& valor);

// The WHERE line a search writes: "WHERE <column expression> <predicate>", and the value to bind.
struct WhereClause {
    QString line;
    QString value;
};
WhereClause searchWhere(const QString& columnName, const QString& text, SearchCase mode,
                        const QString& operador);

// The caller's statement between the wrapper's head and tail lines, followed by the two clause markers.
QStringList wrapStatement(const QString& head, const QString& sql, const QString& tail);

// Puts `whereLine` after the WHERE marker: whatever stood between the last WHERE marker and the last
// ORDER BY marker goes, the marker comes back and the line follows it; the ORDER BY tail stays.
QStringList insertWhereLine(QStringList lines, const QString& whereLine);

// The ORDER BY tail of a title click: everything from the last ORDER BY marker on is replaced by the
// marker and "ORDER BY <quoted field>" (always ascending).
QStringList orderByField(QStringList lines, const QString& fieldName);

// The first generation's re-ordering of a whole statement text by one column: the text up to its
// first "where"/"order by", its WHERE part, and " order by <quoted column>" with a direction that
// toggles from one click on the same column to the next. Returns the new text, on one line.
QString ordenaTexto(const QString& fullText, const QString& fieldName);

// Opens `query` so that whatever its statement calls leaves the database as it was: a text that is
// not one SELECT is refused before it runs, and the rows are fetched under a savepoint that is always
// rolled back. Errors of the engine go on as ctb::Error with the engine's message.
void openUnchanged(TQuery& query);

} // namespace ctb
