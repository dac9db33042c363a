#pragma once
// Stand-ins for the form framework's parameter controls (lookup combo, masked date edit) until those
// land; the statement forms use only what is declared here.

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QVariant>

namespace ctb {
class TQuery;
}

namespace ctb::statements {

class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);
    void setListSource(TQuery* query, const QString& keyField, const QString& listField);
    QVariant keyValue() const;
    void setKeyValue(const QVariant& key);

private:
    TQuery* m_query = nullptr;
    QString m_keyField, m_listField;
};

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    bool isEmpty() const;
    QDate date() const;
    void setDate(const QDate& date);
};

} // namespace ctb::statements
