#pragma once
// TF_PesquisaGlobal5: the fifth generation of the search dialog, the most complete. Like the second it
// wraps the caller's SELECT between the clause markers and searches by rewriting the WHERE line
// ("Iniciado" first in its operator list); it may start ordered by a given column, hides a ROWID
// column, keeps the search button enabled only while there is a text, and confirms by itself a search
// that finds exactly one row.

#include "search/columnsearch.h"

class QTableView;

namespace ctb {

class TF_PesquisaGlobal5 : public ColumnSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    TQueryModel* DataSource1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    SpeedButton* B_Localiza = nullptr;

    // Opens `sql` wrapped between the clause markers (ordered by `orderField` when it is not empty)
    // and shows the dialog modally. `resultField`, `defaultField` (counting a ROWID column too) and
    // `defaultOperator` are 1-based. On OK: column resultField of the current row; otherwise Null. The
    // query is closed afterwards. Errors of the statement go on to the caller.
    QVariant Open(const QString& sql, int resultField, int defaultField, int defaultOperator, pgStyle style,
                  const QString& orderField);

    // The search: the WHERE line rebuilt between the markers and the query reopened; exactly one row
    // found is confirmed at once, with more the cursor goes back to the first.
    void B_LocalizaClick(QObject* Sender);
    void runSearch(QObject* Sender) override { B_LocalizaClick(Sender); }
    // Orders by the clicked column, ascending.
    void DBGrid1TitleClick(int column);

protected:
    QWidget* resultGrid() const override;
    void FormShow() override;
    bool isHiddenField(const QString& fieldName) const override;
};

// The module-wide instance: created (hidden) at load, freed by LibExit; nullptr outside that span.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

} // namespace ctb
