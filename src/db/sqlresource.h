#pragma once
// Statements live in `.sql` files beside the form that runs them and ship inside the library as Qt
// resources; these helpers read such a file into a query.

#include <QString>

namespace ctb {

class TQuery;

// The text of a statement file (UTF-8), e.g. sqlResource(":/statements/dre/Qr_Relatorio.sql"). Throws
// ctb::Error naming the path when there is no such resource.
QString sqlResource(const QString& resourcePath);

// Makes the statement file the query's SQL text (the query closes and its parameters are rebuilt from
// the text's bind variables). Throws ctb::Error when the resource is missing or holds no statement.
void loadSqlResource(TQuery& query, const QString& resourcePath);

} // namespace ctb
