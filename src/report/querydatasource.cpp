/*
 * Adapts a TQuery it does not own, held through a QPointer, to the report's DataSource interface
 * by forwarding cursor moves and reads to the query itself. Each method first checks that the
 * query still exists and is active, so a closed or destroyed query behaves as an empty source.
 */
#include "report/querydatasource.h"

namespace ctb::report {

QueryDataSource::QueryDataSource(TQuery* query) : m_query(query) {}

void QueryDataSource::First() {
    if (m_query && m_query->isActive())
        m_query->first();
}

void QueryDataSource::Next() {
    if (m_query && m_query->isActive())
        m_query->next();
}

bool QueryDataSource::Eof() const {
    return !m_query || !m_query->isActive() || m_query->eof();
}

QStringList QueryDataSource::columns() const {
    QStringList names;
    if (m_query && m_query->isActive())
        for (int i = 0; i < m_query->fieldCount(); ++i)
            names << m_query->field(i).fieldName();
    return names;
}

int QueryDataSource::columnIndex(const QString& column) const {
    if (!m_query || !m_query->isActive())
        return -1;
    const TField* field = m_query->findField(column);
    return field ? field->index() : -1;
}

QVariant QueryDataSource::value(int index) const {
    if (!m_query || !m_query->isActive() || m_query->isEmpty())
        return {};
    // The row passed to cell is the query's record number minus one.
    return m_query->cell(m_query->recNo() - 1, index);
}

} // namespace ctb::report
