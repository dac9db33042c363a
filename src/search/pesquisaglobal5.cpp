/*
 * Runs the fifth search dialog, which works like the second with three differences. Open can add
 * an ORDER BY on a named column, the ROWID column is dropped from the search list, and a search
 * that finds exactly one row confirms the dialog at once. Tag carries whether the search panel
 * shows from Open to FormShow, which then focuses the text or the grid.
 */
#include "search/pesquisaglobal5.h"

#include "base/guard.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "forms/formutil.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace ctb {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {
const QString kRowId = QStringLiteral("ROWID");
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : ColumnSearchDialog(QStringLiteral("F_PesquisaGlobal5"), operadores5(), parent) {
    addSearchButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                    QStringLiteral("Localiza um registro"), QStringLiteral("Localizar1"),
                    QStringLiteral("&Localizar"));
    B_Localiza = searchButton();
    // The button starts disabled, and the textChanged handler keeps it enabled only while the text
    // is not empty.
    B_Localiza->setEnabled(false);
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    setSearchKeyOwner(Word_Search);

    DBGrid1 = addResultGrid(DataSource1);
    bind(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
         [this](int column) { DBGrid1TitleClick(column); });
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

QWidget* TF_PesquisaGlobal5::resultGrid() const {
    return DBGrid1;
}

bool TF_PesquisaGlobal5::isHiddenField(const QString& fieldName) const {
    // The match ignores case, so rowid, RowId and ROWID are all hidden.
    return fieldName.toUpper() == kRowId;
}

QVariant TF_PesquisaGlobal5::Open(const QString& sql, int resultField, int defaultField, int defaultOperator,
                                  pgStyle style, const QString& orderField) {
    QVariant result;
    try {
        Query->close();
        QStringList lines = wrapStatement(QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"));
        if (!orderField.trimmed().isEmpty())
            lines << QStringLiteral("ORDER BY ") + quoteIdentifier(orderField.trimmed());
        Query->setSql(lines);
        openUnchanged(*Query);
        const bool search = style == pgWordSearch;
        B_Localiza->setVisible(search);
        Panel1->setVisible(search);
        searchItem()->setEnabled(search);
        if (search) {
            fillColumns();
            // The default counts the ROWID column: the choice is made before that item goes.
            selectItem(ComboBox1, defaultField);
            // Example: with columns ID, ROWID, NOME and defaultField 3, NOME is selected first;
            // removing ROWID at index 1 leaves NOME selected. Only one ROWID item is removed,
            // because of the break.
            for (int i = ComboBox1->count() - 1; i >= 0; --i)
                if (ComboBox1->itemText(i).toUpper() == kRowId) {
                    ComboBox1->removeItem(i);
                    break;
                }
            selectItem(ComboBox2, defaultOperator);
            Tag = 1;
        } else {
            Tag = 0;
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

void TF_PesquisaGlobal5::FormShow() {
    if (Tag == 1) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus(Qt::OtherFocusReason);
    }
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject* /*Sender*/) {
    HourglassCursor hourglass;
    writeWhere();
    openUnchanged(*Query);
    // An empty result stays on screen for another search.
    if (Query->isEmpty())
        return;
    Query->first();
    // Moving past the first row tells one row from several: eof right after next means the first
    // row was the only one.
    Query->next();
    if (!Query->eof()) {
        Query->first(); // several rows: the user picks
        return;
    }
    // A single match confirms the dialog at once, as if OK were clicked.
    B_OK->click();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    if (!Query->isActive() || column < 0 || column >= Query->fieldCount())
        return;
    HourglassCursor hourglass;
    Query->setSql(orderByField(Query->sql(), Query->field(column).fieldName()));
    openUnchanged(*Query);
}

} // namespace ctb
