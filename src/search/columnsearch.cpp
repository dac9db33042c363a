/*
 * Builds the column search panel in Panel1 and turns its choices into a WHERE line. The column
 * from ComboBox1, the operator from ComboBox2, the case from the radios and the text from
 * Word_Search go to searchWhere. writeWhere then puts the resulting line into the query text and
 * binds the value to the search parameter. Subclasses call fillColumns once the query is open,
 * then selectItem for the defaults.
 */
#include "search/columnsearch.h"

#include "db/query.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace ctb {

ColumnSearchDialog::ColumnSearchDialog(const QString& objectName, std::span<const char* const> operators,
                                       QWidget* parent)
    : SearchDialog(objectName, parent) {
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(150);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(ComboBox1, 0, 0);

    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(false);
    for (const char* item : operators)
        ComboBox2->addItem(QString::fromUtf8(item));
    grid->addWidget(ComboBox2, 0, 1);

    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // The text box spans grid columns 2 to 4, the same three columns that hold the case radios
    // below it.
    grid->addWidget(Word_Search, 0, 2, 1, 3);

    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Upper case is the default: searchCase returns Upper whenever neither of the other two radios
    // is checked.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    grid->addWidget(RadioMaiuscula, 1, 2);
    grid->addWidget(RadioMinuscula, 1, 3);
    grid->addWidget(RadioIdentico, 1, 4);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(4, 1);
    body()->addWidget(Panel1);
}

ColumnSearchDialog::~ColumnSearchDialog() = default;

SearchCase ColumnSearchDialog::searchCase() const {
    if (RadioMinuscula->isChecked())
        return SearchCase::Lower;
    if (RadioIdentico->isChecked())
        return SearchCase::Identical;
    return SearchCase::Upper;
}

WhereClause ColumnSearchDialog::currentWhere() const {
    return searchWhere(ComboBox1->currentText(), Word_Search->text(), searchCase(), ComboBox2->currentText());
}

void ColumnSearchDialog::writeWhere() {
    const WhereClause where = currentWhere();
    // The search value is bound as a parameter, not spliced into the SQL text.
    Query->setSql(insertWhereLine(Query->sql(), where.line));
    Query->paramByName(QString::fromLatin1(kSearchParam)).setAsString(where.value);
}

void ColumnSearchDialog::fillColumns() {
    ComboBox1->clear();
    for (int i = 0; i < Query->fieldCount(); ++i)
        ComboBox1->addItem(Query->field(i).fieldName());
}

void ColumnSearchDialog::selectItem(QComboBox* box, int item) {
    // Example: with 3 items, item 1 selects index 0 and item 3 selects index 2. Item 0 or 4 gives
    // -1, which clears the selection.
    box->setCurrentIndex(item >= 1 && item <= box->count() ? item - 1 : -1);
}

} // namespace ctb
