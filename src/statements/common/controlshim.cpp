/*
 * Two parameter controls for the statement forms: a combo box whose items carry a key taken from a
 * query's rows, and a line edit masked as a dd/mm/yyyy date.
 */
#include "statements/common/controlshim.h"

#include "db/query.h"

namespace ctb::statements {

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent) {}

void LookupCombo::setListSource(TQuery* query, const QString& keyField, const QString& listField) {
    m_query = query;
    m_keyField = keyField;
    m_listField = listField;
    // Items are rebuilt from the query's rows as they stand now. A null or closed query leaves the
    // list empty, and no item is selected afterwards.
    clear();
    if (!query || !query->isActive())
        return;
    const int key = query->fieldByName(keyField).index();
    const int list = query->fieldByName(listField).index();
    for (int row = 0; row < query->recordCount(); ++row)
        addItem(query->cell(row, list).toString(), query->cell(row, key));
    setCurrentIndex(-1);
}

QVariant LookupCombo::keyValue() const {
    return currentIndex() < 0 ? QVariant() : currentData();
}

void LookupCombo::setKeyValue(const QVariant& key) {
    int found = -1;
    // Keys compare as numbers, so 1 matches 1.0. A null or unknown key clears the selection, and
    // when keys repeat the last match is taken.
    for (int i = 0; i < count() && !key.isNull(); ++i)
        if (itemData(i).toDouble() == key.toDouble())
            found = i;
    setCurrentIndex(found);
}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
}

bool DateEdit::isEmpty() const {
    QString digits = text();
    // The mask's separators and blanks are removed, so an untouched field counts as empty.
    digits.remove(QLatin1Char('/')).remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    return digits.isEmpty();
}

QDate DateEdit::date() const {
    // A date that does not exist, such as 31/02/2024, gives an invalid QDate.
    return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

void DateEdit::setDate(const QDate& date) {
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

} // namespace ctb::statements
