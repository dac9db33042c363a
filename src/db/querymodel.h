#pragma once
// A read-only table model over an open TQuery, so a grid can show a query's rows. Column headers are
// the field names; the model resets when the query opens or closes.

#include <QAbstractTableModel>
#include <QPointer>

namespace ctb {

class TQuery;

class TQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TQueryModel(TQuery* query = nullptr, QObject* parent = nullptr);

    void setQuery(TQuery* query);
    TQuery* query() const { return m_query; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the field's text (dates as dd/mm/yyyy, with the time when not midnight);
    // EditRole: the typed value; TextAlignmentRole: numbers right-aligned.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<TQuery> m_query;
    QMetaObject::Connection m_opened;
    QMetaObject::Connection m_closed;
};

} // namespace ctb
