/*
 * Runs the second search dialog. Open wraps the caller's SELECT as a subquery, opens it, shows or
 * hides the search controls by style, fills the column list with its defaults and runs the dialog
 * modally. The search rewrites the WHERE line through writeWhere and reopens the query; a title
 * click rewrites the order with orderByField.
 */
#include "search/pesquisaglobal2.h"

#include "base/guard.h"
#include "db/query.h"
#include "db/querymodel.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace ctb {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : ColumnSearchDialog(QStringLiteral("F_PesquisaGlobal2"), operadores2(), parent) {
    addSearchButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), QString(),
                    QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"));
    B_Pesquisa = searchButton();
    setSearchKeyOwner(Panel1);

    DBGrid1 = addResultGrid(DataSource1);
    bind(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
         [this](int column) { DBGrid1TitleClick(column); });
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

QWidget* TF_PesquisaGlobal2::resultGrid() const {
    return DBGrid1;
}

QVariant TF_PesquisaGlobal2::Open(const QString& sql, int resultField, int defaultField, int defaultOperator,
                                  pgStyle style) {
    QVariant result;
    try {
        Query->close();
        // The caller's statement becomes a derived table, so WHERE and ORDER BY lines added later
        // apply to its result columns, the same names fillColumns lists.
        Query->setSql(wrapStatement(QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")")));
        openUnchanged(*Query);
        const bool search = style == pgWordSearch;
        B_Pesquisa->setVisible(search);
        Panel1->setVisible(search);
        searchItem()->setEnabled(search);
        // The column list is filled only after the query is open, since it reads the open query's
        // fields.
        if (search) {
            fillColumns();
            selectItem(ComboBox1, defaultField);
            selectItem(ComboBox2, defaultOperator);
        }
        if (exec() == QDialog::Accepted)
            result = currentValue(*Query, resultField - 1);
    } catch (...) {
        Query->close();
        throw;
    }
    Query->close();
    return result;
}

void TF_PesquisaGlobal2::FormShow() {
    // Focus goes to the text only when it can take it; with the panel hidden, the default focus is
    // kept.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject* /*Sender*/) {
    HourglassCursor hourglass;
    writeWhere();
    openUnchanged(*Query);
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column) {
    if (!Query->isActive() || column < 0 || column >= Query->fieldCount())
        return;
    HourglassCursor hourglass;
    Query->setSql(orderByField(Query->sql(), Query->field(column).fieldName()));
    openUnchanged(*Query);
}

} // namespace ctb
