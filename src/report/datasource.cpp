/*
 * Gives report data sources a row cursor and column lookup by name, without regard to case: each
 * keeps an upper-cased name-to-index map, and the base value(name) resolves the name and delegates
 * to value(index). MemoryDataSource walks an in-memory table. SqlQueryDataSource wraps an already
 * executed query. Stepping past its last row leaves the query invalid, so Next copies the current
 * row first to keep its values readable after the end.
 */
#include "report/datasource.h"

#include "base/errors.h"

#include <QSqlRecord>

namespace ctb::report {

DataSource::~DataSource() = default;

QVariant DataSource::value(const QString& column) const {
    const int index = columnIndex(column);
    // An unknown column gives a null QVariant.
    return index < 0 ? QVariant() : value(index);
}

MemoryDataSource::MemoryDataSource(QStringList columns, QVector<QVector<QVariant>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)) {
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns[i].toUpper(), i);
}

void MemoryDataSource::addRow(QVector<QVariant> row) {
    m_rows.append(std::move(row));
}

void MemoryDataSource::Next() {
    // m_pos stops at the row count, one past the last row.
    if (m_pos < m_rows.size())
        ++m_pos;
}

int MemoryDataSource::columnIndex(const QString& column) const {
    return m_index.value(column.toUpper(), -1);
}

QVariant MemoryDataSource::value(int index) const {
    if (m_rows.isEmpty() || index < 0)
        return {};
    // Past the end, the last row answers: with 3 rows and m_pos at 3, row 2 is read.
    const auto& row = m_rows[std::min<qsizetype>(m_pos, m_rows.size() - 1)];
    return index < row.size() ? row[index] : QVariant();
}

SqlQueryDataSource::SqlQueryDataSource(QSqlQuery query) : m_query(std::move(query)) {
    const QSqlRecord rec = m_query.record();
    for (int i = 0; i < rec.count(); ++i) {
        m_columns << rec.fieldName(i);
        m_index.insert(rec.fieldName(i).toUpper(), i);
    }
    // Positions on the first row; a result with no rows marks the source empty.
    m_empty = !m_query.first();
}

void SqlQueryDataSource::First() {
    if (m_empty || m_query.at() == 0)
        return;
    // A forward-only query cannot return to its first row once past it.
    if (m_query.isForwardOnly())
        throw Error(QStringLiteral("A consulta do relatório não pode voltar à primeira linha."));
    m_query.first();
    // Back on a valid row, the stale copy of the last row is dropped.
    m_last.clear();
}

void SqlQueryDataSource::Next() {
    if (!m_query.isValid())
        return;
    QVector<QVariant> current;
    current.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        current << m_query.value(i);
    // The copy is kept only when next fails, so m_last holds the final row.
    if (!m_query.next())
        m_last = std::move(current);
}

QStringList SqlQueryDataSource::columns() const {
    return m_columns;
}

int SqlQueryDataSource::columnIndex(const QString& column) const {
    return m_index.value(column.toUpper(), -1);
}

QVariant SqlQueryDataSource::value(int index) const {
    if (index < 0)
        return {};
    if (!m_query.isValid())
        return index < m_last.size() ? m_last[index] : QVariant();
    return m_query.value(index);
}

} // namespace ctb::report
