#pragma once
// The report data of every report form: an open TQuery seen as a report data source. The report walks
// the query's own cursor, as a report pipeline walks its dataset, so a value read outside the walk is
// the query's current row and a walk that went past the end leaves it on the last row.

#include "db/query.h"
#include "report/datasource.h"

#include <QPointer>

namespace ctb::report {

class QueryDataSource : public DataSource {
public:
    // The query is not owned; it may be closed, reopened or destroyed while the source lives (a closed
    // or destroyed query has no rows and no columns).
    explicit QueryDataSource(TQuery* query);
    TQuery* query() const { return m_query; }

    void First() override;
    void Next() override;
    bool Eof() const override;
    QStringList columns() const override;
    int columnIndex(const QString& column) const override;
    // The query's current row (the last one once past the end); typed as the query's fields read.
    QVariant value(int index) const override;
    using DataSource::value;

private:
    QPointer<TQuery> m_query;
};

} // namespace ctb::report
