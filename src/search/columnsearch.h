#pragma once
// The search panel of the second and fifth generations and of the multi-select dialog: the column
// list, the operator list, the search text and the three case radios, and the search that rewrites
// the WHERE line between the clause markers of the dialog's query (the text a bound parameter, the
// column a quoted name).

#include "search/searchdialog.h"
#include "search/searchsql.h"

#include <span>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace ctb {

class ColumnSearchDialog : public SearchDialog {
    Q_OBJECT
public:
    ~ColumnSearchDialog() override;

    QComboBox* ComboBox1 = nullptr; // the result's column names
    QComboBox* ComboBox2 = nullptr; // the operators
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;

    // The case handling the radios choose.
    SearchCase searchCase() const;
    // The WHERE line and bound value of the current column, operator, case and text.
    WhereClause currentWhere() const;

protected:
    ColumnSearchDialog(const QString& objectName, std::span<const char* const> operators,
                       QWidget* parent = nullptr);

    // Puts the current WHERE line into the query text and binds the search value (the query is closed).
    void writeWhere();
    // Fills ComboBox1 with the names of the open query's columns.
    void fillColumns();
    // Selects a 1-based item of a list (no selection when out of range).
    static void selectItem(QComboBox* box, int item);
};

} // namespace ctb
