/*
 * Loads a query's statement text from a resource file and adapts a query to the report engine's
 * data source. The report walks the query through First, Next and Eof and reads the current row by
 * column index. Every method treats a deleted or closed query as one with no rows.
 */
#pragma once
// Temporary: the SQL-resource loader and the query data source, until the shared ones land.
#include "db/query.h"
#include "host/errors.h"
#include "report/datasource.h"
#include <QFile>
#include <QPointer>

namespace ctb {
inline void loadSqlResource(TQuery& query, const QString& path) {
    QFile file(path);
    // An unreadable file throws an Error naming the path; the text is read as UTF-8.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("missing statement %1").arg(path));
    query.setSqlText(QString::fromUtf8(file.readAll()));
}
} // namespace ctb

namespace ctb::report {
class QueryDataSource : public DataSource {
public:
    explicit QueryDataSource(TQuery* query) : m_query(query) {}
    void First() override {
        if (m_query && m_query->isActive())
            m_query->first();
    }
    void Next() override {
        if (m_query && m_query->isActive())
            m_query->next();
    }
    bool Eof() const override { return !m_query || !m_query->isActive() || m_query->eof(); }
    QStringList columns() const override {
        QStringList names;
        if (m_query && m_query->isActive())
            for (int i = 0; i < m_query->fieldCount(); ++i)
                names << m_query->field(i).fieldName();
        return names;
    }
    int columnIndex(const QString& column) const override {
        if (m_query && m_query->isActive())
            if (const TField* f = m_query->findField(column))
                return f->index();
        return -1;
    }
    QVariant value(int index) const override {
        // An empty result, or an index outside 0 to fieldCount minus 1, gives an invalid QVariant
        // instead of reading a field.
        if (!m_query || !m_query->isActive() || m_query->isEmpty() || index < 0 ||
            index >= m_query->fieldCount())
            return {};
        return m_query->field(index).value();
    }
    using DataSource::value;

private:
    // A QPointer becomes null when the query is destroyed, so the checks above also cover a query
    // deleted while the report still holds this source.
    QPointer<TQuery> m_query;
};
} // namespace ctb::report
