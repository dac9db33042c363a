#pragma once
// The controls a report form puts its run parameters in: a lookup combo over an open query, a masked
// date edit (dd/mm/yyyy) and a check box with its caption. All three use the module font.

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>

namespace ctb {

class TQuery;

// A drop-down list of a query's rows: shows one column, stands for the key column of the chosen row.
// Choosing a row (by hand or through setKeyValue) moves the query onto that row, so whatever reads the
// query's current row (the report's company name, say) reads the chosen one. The list follows the query
// when it closes and opens again; the chosen key stays chosen when the new rows still hold it.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);

    void setListSource(TQuery* query, const QString& keyField, const QString& listField);
    TQuery* listQuery() const;
    QString keyField() const { return m_keyField; }
    QString listField() const { return m_listField; }

    // The key of the chosen row, as the query types it; an invalid QVariant when nothing is chosen.
    QVariant keyValue() const;
    // Chooses the row whose key equals `key` (numbers by value, anything else by text); a null key or one
    // no row holds chooses nothing.
    void setKeyValue(const QVariant& key);

signals:
    void keyValueChanged(const QVariant& key);

private:
    void reload();
    void chosen(int index);
    int indexOfKey(const QVariant& key) const;
    void moveQuery(int index);

    QPointer<TQuery> m_query;
    QString m_keyField;
    QString m_listField;
    QVariant m_key; // the key chosen, kept while the query is closed

    bool m_loading = false;
    QMetaObject::Connection m_opened;
    QMetaObject::Connection m_closed;
};

// A date typed as dd/mm/yyyy in a mask. The field may stay empty. Leaving it with a date that does not
// exist (31/02/2026, 00/01/2026) or with a part missing shows a warning and keeps the focus in the field;
// a form calls checkDate() before it runs its statements, for the field the focus never left.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class State { Empty, Valid, Incomplete, Impossible };

    explicit DateEdit(QWidget* parent = nullptr);

    State state() const;
    bool isEmpty() const { return state() == State::Empty; }
    // Empty or a date that exists.
    bool isAcceptable() const { return state() == State::Empty || state() == State::Valid; }
    // The date typed; a null QDate when the field is empty or holds no real date.
    QDate date() const;
    // Shows the date; a null date empties the field.
    void setDate(const QDate& date);
    // What is wrong with the text, in the words of the warning; empty when acceptable.
    QString problem() const;
    // The check of leaving the field: when the text is not acceptable, shows the warning, puts the focus
    // back in the field with the text selected and returns false.
    bool checkDate();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_checking = false;
};

// A check box with its caption, in the module font.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption = {}, QWidget* parent = nullptr);
};

} // namespace ctb
