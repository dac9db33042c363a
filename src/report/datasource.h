#pragma once
// Data sources of a report: rows of named, typed values walked with First/Next/Eof.

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace ctb::report {

class DataSource {
public:
    virtual ~DataSource();
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // Column names as the source reports them; lookups ignore case.
    virtual QStringList columns() const = 0;
    // Index of a column (case-insensitive), -1 when the source has no such column.
    virtual int columnIndex(const QString& column) const = 0;
    // Value of the current row; an invalid QVariant when there is no such column or no row at all.
    // Past the last row (Eof) the source still stands on its last row, as a dataset does, so a value
    // read after a walk is the last row's.
    virtual QVariant value(int index) const = 0;
    QVariant value(const QString& column) const;
    bool hasColumn(const QString& column) const { return columnIndex(column) >= 0; }
};

// Rows kept in memory (tests, and rows already fetched from a query).
class MemoryDataSource : public DataSource {
public:
    MemoryDataSource(QStringList columns, QVector<QVector<QVariant>> rows = {});
    void addRow(QVector<QVariant> row);
    int rowCount() const { return int(m_rows.size()); }

    void First() override { m_pos = 0; }
    void Next() override;
    bool Eof() const override { return m_pos >= m_rows.size(); }
    QStringList columns() const override { return m_columns; }
    int columnIndex(const QString& column) const override;
    QVariant value(int index) const override;
    using DataSource::value;

private:
    QStringList m_columns;
    QHash<QString, int> m_index; // upper-cased name -> index
    QVector<QVector<QVariant>> m_rows;
    qsizetype m_pos = 0;
};

// Walks the result of an active QSqlQuery (used from the thread that opened its connection). A query
// that is forward-only cannot go back to the first row after the walk: First() then throws ctb::Error.
class SqlQueryDataSource : public DataSource {
public:
    explicit SqlQueryDataSource(QSqlQuery query);
    QSqlQuery& query() { return m_query; }

    void First() override;
    void Next() override;
    bool Eof() const override { return !m_query.isValid(); }
    QStringList columns() const override;
    int columnIndex(const QString& column) const override;
    QVariant value(int index) const override;
    using DataSource::value;

private:
    QSqlQuery m_query;
    bool m_empty = true;
    QStringList m_columns;
    QHash<QString, int> m_index; // upper-cased name -> index
    QVector<QVariant> m_last;    // the last row, kept once the walk went past it
};

} // namespace ctb::report
