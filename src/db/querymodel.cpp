/*
 * Shows an open TQuery as a flat Qt table, with one row per fetched row and one column per field,
 * taking values from TQuery::cell. The model resets whenever the query opens or closes. A closed
 * or absent query shows no rows and no columns. Cursor moves are not connected and leave the model
 * as it is.
 */
#include "db/querymodel.h"

#include "db/query.h"

namespace ctb {

TQueryModel::TQueryModel(TQuery* query, QObject* parent) : QAbstractTableModel(parent) {
    setQuery(query);
}

void TQueryModel::setQuery(TQuery* query) {
    // The swap happens inside one reset, and the old connections are dropped so that signals of a
    // previous query no longer reset this model.
    beginResetModel();
    disconnect(m_opened);
    disconnect(m_closed);
    m_query = query;
    if (query != nullptr) {
        // A reopen can change both rows and columns, so the whole model is reset rather than rows
        // inserted.
        m_opened = connect(query, &TQuery::opened, this, [this] {
            beginResetModel();
            endResetModel();
        });
        m_closed = connect(query, &TQuery::closed, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
    endResetModel();
}

int TQueryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || m_query == nullptr || !m_query->isActive())
        return 0;
    return m_query->recordCount();
}

int TQueryModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || m_query == nullptr || !m_query->isActive())
        return 0;
    return m_query->fieldCount();
}

QVariant TQueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || m_query == nullptr || !m_query->isActive())
        return {};
    const TField& field = m_query->field(index.column());
    const QVariant value = m_query->cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Display follows the query's own text rules: midnight shows the date alone, other times
        // show seconds, and doubles show 15 significant digits. A blob shows a marker instead of
        // its bytes.
        if (value.isNull())
            return QString();
        if (field.dataType() == TFieldType::DateTime && value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                            : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        if (field.dataType() == TFieldType::Blob)
            return QStringLiteral("(BLOB)");
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', 15);
        return value.toString();
    case Qt::EditRole:
        // Gives the typed value, a QDateTime or a double say, rather than its text.
        return value;
    case Qt::TextAlignmentRole:
        if (field.dataType() == TFieldType::Float || field.dataType() == TFieldType::Integer)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant TQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || m_query == nullptr || !m_query->isActive())
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_query->fieldCount() ? m_query->field(section).fieldName()
                                                               : QVariant();
    // Vertical headers number rows from 1, matching recNo.
    return section + 1;
}

} // namespace ctb
